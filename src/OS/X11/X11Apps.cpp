/*
 * Groups processes that show windows into apps and answers what the workspace asks about each one.
 * trackAppOf maps a process to the app's key in `apps_`, and dropProcessesWithoutWindows later
 * trims the processes whose windows are gone. Whether an app is active, hidden or regular is not
 * stored: stateOf works it out at each call from the window table and active window, held here by
 * reference, so both must outlive this object. The single record and the list for the change
 * journal both go through stateOf, so they agree.
 */
#include "OS/X11/X11Apps.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "Foundation/RegularFile.hpp"
#include "OS/Linux/ProcessNames.hpp"
#include "OS/X11/X11WindowClassIdentifier.hpp"

namespace torvane::os {

namespace {

namespace fs = std::filesystem;

// A process may exit between being seen and being read; the failed read then gives an empty text,
// and the other names still count.
std::string procText(ProcessID pid, const char* name) {
    try {
        return readFile(fs::path("/proc") / std::to_string(pid) / name, 64 * 1024);
    } catch (const FileReadError&) {
        return {};
    }
}

// The names a process's executable goes by, most telling first: its file, its first argument,
// its command name.
std::vector<std::string> processExecutableNames(ProcessID pid) {
    std::error_code error;
    // The link of another user's process often cannot be read. The error code keeps that from
    // throwing, and an empty path stands in for it.
    const auto executable = fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "exe", error);
    // Any process can rename itself: the names are made valid UTF-8 and bounded.
    return decodeProcessNames(error ? std::string() : executable.string(), procText(pid, "cmdline"), procText(pid, "comm"));
}

// A name for an app no desktop entry describes: its window class, else its command name.
std::string unlistedProcessName(ProcessID pid, const X11WindowIdentity& identity) {
    // With no class and no names, process 4211 becomes "pid-4211", the exact form trackAppOf
    // compares against to withhold an identifier.
    if (!identity.className.empty()) return identity.className;
    if (!identity.instanceName.empty()) return identity.instanceName;
    const auto names = processExecutableNames(pid);
    return names.empty() ? std::string("pid-") + std::to_string(pid) : names.back();
}

}  // namespace

X11TrackedApp* X11Apps::findApp(ProcessID pid) {
    const auto found = apps_.find(pid);
    return found == apps_.end() ? nullptr : &found->second;
}

const X11TrackedApp* X11Apps::findApp(ProcessID pid) const {
    const auto found = apps_.find(pid);
    return found == apps_.end() ? nullptr : &found->second;
}

const X11TrackedWindow* X11Apps::findWindow(xcb_window_t window) const {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

// The result is the app's key, which may be another process's number: look the app up by it, not
// by `process`. The window itself is not added to the app here. Zero, an unknown process, is
// tracked as nothing.
ProcessID X11Apps::trackAppOf(ProcessID process, const X11WindowIdentity& identity) {
    if (process == 0) return 0;
    // Settled first, so a known process costs no reads of /proc and no matching against desktop
    // entries.
    for (const auto& [pid, app] : apps_) {
        if (app.processes.contains(process)) return pid;
    }
    X11TrackedApp app;
    app.pid = process;
    app.processes.insert(process);
    app.entry = matchRunningApplication(applicationIndex_.applications(), identity.instanceName, identity.className,
                                        processExecutableNames(process));
    app.name = app.entry ? app.entry->name : unlistedProcessName(process, identity);
    if (app.entry) {
        app.bundleIdentifier = app.entry->desktopID;
    } else if (app.name != std::string("pid-") + std::to_string(process)) {
        if (auto identifier = windowClassAppIdentifier(app.name); !identifier.empty()) app.bundleIdentifier = std::move(identifier);
    }
    // The program itself keeps an empty key, so it is never merged with another process of the
    // same entry. The prefix keeps an entry's id and a class identifier that read the same apart.
    if (process != ownProcess_ && app.bundleIdentifier) {
        app.groupKey = (app.entry ? "entry:" : "class:") + *app.bundleIdentifier;
    }
    // Another process of an app that runs already: its windows are that app's.
    for (auto& [pid, running] : apps_) {
        if (app.groupKey.empty() || running.groupKey != app.groupKey) continue;
        running.processes.insert(process);
        return pid;
    }
    // Say app 500 has processes 500 and 620, and 500 loses its windows: the set shrinks to 620 but
    // the key stays 500. A new process 500 is then missed by the first loop, and emplacing it
    // would insert nothing, as the key is taken.
    if (auto* stale = findApp(process)) {
        // The process number once led an app whose other processes still show windows: the number
        // was given again, so the newcomer is taken into that app rather than named twice.
        stale->processes.insert(process);
        return process;
    }
    // Numbered only once it is certain to be a new app, so processes merged above use up no
    // number.
    app.launchSequence = nextLaunchSequence_++;
    apps_.emplace(process, std::move(app));
    return process;
}

// Judged by the window table as it stands, where a window no longer listed keeps no process. The
// app stays in `apps_` even when its last process goes; removing it is left to erase.
void X11Apps::dropProcessesWithoutWindows(ProcessID appPID) {
    auto* app = findApp(appPID);
    if (!app) return;
    std::erase_if(app->processes, [this, app](ProcessID process) {
        return std::ranges::none_of(app->windows, [&](xcb_window_t window) {
            const auto* tracked = findWindow(window);
            return tracked && tracked->process == process;
        });
    });
}

// The program's own policy is answered before the lookup, so it holds even while the program has
// no tracked window.
ActivationPolicy X11Apps::activationPolicyOf(ProcessID pid) const {
    if (pid == ownProcess_) return ownPolicy_;
    const auto* app = findApp(pid);
    return app ? activationPolicyOf(*app) : ActivationPolicy::accessory;
}

ActivationPolicy X11Apps::activationPolicyOf(const X11TrackedApp& app) const {
    if (app.pid == ownProcess_) return ownPolicy_;
    // An app shows up for switching through an ordinary window that does not ask to stay off task
    // lists; one with only panels, docks or desktop windows is an accessory.
    for (const auto number : app.windows) {
        const auto* window = findWindow(number);
        if (!window || window->skipTaskbar) continue;
        if (window->kind == X11WindowKind::normal || window->kind == X11WindowKind::dialog) return ActivationPolicy::regular;
    }
    return ActivationPolicy::accessory;
}

// This is the window's `identity.pid`, not its `process`; stateOf compares it with the app's key
// to tell the active app.
std::optional<ProcessID> X11Apps::frontmostApp() const {
    const auto found = windows_.find(activeWindow_);
    if (found == windows_.end() || found->second.identity.pid == 0) return std::nullopt;
    return found->second.identity.pid;
}

std::optional<RunningApplication> X11Apps::runningApplicationRecord(ProcessID pid) const {
    const auto* app = findApp(pid);
    if (!app) return std::nullopt;
    RunningApplication record;
    record.processIdentifier = pid;
    record.localizedName = app->name;
    record.bundleIdentifier = app->bundleIdentifier;
    if (app->entry) {
        record.bundleURL = app->entry->location;
        if (app->entry->icon) record.icon = "xdg-icon:" + *app->entry->icon;
    }
    const auto state = stateOf(*app, frontmostApp());
    record.activationPolicy = state.activationPolicy;
    record.isActive = state.isActive;
    record.isHidden = state.isHidden;
    return record;
}

// The frontmost app is passed in so that a pass over all apps looks it up once. When there is
// none, no app compares equal and none is active.
X11AppState X11Apps::stateOf(const X11TrackedApp& app, std::optional<ProcessID> frontmost) const {
    return {.pid = app.pid,
            .launchSequence = app.launchSequence,
            .activationPolicy = activationPolicyOf(app),
            .isActive = frontmost == app.pid,
            .isHidden = isHidden(app)};
}

bool X11Apps::isHidden(const X11TrackedApp& app) const {
    // The empty check is needed because all_of holds for an empty list: an app that had nothing
    // hidden would read as hidden. A listed window missing from the table also makes the app read
    // as not hidden.
    return !app.hiddenWindows.empty() && std::ranges::all_of(app.hiddenWindows, [this](xcb_window_t window) {
        const auto* found = findWindow(window);
        return found && found->hidden;
    });
}

void X11Apps::appStates(std::vector<X11AppState>& states) const {
    const auto frontmost = frontmostApp();
    states.clear();
    states.reserve(apps_.size());
    // The map runs by ascending process number, which gives the order the journal takes without
    // sorting.
    for (const auto& [pid, app] : apps_) states.push_back(stateOf(app, frontmost));
}

std::vector<ProcessID> X11Apps::appsInLaunchOrder() const {
    std::vector<const X11TrackedApp*> apps;
    for (const auto& [pid, app] : apps_) apps.push_back(&app);
    // The map's order says nothing of launches, since process numbers wrap and are reused; the
    // sequence does.
    std::ranges::sort(apps, {}, &X11TrackedApp::launchSequence);
    std::vector<ProcessID> pids;
    for (const auto* app : apps) pids.push_back(app->pid);
    return pids;
}

}  // namespace torvane::os
