#pragma once

#include <string>
#include <vector>

#include "Settings/KeyBinding.hpp"

namespace torvane {

// A key that the Quick Layout and Layout Creator overlays use for their own controls, so no
// shortcut may rely on it while layouts are on.
struct ReservedLayoutControlShortcut {
    // The label is the text shown for the key; it is not localized.
    KeyBinding keyBinding;
    // The localized name of the control that holds the key.
    std::string name;

    bool operator==(const ReservedLayoutControlShortcut&) const = default;
};

// Empty while layouts are off. Otherwise Space, Return, 0, - and =, then H, J, K and L when the
// overlays take Vim navigation keys. Key codes are those of the ANSI layout.
std::vector<ReservedLayoutControlShortcut> reservedLayoutControlShortcuts(bool isLayoutEnabled, bool usesVimNavigationKeys);

}  // namespace torvane
