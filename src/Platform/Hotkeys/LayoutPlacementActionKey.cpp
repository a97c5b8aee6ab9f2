/*
 * Builds the labels of the layout action key, alone or together with the arrow keys.
 */
#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

std::string LayoutPlacementActionKey::displayName() const {
    if (customKey) return KeyBinding::keyDisplayName(customKey->key);
    return localized(requiresRightShift ? "Right Shift" : "Shift");
}

std::string LayoutPlacementActionKey::arrowsDisplayName() const {
    // This label is looked up as one whole phrase; other names are put into a format, so "Shift"
    // gives "Shift Arrows".
    if (requiresRightShift) return localized("Right Shift Arrows");
    return localizedFormat("%@ Arrows", {displayName()});
}

}  // namespace torvane
