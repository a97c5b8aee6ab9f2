#pragma once

#include "Platform/Accessibility/WindowSnapshot.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane {

// A window chosen for an action, with the app that owns it.
struct SelectedWindow {
    WindowSnapshot window;
    RunningAppSnapshot owner;
};

}  // namespace torvane
