#pragma once

#include "Settings/AppSettings.hpp"

namespace torvane {

class GlobalHotkeyEngine;

// Stores the modifier-only shortcut of the settings in the engine, as every re-registration of the
// shortcuts does: the machine starts over idle; Hyper comes from the built-in Hyper key when that
// key is in use and taps navigate the history; with layouts on or history taps on, the Quick
// Layout hold is registered with the app-shortcut modifiers (when they hold Command, Control or
// Option) and reports holds only while layouts are on. The listen-only tap exists exactly while
// there is a registration. A preview process changes nothing.
void registerModifierOnlyShortcuts(GlobalHotkeyEngine& engine, const AppSettings& settings, bool isRunningForPreviews);

}  // namespace torvane
