/*
 * Finds the first setting that keeps second-layer shortcuts from being used and gives the
 * localized text that explains it, so a caller learns of one obstacle at a time.
 */
#include "Settings/SecondShortcutLayerAvailability.hpp"

#include "Foundation/Localization.hpp"
#include "Settings/AppSettings.hpp"

namespace torvane {

SecondShortcutLayerAvailability secondShortcutLayerAvailability(const AppSettings& settings) {
    if (!settings.isSecondHyperLayerEnabled) return SecondShortcutLayerAvailability::off;
    // If Shift is in the app chord as well, this answer still comes first, and Shift is reported
    // only once the built-in key is in use.
    if (!settings.usesInternalHyperKey) return SecondShortcutLayerAvailability::requiresBuiltInHyperKey;
    if (settings.appShortcutModifiers.shift) return SecondShortcutLayerAvailability::blockedByShiftModifier;
    return SecondShortcutLayerAvailability::available;
}

std::optional<std::string> unavailableReason(SecondShortcutLayerAvailability availability) {
    switch (availability) {
        case SecondShortcutLayerAvailability::available: return std::nullopt;
        case SecondShortcutLayerAvailability::off: return localized("Second shortcut layer is off");
        case SecondShortcutLayerAvailability::requiresBuiltInHyperKey:
            return localized("Second shortcut layer requires the built-in Hyper key");
        case SecondShortcutLayerAvailability::blockedByShiftModifier:
            return localized("Second shortcut layer is unavailable while app shortcuts include Shift");
    }
    // Reached only by a value that is none of the four cases; like `available`, it gives no
    // reason.
    return std::nullopt;
}

}  // namespace torvane
