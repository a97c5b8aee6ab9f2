#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Task.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Accessibility/WindowFocusMode.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"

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

    // --- The workspace focus run ---

    // Cancels and clears the pending workspace focus task and raises the explicit focus sequence.
    virtual void beginExplicitFocus() = 0;
    virtual std::uint64_t explicitFocusSequence() const = 0;
    virtual bool hasWorkspaceFocusTask() const = 0;
    virtual void setWorkspaceFocusTask(TaskHandle<void> task) = 0;
    // The focus mode the user's setting asks for.
    virtual WindowFocusMode windowFocusMode() const = 0;
    // One focus request through the window provider, without the bookkeeping of an explicit focus.
    virtual bool requestWindowFocus(const WindowSnapshot& window, const RunningAppSnapshot& app, WindowFocusMode mode) = 0;
    virtual std::optional<RunningAppSnapshot> activeApplication() = 0;
    // What switching does after a confirmed focus (Space check, preview refresh, optional flash).
    virtual void completeWindowFocus(const SelectedWindow& window, bool flashWanted) = 0;
    virtual void reportWindowFocusFailure(const SelectedWindow& window, WindowFocusMode mode) = 0;
};

}  // namespace torvane
