#pragma once

#include <array>
#include <map>
#include <mutex>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/Signal.hpp"
#include "OS/Workspace.hpp"
#include "OS/X11/X11AppChangeJournal.hpp"

namespace torvane::os {

class X11Desktop;

// Running apps, activation and launching on an X server. A running app is a process with managed
// windows, named after its desktop entry (see `XdgApplicationIndex`); it launches when its first
// window appears and terminates when its last one goes. Activation focuses the app's main window
// (switching to its desktop when it shows none on the current one); hiding minimizes its windows.
// Apps are launched from their entry's "Exec" without a shell, and a launch completes when the
// new app's first window appears.
class X11Workspace final : public Workspace {
public:
    explicit X11Workspace(X11Desktop& desktop) : desktop_(desktop) {}

    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> runningApplication(ProcessID pid) override;
    // Counted by comparing what can change of each app with the last call (see `X11AppChangeJournal`).
    RunningApplicationChanges runningApplicationChangesSince(std::uint64_t count) override;
    bool unhide(ProcessID pid) override;
    // X11 has no activation to hand over: the window manager focuses whichever window is asked for.
    void yieldActivation(ProcessID /*toPid*/) override {}
    bool activateFromCurrentApplication(ProcessID pid, ActivationOptions options) override;
    bool activate(ProcessID pid, ActivationOptions options) override;
    std::optional<std::filesystem::path> urlForApplication(std::string_view bundleIdentifier) override;
    // The desktop's default app for folders ("xdg-mime query default inode/directory"), asked once
    // and then kept; nothing when it names no installed entry.
    std::optional<FileManagerApplication> fileManager() override;
    // "xdg-icon:" and the entry's "Icon" (a theme icon name or a file), else "icon:" and the path.
    std::string iconForFile(const std::filesystem::path& location) override;
    void openApplication(const std::filesystem::path& location, const OpenConfiguration& configuration,
                         OpenApplicationCompletion completion) override;
    void openURLs(const std::vector<std::string>& urls, const std::filesystem::path& applicationLocation,
                  const OpenConfiguration& configuration, OpenCompletion completion) override;
    // Through "xdg-open", the desktop's own opener.
    bool openURL(std::string_view url) override;
    Subscription observe(WorkspaceNotificationName name,
                         std::function<void(const WorkspaceNotification&)> handler) override;

    // Called by the desktop on the main executor.
    void deliver(const WorkspaceNotification& notification);
    // Called by the desktop when an app launched: completes the launches waiting for it.
    void applicationLaunched(const RunningApplication& application);

private:
    struct PendingLaunch {
        ProcessID pid = 0;
        std::string desktopID;
        bool activates = true;
        OpenApplicationCompletion completion;
        TimerId timer = 0;
    };
    void finishLaunch(std::uint64_t id, std::optional<RunningApplication> application, std::optional<WorkspaceError> error);

    X11Desktop& desktop_;
    X11AppChangeJournal appChanges_;
    // The apps' states as the last look took them, its room kept for the next look.
    std::vector<X11AppState> appStates_;
    std::mutex fileManagerMutex_;
    std::optional<std::optional<std::string>> fileManagerID_;
    std::array<Signal<WorkspaceNotification>, 6> signals_;
    std::map<std::uint64_t, PendingLaunch> launches_;
    std::uint64_t nextLaunchID_ = 1;
};

}  // namespace torvane::os
