#pragma once

#include <memory>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/Simulated/DesktopBuilder.hpp"
#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

// A simulated desktop with the manual executor and clock that drive it: what a test needs to
// build the system's services on a desktop of its own.
struct SimulatedWorld {
    explicit SimulatedWorld(const DesktopDescription& description)
        : desktop(clock, executor, description) {}
    explicit SimulatedWorld(const DesktopBuilder& builder) : SimulatedWorld(builder.description()) {}

    // Runs every notification and completion that is due.
    void runUntilIdle() { executor.runUntilIdle(); }
    void advance(Duration delta) { clock.advance(delta); }

    ManualExecutor executor;
    ManualClock clock{executor};
    SimulatedDesktop desktop;
};

}  // namespace torvane::os
