#pragma once

#include <cstdint>
#include <unordered_map>

#include "OS/HotKeys.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"

namespace torvane {

// The registered control keys of one overlay: what to unregister, and what a hot-key event of each
// numeric id means.
template <class Control>
struct ControlHotkeyRegistry {
    struct Registration {
        Control control;
        PhysicalShiftRequirement physicalShiftRequirement = PhysicalShiftRequirement::any;

        bool operator==(const Registration&) const = default;
    };

    std::unordered_map<std::uint32_t, os::HotKeyRef> hotkeysByID;
    std::unordered_map<std::uint32_t, Registration> registrationByNumericID;

    const Registration* registration(std::uint32_t numericID) const {
        const auto found = registrationByNumericID.find(numericID);
        return found == registrationByNumericID.end() ? nullptr : &found->second;
    }

    // Unregisters every key and forgets them all.
    void removeAll(os::HotKeyService& hotKeys) {
        for (const auto& [id, hotKey] : hotkeysByID) hotKeys.unregisterHotKey(hotKey);
        hotkeysByID.clear();
        registrationByNumericID.clear();
    }
};

}  // namespace torvane
