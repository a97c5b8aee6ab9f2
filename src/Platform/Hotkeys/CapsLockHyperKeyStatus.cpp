/*
 * Maps each status to its fixed raw name and to the localized title and detail a user reads. The
 * three functions are separate switches over the same enumerators and share no state, so a new
 * status needs a case in each of them.
 */
#include "Platform/Hotkeys/CapsLockHyperKeyStatus.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

// These strings are not localized and repeat the enumerator names, so they stay the same in every
// language.
std::string_view rawValue(CapsLockHyperKeyStatus status) {
    switch (status) {
        case CapsLockHyperKeyStatus::disabled: return "disabled";
        case CapsLockHyperKeyStatus::active: return "active";
        case CapsLockHyperKeyStatus::permissionRequired: return "permissionRequired";
        case CapsLockHyperKeyStatus::conflictingRemap: return "conflictingRemap";
        case CapsLockHyperKeyStatus::noKeyboard: return "noKeyboard";
        case CapsLockHyperKeyStatus::physicalKeyHeld: return "physicalKeyHeld";
        case CapsLockHyperKeyStatus::unavailable: return "unavailable";
    }
    // The switch has no `default`, so compilers that check enum switches can warn about a missing
    // case. Only a value outside the enumerators gets here, and it yields an empty string.
    return "";
}

std::string titleText(CapsLockHyperKeyStatus status) {
    switch (status) {
        case CapsLockHyperKeyStatus::disabled: return localized("Disabled");
        case CapsLockHyperKeyStatus::active: return localized("Active");
        case CapsLockHyperKeyStatus::permissionRequired: return localized("Permission Needed");
        case CapsLockHyperKeyStatus::conflictingRemap: return localized("External Remap Detected");
        case CapsLockHyperKeyStatus::noKeyboard: return localized("No Keyboard Found");
        case CapsLockHyperKeyStatus::physicalKeyHeld: return localized("Release the Physical Hyper Key");
        case CapsLockHyperKeyStatus::unavailable: return localized("Unavailable");
    }
    // An unknown value gives an empty title instead of a made-up state.
    return "";
}

std::string detailText(CapsLockHyperKeyStatus status) {
    switch (status) {
        case CapsLockHyperKeyStatus::disabled:
            return localized("Torvane is leaving your keyboard remaps alone.");
        case CapsLockHyperKeyStatus::active:
            return localized("The built-in Hyper key is handled by Torvane.");
        case CapsLockHyperKeyStatus::permissionRequired:
            return localized("Allow Accessibility so Torvane can turn your selected key into Hyper.");
        case CapsLockHyperKeyStatus::conflictingRemap:
            // The two literals join into one string before the call, so the space ending the first
            // piece is needed to keep "or" and "disable" apart.
            return localized(
                "Another keyboard remap is already active for that key. Choose another key, turn off that remap, or "
                "disable Torvane\u2019s built-in Hyper key.");
        case CapsLockHyperKeyStatus::noKeyboard:
            return localized("Torvane did not find a keyboard service to configure.");
        // The controller's `recover` sets this status and leaves the tap off while the key is
        // down, hence the request to reset again after letting go.
        case CapsLockHyperKeyStatus::physicalKeyHeld:
            return localized("Release the selected key, then reset the built-in Hyper key again.");
        case CapsLockHyperKeyStatus::unavailable:
            return localized("Torvane could not start the internal Hyper key remapper.");
    }
    return "";
}

}  // namespace torvane
