#pragma once

#include <vector>

#include "Features/Switching/AppSwitchRequest.hpp"
#include "Features/Switching/AppSwitchResult.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane {

// What the command router holds of the switching hub: the running apps, the pruning of the
// pointer-display memory after it refreshed them, and the app switch. The router turns the
// outcomes into its replies. Main thread.
class CommandRoutingCoordinating {
public:
    virtual ~CommandRoutingCoordinating() = default;

    // The running apps as last refreshed.
    virtual const std::vector<RunningAppSnapshot>& runningApps() const = 0;
    // Forgets the pointer-display windows of apps that no longer run.
    virtual void prunePointerWindowCycleMemory() = 0;
    // Launches or activates the app and focuses one of its windows.
    virtual Task<AppSwitchResult> switchToApp(AppSwitchRequest request) = 0;
};

}  // namespace torvane
