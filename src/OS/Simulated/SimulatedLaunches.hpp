#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Clock.hpp"
#include "OS/Simulated/DesktopDescription.hpp"
#include "OS/Workspace.hpp"

namespace torvane::os {

class SimulatedActivation;
class SimulatedDeferredWork;
class SimulatedDesktopRecords;
class SimulatedWindowFrames;
class SimulatedWorkspace;

// Launching apps and opening documents on the simulated desktop, as apps do it: a launched app's
// windows open in front of all others, on the Space where the user works when their frame lies on
// no display; a document opens in a window of its own (the one it has, else a new one cascading
// from the app's front window); an app reopened while it shows no window opens one. Tests refuse
// launches, opens and URLs here, and delay launch completions and reopened windows.
class SimulatedLaunches {
public:
    SimulatedLaunches(SimulatedDesktopRecords& records, SimulatedActivation& activation, SimulatedWindowFrames& frames,
                      SimulatedWorkspace& workspace, SimulatedDeferredWork& later)
        : records_(records), activation_(activation), frames_(frames), workspace_(workspace), later_(later) {}

    void refuseLaunch(std::string_view location, WorkspaceError error);
    void refuseOpenURLs(std::string_view applicationLocation, WorkspaceError error);
    void refuseURL(std::string_view prefix) { refusedURLPrefixes_.emplace_back(prefix); }
    // Launch completions arrive this long after the request (default: at the next executor turn).
    void setLaunchDelay(Duration delay) { launchDelay_ = delay; }
    // A running app that shows no window opens one this long after it is reopened (default: at
    // once): its first launch window, or one named after the app.
    void setReopenWindowDelay(Duration delay) { reopenWindowDelay_ = delay; }

    // What tests refused, by normalized location.
    std::optional<WorkspaceError> launchRefusal(const std::string& location) const;
    std::optional<WorkspaceError> openRefusal(const std::string& applicationLocation) const;
    bool refusesURL(std::string_view url) const;
    Duration launchDelay() const { return launchDelay_; }

    ProcessID launch(const AppDescription& bundle, bool activates);
    std::optional<WindowID> openDocumentWindow(ProcessID pid, const std::string& url);
    void openWindowOnReopen(ProcessID pid, const AppDescription& bundle);

private:
    WindowDescription placedWhereTheUserWorks(WindowDescription window) const;

    SimulatedDesktopRecords& records_;
    SimulatedActivation& activation_;
    SimulatedWindowFrames& frames_;
    SimulatedWorkspace& workspace_;
    SimulatedDeferredWork& later_;
    std::map<std::string, WorkspaceError> launchRefusals_;
    std::map<std::string, WorkspaceError> openRefusals_;
    std::vector<std::string> refusedURLPrefixes_;
    Duration launchDelay_{0};
    Duration reopenWindowDelay_{0};
};

}  // namespace torvane::os
