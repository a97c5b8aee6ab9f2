#include "OS/Simulated/SimulatedWorkspace.hpp"

#include <fmt/format.h>

#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

namespace {

WorkspaceError missingApplication(const std::filesystem::path& location) {
    return WorkspaceError{"NSCocoaErrorDomain", 260,
                          fmt::format("The application at \"{}\" cannot be found.", location.generic_string())};
}

std::string activationDetail(std::string_view path, ActivationOptions options) {
    return fmt::format("{} allWindows={}", path, options.allWindows ? "true" : "false");
}

}  // namespace

std::vector<RunningApplication> SimulatedWorkspace::runningApplications() {
    std::vector<RunningApplication> result;
    for (const auto& app : desktop_.apps_) result.push_back(desktop_.runningApplicationRecord(app));
    return result;
}

std::optional<RunningApplication> SimulatedWorkspace::frontmostApplication() {
    if (!desktop_.frontmost_) return std::nullopt;
    return runningApplication(*desktop_.frontmost_);
}

std::optional<RunningApplication> SimulatedWorkspace::runningApplication(ProcessID pid) {
    const auto* app = desktop_.findApp(pid);
    if (!app) return std::nullopt;
    return desktop_.runningApplicationRecord(*app);
}

RunningApplicationChanges SimulatedWorkspace::runningApplicationChangesSince(std::uint64_t count) {
    return desktop_.appChangesSince(count);
}

bool SimulatedWorkspace::unhide(ProcessID pid) {
    auto* app = desktop_.findApp(pid);
    if (!app || app->state.terminated) return false;
    if (app->state.hidden) {
        app->state.hidden = false;
        desktop_.record(DesktopEventKind::unhidden, pid);
    }
    return true;
}

void SimulatedWorkspace::yieldActivation(ProcessID toPid) { desktop_.record(DesktopEventKind::yieldedActivation, toPid); }

bool SimulatedWorkspace::requestActivation(ProcessID pid, ActivationOptions options, bool cooperative) {
    auto* app = desktop_.findApp(pid);
    if (!app) return false;
    const auto detail = activationDetail(cooperative ? "cooperative" : "plain", options);
    const bool refuses = cooperative ? app->refusesCooperativeActivation : app->refusesPlainActivation;
    if (refuses) {
        desktop_.record(DesktopEventKind::activationRefused, pid, std::nullopt, detail);
        return false;
    }
    desktop_.record(DesktopEventKind::activationRequested, pid, std::nullopt, detail);
    return desktop_.bringForward(pid, options.allWindows, std::nullopt);
}

bool SimulatedWorkspace::activateFromCurrentApplication(ProcessID pid, ActivationOptions options) {
    return requestActivation(pid, options, true);
}

bool SimulatedWorkspace::activate(ProcessID pid, ActivationOptions options) {
    return requestActivation(pid, options, false);
}

std::optional<std::filesystem::path> SimulatedWorkspace::urlForApplication(std::string_view bundleIdentifier) {
    for (const auto& bundle : desktop_.applicationFolders_.bundles()) {
        if (bundle.bundleIdentifier == bundleIdentifier && bundle.location) return std::filesystem::path(*bundle.location);
    }
    return std::nullopt;
}

std::optional<FileManagerApplication> SimulatedWorkspace::fileManager() {
    const std::lock_guard lock(fileManagerMutex_);
    return fileManager_;
}

void SimulatedWorkspace::setFileManager(std::optional<FileManagerApplication> fileManager) {
    const std::lock_guard lock(fileManagerMutex_);
    fileManager_ = std::move(fileManager);
}

std::string SimulatedWorkspace::iconForFile(const std::filesystem::path& location) {
    if (const auto bundle = desktop_.applicationFolders_.bundle(location); bundle && bundle->icon) return *bundle->icon;
    return "icon:" + normalizedPathText(location);
}

void SimulatedWorkspace::later(std::function<void()> work) {
    if (desktop_.launchDelay_ > Duration::zero()) {
        desktop_.clock_.scheduleAfter(desktop_.launchDelay_, [alive = std::weak_ptr<int>(desktop_.alive_),
                                                              work = std::move(work)] {
            if (alive.lock()) work();
        });
    } else {
        desktop_.postLater(std::move(work));
    }
}

void SimulatedWorkspace::openApplication(const std::filesystem::path& location, const OpenConfiguration& configuration,
                                         OpenApplicationCompletion completion) {
    const auto path = normalizedPathText(location);
    desktop_.record(DesktopEventKind::launchRequested, 0, std::nullopt, path);
    const auto refusal = desktop_.launchRefusals_.find(path);
    const auto bundle = desktop_.applicationFolders_.bundle(location);
    if (refusal != desktop_.launchRefusals_.end() || !bundle) {
        const auto error = refusal != desktop_.launchRefusals_.end() ? refusal->second : missingApplication(location);
        desktop_.record(DesktopEventKind::launchFailed, 0, std::nullopt, path);
        later([completion = std::move(completion), error] { completion(std::nullopt, error); });
        return;
    }
    later([this, path, bundle = *bundle, activates = configuration.activates, completion = std::move(completion)] {
        ProcessID pid = 0;
        for (const auto& app : desktop_.apps_) {
            if (app.state.location && normalizedPathText(*app.state.location) == path && !app.state.terminated) pid = app.pid;
        }
        if (pid != 0) {
            desktop_.record(DesktopEventKind::applicationOpened, pid, std::nullopt, path);
            if (activates) desktop_.bringForward(pid, false, std::nullopt);
            // Like a real app asked to reopen, one that shows no window opens one.
            desktop_.openWindowOnReopen(pid, bundle);
        } else {
            pid = desktop_.launch(bundle, activates);
        }
        completion(desktop_.runningApplicationRecord(desktop_.requireApp(pid)), std::nullopt);
    });
}

void SimulatedWorkspace::openURLs(const std::vector<std::string>& urls, const std::filesystem::path& applicationLocation,
                                  const OpenConfiguration& configuration, OpenCompletion completion) {
    const auto path = normalizedPathText(applicationLocation);
    std::string list;
    for (const auto& url : urls) list += (list.empty() ? "" : ", ") + url;
    desktop_.record(DesktopEventKind::urlsOpened, 0, std::nullopt, fmt::format("{} with {}", list, path));
    const auto refusal = desktop_.openRefusals_.find(path);
    const auto bundle = desktop_.applicationFolders_.bundle(applicationLocation);
    if (refusal != desktop_.openRefusals_.end() || !bundle) {
        const auto error = refusal != desktop_.openRefusals_.end() ? refusal->second : missingApplication(applicationLocation);
        desktop_.record(DesktopEventKind::openFailed, 0, std::nullopt, path);
        later([completion = std::move(completion), error] { completion(error); });
        return;
    }
    later([this, path, urls, bundle = *bundle, activates = configuration.activates, completion = std::move(completion)] {
        ProcessID pid = 0;
        for (const auto& app : desktop_.apps_) {
            if (app.state.location && normalizedPathText(*app.state.location) == path && !app.state.terminated) pid = app.pid;
        }
        if (pid == 0) pid = desktop_.launch(bundle, false);
        std::optional<WindowID> last;
        for (const auto& url : urls) last = desktop_.openDocumentWindow(pid, url);
        if (activates) desktop_.bringForward(pid, false, last);
        completion(std::nullopt);
    });
}

bool SimulatedWorkspace::openURL(std::string_view url) {
    for (const auto& prefix : desktop_.refusedURLPrefixes_) {
        if (url.starts_with(prefix)) {
            desktop_.record(DesktopEventKind::openFailed, 0, std::nullopt, std::string(url));
            return false;
        }
    }
    desktop_.record(DesktopEventKind::urlOpened, 0, std::nullopt, std::string(url));
    return true;
}

Subscription SimulatedWorkspace::observe(WorkspaceNotificationName name,
                                         std::function<void(const WorkspaceNotification&)> handler) {
    return signals_.at(static_cast<std::size_t>(name)).subscribe(std::move(handler));
}

void SimulatedWorkspace::deliver(const WorkspaceNotification& notification) {
    signals_.at(static_cast<std::size_t>(notification.name)).emit(notification);
}

}  // namespace torvane::os
