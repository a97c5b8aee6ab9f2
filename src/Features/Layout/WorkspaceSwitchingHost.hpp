#pragma once

#include <string>
#include <vector>

#include "Features/Layout/LayoutPlacementActionKey.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane {

// The few things workspaces ask of app switching: the running apps it keeps, a window focus with
// everything switching does around one, and its action summary. Kept this narrow so that
// workspaces never reach into the switching hub's state. Main thread.
class WorkspaceSwitchingHost {
public:
    virtual ~WorkspaceSwitchingHost() = default;
    // The catalog's running apps, as last refreshed.
    virtual const std::vector<RunningAppSnapshot>& runningApps() const = 0;
    // Reads the running apps again and forgets what it remembered of apps that quit.
    virtual void refreshRunningApps() = 0;
    // An explicit focus of the window; true when the window ended up focused.
    virtual bool focusWindow(const WindowSnapshot& window, const RunningAppSnapshot& app) = 0;
    virtual void setLastActionSummary(std::string summary) = 0;
    virtual bool isOwnProcess(os::ProcessID processIdentifier) const = 0;
    // Registers the Layout Creator's control keys while it is the visible overlay, else removes them.
    virtual void syncLayoutCreatorControlHotkeys() = 0;
    virtual LayoutPlacementActionKey layoutPlacementActionKey() const = 0;
};

}  // namespace torvane
