#pragma once

#include "Foundation/Logger.hpp"
#include "Foundation/Task.hpp"
#include "OS/EventMonitors.hpp"
#include "OS/KeyEvents.hpp"

namespace torvane {

// Shift, Control, Option and Command in the session's flags: what a cold launch waits to see
// released, so the new app does not start with the shortcut's modifiers still down.
inline constexpr os::EventFlags launchModifierFlags =
    os::EventFlag::shift | os::EventFlag::control | os::EventFlag::option | os::EventFlag::command;

// How often the wait reads the modifier state again on its own: the monitors hear nothing without
// accessibility trust or Input Monitoring, and the wait must still end soon after the keys are up.
inline constexpr Duration launchModifierPollInterval = std::chrono::milliseconds(100);

// Returns once no launch modifier is held in the combined session state, or when the calling task
// is cancelled (then without the release line; the task's next suspension throws). While it
// waits it logs "Cold launch waiting for shortcut modifiers to release" and, on release, "Cold
// launch shortcut modifiers released" to `logger`, and wakes on flag changes seen by a local and
// a global event monitor, which it removes when it ends, and every `launchModifierPollInterval`
// on the task's clock. No time limit. Main thread; the stand-ins must outlive the wait.
Task<void> waitForLaunchModifiersRelease(os::KeyEventService& keyEvents, os::EventMonitorService& eventMonitors,
                                         Logger logger);

}  // namespace torvane
