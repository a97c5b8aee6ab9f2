#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "OS/HIDKeyMapping.hpp"
#include "OS/KeyCodes.hpp"

namespace torvane::os {

// The simulated HID event system: a list of device services and the system-wide properties.
// It starts with one built-in keyboard and no properties. The user key mapping it holds is what
// the simulated keyboard applies to every physical key.
class SimulatedKeyboardHIDSystem final : public HIDEventSystem {
public:
    SimulatedKeyboardHIDSystem();

    std::vector<HIDService> copyServices() const override;
    std::optional<nlohmann::json> copyProperty(std::string_view key) const override;
    bool setProperty(std::string_view key, const nlohmann::json& value) override;
    bool capsLockState() const override;
    bool setCapsLockState(bool isOn) override;
    // A physical Caps Lock press (one that was not remapped) turns the state over.
    void toggleCapsLockState();

    // The key a physical key produces under the current user key mapping: the first well-formed
    // entry whose source is the key decides. Nothing when the key is mapped to a usage that has
    // no virtual key code (the key then types nothing).
    std::optional<KeyCode> remappedKeyCode(KeyCode physicalKey) const;

    // Test kit.
    static HIDService keyboardService(std::uint64_t registryID, std::string product);
    static HIDService pointingService(std::uint64_t registryID, std::string product);
    void setServices(std::vector<HIDService> services);
    // A refused write leaves the property as it was and answers false.
    void setRefusesPropertyWrites(bool refuses);
    // Stores a property as another program would, bypassing any refusal and the write count.
    void storeProperty(std::string_view key, nlohmann::json value);
    void removeProperty(std::string_view key);
    std::size_t acceptedPropertyWriteCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<HIDService> services_;
    std::map<std::string, nlohmann::json, std::less<>> properties_;
    bool refusesPropertyWrites_ = false;
    bool isCapsLockOn_ = false;
    std::size_t acceptedPropertyWriteCount_ = 0;
};

}  // namespace torvane::os
