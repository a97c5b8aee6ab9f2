#pragma once

#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"

namespace torvane {

// Which Layout Creator control keys the hot-key engine registers: bare keys, and only while the
// Layout Creator is the visible overlay, since it stays open without any key held.
struct LayoutCreatorHotkeyConfiguration {
    bool isEnabled = false;
    LayoutPlacementActionKey actionKey;
    bool usesVimNavigationKeys = false;

    bool operator==(const LayoutCreatorHotkeyConfiguration&) const = default;
};

}  // namespace torvane
