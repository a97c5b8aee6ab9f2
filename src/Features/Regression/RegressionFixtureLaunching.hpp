#pragma once

#include <cstdint>
#include <vector>

#include "Features/Regression/FixtureIPCAppIdentity.hpp"

namespace torvane {

// Starts and ends the fixture apps of a run: on X11 through the desktop's launcher of each
// fixture's desktop entry, on the simulated desktop as apps of that desktop. Main thread.
class RegressionFixtureLaunching {
public:
    virtual ~RegressionFixtureLaunching() = default;
    // Starts the fixture app without activating it and answers its process. Throws
    // `RegressionFixtureClientError::missingApplication` when the fixture is not installed, or the
    // launcher's own error.
    virtual std::int64_t launch(FixtureIPCAppIdentity fixture) = 0;
    // The running processes of the fixture app, whoever started them.
    virtual std::vector<std::int64_t> runningProcesses(FixtureIPCAppIdentity fixture) = 0;
    // Asks the process to end (or ends it at once when `force`).
    virtual void terminate(std::int64_t process, bool force) = 0;
    virtual bool hasTerminated(std::int64_t process) = 0;
};

}  // namespace torvane
