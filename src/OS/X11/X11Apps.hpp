#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <xcb/xcb.h>

#include "OS/ActivationPolicy.hpp"
#include "OS/Linux/XdgApplicationIndex.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "OS/Workspace.hpp"
#include "OS/X11/X11AppChangeJournal.hpp"
#include "OS/X11/X11TrackedWindow.hpp"

namespace torvane::os {

// An app is its desktop entry (or, without one, its window class): every process of it is one
// app, as every xterm window is a process of its own. It goes by the process that showed its
// first window, for as long as any of its processes has a window.
struct X11TrackedApp {
    ProcessID pid = 0;
    // What the processes of one app share ("entry:<desktop id>" or "class:<identifier>"); empty
    // for an app that shares with none (the program itself, a process known only by its number).
    std::string groupKey;
    // Its processes that have windows.
    std::set<ProcessID> processes;
    std::uint64_t launchSequence = 0;
    // The window it last had focused: its focused and main window while it is not active.
    xcb_window_t mainWindow = XCB_WINDOW_NONE;
    // Windows minimized by hiding the app; the app reads as hidden while they all stay so.
    std::vector<xcb_window_t> hiddenWindows;
    // Every window of the app's processes, in the order they were first listed: what is asked
    // of one app costs what its own windows do, not every window on the desktop.
    std::vector<xcb_window_t> windows;
    std::optional<XdgApplication> entry;
    std::string name;
    // What the workspace reports it by: its entry's id, else one made from its window class
    // (none for a name made of the process number, which changes with every run).
    std::optional<std::string> bundleIdentifier;
};

// The apps of the X11 desktop: processes with managed windows, named after their desktop entries
// (or their window class), and what the workspace reports of each. It reads the window table and
// the active window the desktop follows from the server's events; which windows an app has is
// written by the desktop as it tracks them.
class X11Apps {
public:
    X11Apps(const std::unordered_map<xcb_window_t, X11TrackedWindow>& windows, const xcb_window_t& activeWindow,
            XdgApplicationIndex& applicationIndex, ProcessID ownProcess)
        : windows_(windows), activeWindow_(activeWindow), applicationIndex_(applicationIndex), ownProcess_(ownProcess) {}

    X11TrackedApp* findApp(ProcessID pid);
    const X11TrackedApp* findApp(ProcessID pid) const;
    std::size_t size() const { return apps_.size(); }
    void erase(ProcessID pid) { apps_.erase(pid); }
    const std::map<ProcessID, X11TrackedApp>& all() const { return apps_; }

    // The app a window of `process` belongs to, tracked from now on.
    ProcessID trackAppOf(ProcessID process, const X11WindowIdentity& identity);
    // Lets go of the app's processes that no longer have a window.
    void dropProcessesWithoutWindows(ProcessID app);

    std::optional<RunningApplication> runningApplicationRecord(ProcessID pid) const;
    // What can change of each app's record, by ascending process number (the order the change
    // journal takes them in cheapest), written over `states` (whose room is kept between looks).
    void appStates(std::vector<X11AppState>& states) const;
    // Hidden by the program: every window it hid is still minimized.
    bool isHidden(const X11TrackedApp& app) const;
    std::vector<ProcessID> appsInLaunchOrder() const;
    // Regular for an app with an ordinary window that stays on task lists, else accessory (also
    // for a process that is no app); the program's own is what it set.
    ActivationPolicy activationPolicyOf(ProcessID pid) const;
    // The same for an app already found, with no second lookup.
    ActivationPolicy activationPolicyOf(const X11TrackedApp& app) const;
    // The owner of the active window.
    std::optional<ProcessID> frontmostApp() const;
    // How the program itself takes part in the interface.
    ActivationPolicy ownPolicy() const { return ownPolicy_; }
    void setOwnPolicy(ActivationPolicy policy) { ownPolicy_ = policy; }

private:
    const X11TrackedWindow* findWindow(xcb_window_t window) const;
    X11AppState stateOf(const X11TrackedApp& app, std::optional<ProcessID> frontmost) const;

    const std::unordered_map<xcb_window_t, X11TrackedWindow>& windows_;
    const xcb_window_t& activeWindow_;
    XdgApplicationIndex& applicationIndex_;
    ProcessID ownProcess_ = 0;
    std::map<ProcessID, X11TrackedApp> apps_;
    std::uint64_t nextLaunchSequence_ = 1;
    ActivationPolicy ownPolicy_ = ActivationPolicy::regular;
};

}  // namespace torvane::os
