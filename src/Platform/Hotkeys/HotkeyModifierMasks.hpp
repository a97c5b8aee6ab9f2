#pragma once

#include "OS/HotKeys.hpp"
#include "OS/KeyEvents.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// The hot-key modifiers of a chord: command 0x0100, shift 0x0200, option 0x0800, control 0x1000.
// The second layer is Hyper with Shift, so it adds shift even when the chord has none.
os::CarbonModifiers carbonModifierMask(const ShortcutModifierSet& modifiers,
                                       HyperShortcutLayer layer = HyperShortcutLayer::base);

// The event flags of a chord: command 0x100000, shift 0x20000, control 0x40000, option 0x80000;
// the second layer adds shift.
os::EventFlags eventFlagMask(const ShortcutModifierSet& modifiers, HyperShortcutLayer layer = HyperShortcutLayer::base);

// Whether the flags hold every modifier of the mask.
constexpr bool holdsAll(os::EventFlags flags, os::EventFlags mask) { return (flags & mask) == mask; }

}  // namespace torvane
