#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Subscription.hpp"
#include "OS/ActivationPolicy.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// The app the desktop opens folders with.
struct FileManagerApplication {
    std::string bundleIdentifier;
    std::string name;
    bool operator==(const FileManagerApplication&) const = default;
};

// A running app as the workspace reports it at one moment.
struct RunningApplication {
    ProcessID processIdentifier = 0;
    // An app may report no name.
    std::optional<std::string> localizedName;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::filesystem::path> bundleURL;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool isActive = false;
    bool isHidden = false;
    bool isTerminated = false;
    // An opaque reference to the app's icon image, when it has one.
    std::optional<std::string> icon;

    // An ordinary app that is still running: the only kind whose windows the switcher follows.
    bool isRegularAndRunning() const { return activationPolicy == ActivationPolicy::regular && !isTerminated; }

    bool operator==(const RunningApplication&) const = default;
};

struct ActivationOptions {
    // Bring all of the app's windows forward, not only its front window.
    bool allWindows = false;
    // The platform's option bits (all windows: 1).
    std::uint32_t rawValue() const { return allWindows ? 1U : 0U; }
    bool operator==(const ActivationOptions&) const = default;
};

struct OpenConfiguration {
    bool activates = true;
    bool operator==(const OpenConfiguration&) const = default;
};

// Why the workspace could not open something.
struct WorkspaceError {
    std::string domain;
    std::int64_t code = 0;
    std::string localizedDescription;
    bool operator==(const WorkspaceError&) const = default;
};

enum class WorkspaceNotificationName {
    didLaunchApplication,
    didActivateApplication,
    didTerminateApplication,
    activeSpaceDidChange,
    didWake,
    sessionDidBecomeActive,
};

// "didLaunchApplication", ...
std::string_view rawValue(WorkspaceNotificationName name);

struct WorkspaceNotification {
    WorkspaceNotificationName name = WorkspaceNotificationName::didLaunchApplication;
    // The app concerned, for the launch, activation and termination notifications.
    std::optional<RunningApplication> application;
    bool operator==(const WorkspaceNotification&) const = default;
};

// What changed in `Workspace::runningApplications` since an earlier count of its changes.
struct RunningApplicationChanges {
    // The count now; it moves on at once with every change of what `runningApplications` answers.
    std::uint64_t count = 0;
    // The apps whose records may differ since then: any field changed, launched since (such an
    // app comes after every app listed before) or gone (`runningApplication` finds nothing).
    // Nothing when the workspace cannot say: anything may have changed.
    std::optional<std::vector<ProcessID>> apps;
    bool operator==(const RunningApplicationChanges&) const = default;
};

using OpenApplicationCompletion =
    std::function<void(std::optional<RunningApplication> application, std::optional<WorkspaceError> error)>;
using OpenCompletion = std::function<void(std::optional<WorkspaceError> error)>;

// Running apps, activation, launching and opening, and the workspace's notifications.
//
// Threads: calls are made on the main thread, with one exception: `urlForApplication` may also be
// called from a worker thread (the installed-app scan runs off the main thread and asks it where
// the file manager is installed), and so may `fileManager`, so implementations keep it safe there. Notifications arrive on
// the main thread; launch and open completions may arrive on any thread, so callers hand them
// back to the main thread themselves.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Every running app, in the platform's order (the order they were launched in).
    virtual std::vector<RunningApplication> runningApplications() = 0;
    // The app that owns the menu bar, if any.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // The running app with this pid, whatever its activation policy.
    virtual std::optional<RunningApplication> runningApplication(ProcessID pid) = 0;
    // Lets a reader that keeps the running apps read again only the apps that changed. A
    // workspace that keeps no count of its changes answers that anything may have changed.
    virtual RunningApplicationChanges runningApplicationChangesSince(std::uint64_t /*count*/) { return {}; }

    // Whether the app accepted the request.
    virtual bool unhide(ProcessID pid) = 0;
    // Lets the app take activation from this program (needed before cooperative activation).
    virtual void yieldActivation(ProcessID toPid) = 0;
    // Cooperative activation, asked for by the current app (this program).
    virtual bool activateFromCurrentApplication(ProcessID pid, ActivationOptions options) = 0;
    // Plain activation.
    virtual bool activate(ProcessID pid, ActivationOptions options) = 0;

    // Where the app with this bundle identifier is installed. Any thread. An identifier that names
    // no installed app may still name one the way users write it by hand, by its program: the
    // answer is then the location of that app, whose own identifier the bundle there tells.
    virtual std::optional<std::filesystem::path> urlForApplication(std::string_view bundleIdentifier) = 0;
    // The desktop's file manager (the app that shows folders and opens folder destinations), or
    // nothing when the desktop names none. Any thread, like `urlForApplication`.
    virtual std::optional<FileManagerApplication> fileManager() = 0;
    // An opaque reference to the icon of the file or bundle at `location`.
    virtual std::string iconForFile(const std::filesystem::path& location) = 0;

    // Launches the app at `location`, or reopens it when it runs. The completion gets the app or
    // an error.
    virtual void openApplication(const std::filesystem::path& location, const OpenConfiguration& configuration,
                                 OpenApplicationCompletion completion) = 0;
    // Opens URLs (files, folders, web pages) with the app at `applicationLocation`.
    virtual void openURLs(const std::vector<std::string>& urls, const std::filesystem::path& applicationLocation,
                          const OpenConfiguration& configuration, OpenCompletion completion) = 0;
    // Opens a URL with its default app; false when nothing could open it.
    virtual bool openURL(std::string_view url) = 0;

    // Delivers each notification of that name until the subscription ends.
    virtual Subscription observe(WorkspaceNotificationName name,
                                 std::function<void(const WorkspaceNotification&)> handler) = 0;
};

}  // namespace torvane::os
