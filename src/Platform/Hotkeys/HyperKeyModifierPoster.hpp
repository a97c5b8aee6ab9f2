#pragma once

#include <functional>

#include "OS/KeyEvents.hpp"
#include "Platform/Hotkeys/HyperKeySyntheticModifiers.hpp"

namespace torvane {

// Posts one synthetic modifier event. Called from whichever thread carries out the Hyper key's
// effects, never with the tap's lock held.
using HyperKeyModifierPoster = std::function<void(const HyperKeySyntheticModifierEvent&)>;

// The poster of the running program: a flags-changed event from a source of the hardware state
// carrying `hyperKeyEventMarker`, posted at the HID location so that it passes every tap and hot
// key like a real modifier. Without a source the event goes out unmarked; when no event can be
// made nothing is posted. `keys` must outlive the poster.
HyperKeyModifierPoster makeHyperKeyModifierPoster(os::KeyEventService& keys);

}  // namespace torvane
