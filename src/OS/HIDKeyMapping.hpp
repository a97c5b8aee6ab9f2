#pragma once

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::os {

// A HID usage as the key-mapping list stores it: the usage page in the high 32 bits, the usage
// ID in the low 32 bits.
using HIDUsage = std::uint64_t;

constexpr HIDUsage hidUsage(std::uint32_t usagePage, std::uint32_t usageID) {
    return (HIDUsage{usagePage} << 32) | usageID;
}

inline constexpr std::uint32_t genericDesktopUsagePage = 1;
inline constexpr std::uint32_t keyboardUsage = 6;  // on the Generic Desktop page
inline constexpr std::uint32_t keyboardUsagePage = 7;

namespace HIDKeyboardUsage {
inline constexpr HIDUsage capsLock = 0x700000039;
inline constexpr HIDUsage f18 = 0x70000006D;
inline constexpr HIDUsage leftControl = 0x7000000E0;
inline constexpr HIDUsage leftShift = 0x7000000E1;
inline constexpr HIDUsage leftOption = 0x7000000E2;
inline constexpr HIDUsage leftCommand = 0x7000000E3;  // "left GUI"
inline constexpr HIDUsage rightControl = 0x7000000E4;
inline constexpr HIDUsage rightShift = 0x7000000E5;
inline constexpr HIDUsage rightOption = 0x7000000E6;
inline constexpr HIDUsage rightCommand = 0x7000000E7;  // "right GUI"
}  // namespace HIDKeyboardUsage

// The event-system property that holds the user's key remaps: an array of objects, each with
// the source usage under `keyMappingSourceKey` and the usage it produces instead under
// `keyMappingDestinationKey`, both unsigned numbers. Remaps apply to the physical keys before
// any event tap sees them.
inline constexpr std::string_view userKeyMappingProperty = "UserKeyMapping";
inline constexpr std::string_view keyMappingSourceKey = "HIDKeyboardModifierMappingSrc";
inline constexpr std::string_view keyMappingDestinationKey = "HIDKeyboardModifierMappingDst";

// The usage stored under `key` of one key-mapping entry: an unsigned number, or a signed one that
// is not negative. Nothing when the entry is not an object or the value is missing or of another
// kind: readers skip such entries.
inline std::optional<HIDUsage> keyMappingUsage(const nlohmann::json& entry, std::string_view key) {
    if (!entry.is_object()) return std::nullopt;
    const auto found = entry.find(key);
    if (found == entry.end()) return std::nullopt;
    if (found->is_number_unsigned()) return found->get<HIDUsage>();
    if (found->is_number_integer() && found->get<std::int64_t>() >= 0) {
        return static_cast<HIDUsage>(found->get<std::int64_t>());
    }
    return std::nullopt;
}

struct HIDServiceUsagePair {
    std::uint32_t usagePage = 0;
    std::uint32_t usage = 0;
    bool operator==(const HIDServiceUsagePair&) const = default;
};

// One input device service of the HID event system.
struct HIDService {
    std::uint64_t registryID = 0;
    std::string product;
    std::vector<HIDServiceUsagePair> usagePairs;
    bool operator==(const HIDService&) const = default;
};

inline bool conformsTo(const HIDService& service, std::uint32_t usagePage, std::uint32_t usage) {
    return std::ranges::find(service.usagePairs, HIDServiceUsagePair{usagePage, usage}) !=
           service.usagePairs.end();
}

// The HID event system as one client sees it: its services and its system-wide properties.
// Property values are kept in the project's keyed-record model, as they are stored, so that a
// reader can skip what it does not understand. May be called from any thread.
class HIDEventSystem {
public:
    virtual ~HIDEventSystem() = default;

    virtual std::vector<HIDService> copyServices() const = 0;
    // Nothing when the property is not set.
    virtual std::optional<nlohmann::json> copyProperty(std::string_view key) const = 0;
    // Replaces the whole property; false when the system refuses the write.
    virtual bool setProperty(std::string_view key, const nlohmann::json& value) = 0;

    // The Caps Lock state the keyboards share: on, the letter keys type capitals and the light is lit.
    virtual bool capsLockState() const = 0;
    // False when the system refuses.
    virtual bool setCapsLockState(bool isOn) = 0;
};

}  // namespace torvane::os
