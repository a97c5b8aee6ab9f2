/*
 * Looks the program's own process up on the desktop anew at each call and keeps no copy, so the
 * answers follow the desktop's present state.
 */
#include "OS/Simulated/SimulatedCurrentApplication.hpp"

#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

namespace {

// The program's running-app record, when the desktop has the program running.
std::optional<RunningApplication> ownRecord(SimulatedDesktop& desktop) {
    const auto pid = desktop.ownProcess();
    if (!pid) return std::nullopt;
    return desktop.workspace().runningApplication(*pid);
}

}  // namespace

// Takes the pid straight from the desktop, without asking whether the process still has a
// running-app record.
ProcessID SimulatedCurrentApplication::processIdentifier() const { return desktop_.ownProcess().value_or(0); }

ActivationPolicy SimulatedCurrentApplication::activationPolicy() const {
    const auto record = ownRecord(desktop_);
    return record ? record->activationPolicy : ActivationPolicy::regular;
}

bool SimulatedCurrentApplication::setActivationPolicy(ActivationPolicy policy) {
    const auto record = ownRecord(desktop_);
    // Settled here because the desktop's setter returns nothing that could tell the caller of a
    // refusal.
    if (!record) return false;
    desktop_.setActivationPolicy(record->processIdentifier, policy);
    return true;
}

void SimulatedCurrentApplication::activate() {
    if (const auto record = ownRecord(desktop_)) desktop_.activateApp(record->processIdentifier);
}

}  // namespace torvane::os
