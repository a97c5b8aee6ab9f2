#pragma once

#include <utility>

#include "Platform/Hotkeys/InputMonitoringPermissionDependency.hpp"

namespace torvane {

// The one holder of the Input Monitoring operations that the views and the composition root
// receive. It keeps no status of its own: every answer is read afresh. Main thread.
class InputMonitoringPermissionClient {
public:
    explicit InputMonitoringPermissionClient(InputMonitoringPermissionDependency inputMonitoringPermission)
        : inputMonitoringPermission_(std::move(inputMonitoringPermission)) {}

    // Callers use the operations directly: `client.inputMonitoringPermission().status()`.
    const InputMonitoringPermissionDependency& inputMonitoringPermission() const { return inputMonitoringPermission_; }

private:
    InputMonitoringPermissionDependency inputMonitoringPermission_;
};

}  // namespace torvane
