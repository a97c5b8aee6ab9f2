/*
 * Lists, activates and starts apps on the X11 desktop, and passes workspace notifications to their
 * observers. Questions about running apps first let the desktop catch up with its events and then
 * read its app records. Starting an app that is not running leaves a pending launch under its own
 * id, which ends once: when applicationLaunched sees the app, or when its timer runs out. Outcomes
 * known at once are posted to the executor instead of being reported from within the call.
 */
#include "OS/X11/X11Workspace.hpp"

#include <fmt/format.h>

#include "OS/Linux/DefaultApplicationQuery.hpp"
#include "OS/Linux/DesktopEntryExec.hpp"
#include "OS/Linux/DetachedProcess.hpp"
#include "OS/X11/X11Desktop.hpp"

namespace torvane::os {

namespace {

// How long a launched app has to show its first window.
constexpr auto launchTimeout = std::chrono::seconds(20);

WorkspaceError missingApplication(const std::filesystem::path& location) {
    return WorkspaceError{"NSCocoaErrorDomain", 260,
                          fmt::format("The application at \"{}\" cannot be found.", location.generic_string())};
}

// Code 1 means the program could not be started, code 2 that it started but showed no window in
// time.
WorkspaceError launchError(std::int64_t code, std::string description) {
    return WorkspaceError{"X11Workspace", code, std::move(description)};
}

// An app's program runs on the display the desktop drives, in the entry's own folder if it names one.
DetachedProcessRequest launchRequest(const XdgApplication& app, std::vector<std::string> arguments,
                                     const std::string& displayName, const std::filesystem::path& home) {
    // An entry with the path "/opt/tool" runs in that folder; one without the key runs in the
    // user's home folder.
    const auto folder = app.keys.find("Path");
    return DetachedProcessRequest{
        .arguments = std::move(arguments),
        .environment = {{"DISPLAY", displayName}},
        .workingDirectory = folder != app.keys.end() ? std::filesystem::path(folder->second) : home,
    };
}

}  // namespace

std::vector<RunningApplication> X11Workspace::runningApplications() {
    desktop_.catchUp();
    std::vector<RunningApplication> result;
    result.reserve(desktop_.apps_.size());
    for (const auto pid : desktop_.apps_.appsInLaunchOrder()) {
        // An app without a record is left out, so the result may be shorter than the number of
        // apps.
        if (auto record = desktop_.apps_.runningApplicationRecord(pid)) result.push_back(std::move(*record));
    }
    return result;
}

RunningApplicationChanges X11Workspace::runningApplicationChangesSince(std::uint64_t count) {
    desktop_.catchUp();
    // The member list is handed over to be filled and is then compared with what appChanges_
    // holds, so the two lines belong together in this order.
    desktop_.apps_.appStates(appStates_);
    return appChanges_.update(appStates_, count);
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() {
    desktop_.catchUp();
    const auto pid = desktop_.apps_.frontmostApp();
    if (!pid) return std::nullopt;
    return desktop_.apps_.runningApplicationRecord(*pid);
}

std::optional<RunningApplication> X11Workspace::runningApplication(ProcessID pid) {
    desktop_.catchUp();
    return desktop_.apps_.runningApplicationRecord(pid);
}

// An unknown app gives false, while one with nothing hidden gives true at once, since there is
// nothing to wait for.
bool X11Workspace::unhide(ProcessID pid) {
    desktop_.catchUp();
    auto* app = desktop_.apps_.findApp(pid);
    if (!app) return false;
    if (app->hiddenWindows.empty()) return true;
    return desktop_.unhideApp(pid, desktop_.messagingTimeouts_.deadlineFor(AXElement::application(pid)));
}

// No difference is made by who asks: this is the same as activate.
bool X11Workspace::activateFromCurrentApplication(ProcessID pid, ActivationOptions options) { return activate(pid, options); }

// False for a pid that is no known app; otherwise the desktop's result, with the time to wait
// bounded by the messaging timeout for that app.
bool X11Workspace::activate(ProcessID pid, ActivationOptions options) {
    desktop_.catchUp();
    if (!desktop_.apps_.findApp(pid)) return false;
    return desktop_.activateApp(pid, options.allWindows, desktop_.messagingTimeouts_.deadlineFor(AXElement::application(pid)));
}

std::optional<std::filesystem::path> X11Workspace::urlForApplication(std::string_view bundleIdentifier) {
    auto app = desktop_.applicationIndex_->applicationWithID(bundleIdentifier);
    // The identifier may be another name of the app instead of its desktop ID, so this is tried
    // second, and an exact ID wins.
    if (!app) app = desktop_.applicationIndex_->applicationNamedBy(bundleIdentifier);
    if (!app) return std::nullopt;
    return app->location;
}

std::optional<FileManagerApplication> X11Workspace::fileManager() {
    std::optional<std::string> desktopID;
    {
        const std::lock_guard lock(fileManagerMutex_);
        // Asked for once and then kept, so a default changed later is not noticed while this
        // object lives. The lock is held during the query, so a second caller waits for the answer
        // instead of asking again.
        if (!fileManagerID_) fileManagerID_ = queryDefaultApplication("inode/directory", desktop_.options_.defaultApplicationTool);
        desktopID = *fileManagerID_;
    }
    if (!desktopID) return std::nullopt;
    const auto app = desktop_.applicationIndex_->applicationWithID(*desktopID);
    if (!app) return std::nullopt;
    return FileManagerApplication{app->desktopID, app->name};
}

std::string X11Workspace::iconForFile(const std::filesystem::path& location) {
    const auto app = desktop_.applicationIndex_->applicationAt(location);
    if (app && app->icon) return "xdg-icon:" + *app->icon;
    // Any other file, or an app without an icon, is named by its path. The path is tidied as text
    // only, without touching the disk: "/usr/share/../bin" becomes "/usr/bin".
    return "icon:" + location.lexically_normal().generic_string();
}

// Ends in one of three ways: an error, an app that already runs, or a new process whose completion
// waits in launches_ for its first window.
void X11Workspace::openApplication(const std::filesystem::path& location, const OpenConfiguration& configuration,
                                   OpenApplicationCompletion completion) {
    desktop_.catchUp();
    // Posts the completion together with its result, so the caller's code does not run in the
    // middle of this method. The posted task holds its own values and does not use this object.
    const auto finishLater = [this](OpenApplicationCompletion done, std::optional<RunningApplication> application,
                                    std::optional<WorkspaceError> error) {
        desktop_.executor_.post([done = std::move(done), application = std::move(application), error = std::move(error)] {
            done(application, error);
        });
    };
    const auto app = desktop_.applicationIndex_->applicationAt(location);
    if (!app) {
        finishLater(std::move(completion), std::nullopt, missingApplication(location));
        return;
    }
    // An app that runs is opened again: brought forward, its windows restored when all are minimized.
    for (const auto pid : desktop_.apps_.appsInLaunchOrder()) {
        const auto* running = desktop_.apps_.findApp(pid);
        // Apps are matched by desktop ID, so a running app without a desktop entry is never taken
        // for the one to open.
        if (!running || !running->entry || running->entry->desktopID != app->desktopID) continue;
        if (configuration.activates) {
            // The result is dropped on purpose: the app runs, and it is reported as opened whether
            // or not it came forward.
            static_cast<void>(desktop_.activateApp(pid, false, desktop_.messagingTimeouts_.deadlineFor(AXElement::application(pid))));
        }
        finishLater(std::move(completion), desktop_.apps_.runningApplicationRecord(pid), std::nullopt);
        return;
    }
    const auto commands = expandDesktopEntryExec(
        app->exec, DesktopEntryLaunchItems{.name = app->name, .icon = app->icon, .entryFile = app->entryFile});
    if (!commands) {
        finishLater(std::move(completion), std::nullopt,
                    launchError(1, fmt::format("\"{}\" cannot be started: {}", app->name, commands.error())));
        return;
    }
    // There are no URLs to hand over, so only the first command is run; openURLs runs them all.
    const auto started = startDetachedProcess(
        launchRequest(*app, commands->front(), desktop_.connection().displayName(), desktop_.options_.homeDirectory));
    if (!started) {
        finishLater(std::move(completion), std::nullopt, launchError(1, started.error()));
        return;
    }
    const auto id = nextLaunchID_++;
    // The timer may fire after the desktop is gone. The weak pointer is checked before this object
    // is touched, and the name is copied because the app record is local to this call.
    const auto timer = desktop_.clock_.scheduleAfter(launchTimeout, [this, id, alive = std::weak_ptr<int>(desktop_.alive_),
                                                                     name = app->name] {
        if (!alive.lock()) return;
        finishLaunch(id, std::nullopt, launchError(2, fmt::format("\"{}\" started but showed no window.", name)));
    });
    // Stored under its own id because the pid may not be that of the process that shows the
    // window. The timer is kept so that finishLaunch can cancel it.
    launches_.emplace(id, PendingLaunch{*started, app->desktopID, configuration.activates, std::move(completion), timer});
}

void X11Workspace::applicationLaunched(const RunningApplication& application) {
    for (const auto& [id, launch] : launches_) {
        // A started program may hand over to another process, so a matching desktop ID counts too:
        // a launch with pid 500 also ends when pid 512 appears with the same ID. The loop goes on
        // after a match, so two pending launches of one app both end.
        if (application.processIdentifier != launch.pid && application.bundleIdentifier != launch.desktopID) continue;
        // Finished on a later turn: the desktop is still reading the server's events.
        desktop_.executor_.post([this, id = id, application, alive = std::weak_ptr<int>(desktop_.alive_)] {
            if (!alive.lock()) return;
            const auto found = launches_.find(id);
            // The launch may have ended between posting and running, for instance by its timer;
            // then there is nothing left to do, and the app is not activated.
            if (found == launches_.end()) return;
            const auto pid = application.processIdentifier;
            if (found->second.activates) {
                static_cast<void>(desktop_.activateApp(pid, false, desktop_.messagingTimeouts_.deadlineFor(AXElement::application(pid))));
            }
            // Read again because activating may have changed the record; if the app is gone by
            // now, the one from the notification is used.
            finishLaunch(id, desktop_.apps_.runningApplicationRecord(pid).value_or(application), std::nullopt);
        });
    }
}

// The single way a pending launch ends. Whichever of the window and the timer comes second finds
// no entry and does nothing.
void X11Workspace::finishLaunch(std::uint64_t id, std::optional<RunningApplication> application,
                                std::optional<WorkspaceError> error) {
    const auto found = launches_.find(id);
    if (found == launches_.end()) return;
    auto launch = std::move(found->second);
    // Erased before the completion runs, so the completion can open another app, which changes
    // launches_, and cannot be called twice.
    launches_.erase(found);
    desktop_.clock_.cancelTimer(launch.timer);
    launch.completion(std::move(application), std::move(error));
}

// Succeeds as soon as the programs have started, without waiting for a window. It does not look
// for a running instance either: the program gets the URLs and decides itself.
void X11Workspace::openURLs(const std::vector<std::string>& urls, const std::filesystem::path& applicationLocation,
                            const OpenConfiguration& /*configuration*/, OpenCompletion completion) {
    const auto finishLater = [this](OpenCompletion done, std::optional<WorkspaceError> error) {
        desktop_.executor_.post([done = std::move(done), error = std::move(error)] { done(error); });
    };
    const auto app = desktop_.applicationIndex_->applicationAt(applicationLocation);
    if (!app) {
        finishLater(std::move(completion), missingApplication(applicationLocation));
        return;
    }
    const auto commands = expandDesktopEntryExec(
        app->exec, DesktopEntryLaunchItems{.urls = urls, .name = app->name, .icon = app->icon, .entryFile = app->entryFile});
    if (!commands) {
        finishLater(std::move(completion), launchError(1, fmt::format("\"{}\" cannot be started: {}", app->name, commands.error())));
        return;
    }
    // An entry whose command takes one URL at a time needs one process per URL, so there may be
    // several commands.
    for (const auto& command : *commands) {
        const auto started = startDetachedProcess(
            launchRequest(*app, command, desktop_.connection().displayName(), desktop_.options_.homeDirectory));
        if (!started) {
            // The first failure ends the loop with a single error; programs started before it keep
            // running.
            finishLater(std::move(completion), launchError(1, started.error()));
            return;
        }
    }
    finishLater(std::move(completion), std::nullopt);
}

// True means only that "xdg-open" was started, not that something opened the URL.
bool X11Workspace::openURL(std::string_view url) {
    return startDetachedProcess(DetachedProcessRequest{
                                    .arguments = {"xdg-open", std::string(url)},
                                    .environment = {{"DISPLAY", desktop_.connection().displayName()}},
                                })
        .has_value();
}

Subscription X11Workspace::observe(WorkspaceNotificationName name,
                                   std::function<void(const WorkspaceNotification&)> handler) {
    // One signal per notification name, indexed by the enum's value; at() throws when a name has
    // no slot. deliver must use the same index, or observers would hear the wrong notifications.
    return signals_.at(static_cast<std::size_t>(name)).subscribe(std::move(handler));
}

void X11Workspace::deliver(const WorkspaceNotification& notification) {
    signals_.at(static_cast<std::size_t>(notification.name)).emit(notification);
}

}  // namespace torvane::os
