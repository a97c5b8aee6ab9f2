/*
 * Carries out workspace requests on the simulated desktop and logs what was asked and refused as
 * events in its records. Queries and activation requests are answered on the spot. Opening an app,
 * or URLs with an app, has two halves: refusal and bundle lookup happen during the call, while
 * launching, opening windows and the completion wait in the deferred work. Notifications go
 * through the same deferred work and then to the signal for their name. Queued work holds a plain
 * pointer to the workspace, which must therefore outlive it.
 */
#include "OS/Simulated/SimulatedWorkspace.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "OS/Simulated/SimulatedActivation.hpp"
#include "OS/Simulated/SimulatedApplicationFolders.hpp"
#include "OS/Simulated/SimulatedDeferredWork.hpp"
#include "OS/Simulated/SimulatedDesktopRecords.hpp"
#include "OS/Simulated/SimulatedLaunches.hpp"

namespace torvane::os {

namespace {

WorkspaceError missingApplication(const std::filesystem::path& location) {
    return WorkspaceError{"NSCocoaErrorDomain", 260,
                          fmt::format("The application at \"{}\" cannot be found.", location.generic_string())};
}

// Gives, for example, "plain allWindows=false", so a refused and a granted request can be told
// apart by route in the log.
std::string activationDetail(std::string_view path, ActivationOptions options) {
    return fmt::format("{} allWindows={}", path, options.allWindows ? "true" : "false");
}

}  // namespace

std::vector<RunningApplication> SimulatedWorkspace::runningApplications() {
    std::vector<RunningApplication> result;
    for (const auto& app : records_.apps()) result.push_back(records_.runningApplicationRecord(app));
    return result;
}

std::optional<RunningApplication> SimulatedWorkspace::frontmostApplication() {
    const auto frontmost = records_.frontmost();
    if (!frontmost) return std::nullopt;
    return runningApplication(*frontmost);
}

std::optional<RunningApplication> SimulatedWorkspace::runningApplication(ProcessID pid) {
    const auto* app = records_.findApp(pid);
    if (!app) return std::nullopt;
    return records_.runningApplicationRecord(*app);
}

RunningApplicationChanges SimulatedWorkspace::runningApplicationChangesSince(std::uint64_t count) {
    return records_.appChangesSince(count);
}

// Succeeds for an app that is already visible, but logs an event just when the hidden flag really
// changes. An unknown or terminated app gives false.
bool SimulatedWorkspace::unhide(ProcessID pid) {
    auto* app = records_.findApp(pid);
    if (!app || app->state.terminated) return false;
    if (app->state.hidden) {
        app->state.hidden = false;
        records_.record(DesktopEventKind::unhidden, pid);
    }
    return true;
}

void SimulatedWorkspace::yieldActivation(ProcessID toPid) { records_.record(DesktopEventKind::yieldedActivation, toPid); }

// An unknown process fails without an event. Otherwise the log gets either a refusal, which ends
// the call, or a request, entered before bringForward so that it comes ahead of what the
// activation itself records. The process manager refusal flag is not consulted here.
bool SimulatedWorkspace::requestActivation(ProcessID pid, ActivationOptions options, bool cooperative) {
    auto* app = records_.findApp(pid);
    if (!app) return false;
    const auto detail = activationDetail(cooperative ? "cooperative" : "plain", options);
    const bool refuses = cooperative ? app->refusesCooperativeActivation : app->refusesPlainActivation;
    if (refuses) {
        records_.record(DesktopEventKind::activationRefused, pid, std::nullopt, detail);
        return false;
    }
    records_.record(DesktopEventKind::activationRequested, pid, std::nullopt, detail);
    return activation_.bringForward(pid, options.allWindows, std::nullopt);
}

bool SimulatedWorkspace::activateFromCurrentApplication(ProcessID pid, ActivationOptions options) {
    return requestActivation(pid, options, true);
}

bool SimulatedWorkspace::activate(ProcessID pid, ActivationOptions options) {
    return requestActivation(pid, options, false);
}

// Searches twice, so an exact identifier anywhere beats a program name found earlier. Asked for
// "Firefox", the second pass finds a bundle whose executable is "firefox". Bundles without a
// location are passed over both times.
std::optional<std::filesystem::path> SimulatedWorkspace::urlForApplication(std::string_view bundleIdentifier) {
    const auto bundles = applicationFolders_.bundles();
    for (const auto& bundle : bundles) {
        if (bundle.bundleIdentifier == bundleIdentifier && bundle.location) return std::filesystem::path(*bundle.location);
    }
    // As a Linux desktop finds an app by its program too, named without regard to case.
    const auto namesIt = [&](const std::string& program) {
        // The parameters are unsigned because std::tolower is undefined for negative values other
        // than EOF, which a plain char may hold for bytes outside ASCII.
        return std::ranges::equal(program, bundleIdentifier, [](unsigned char a, unsigned char b) {
            return std::tolower(a) == std::tolower(b);
        });
    };
    for (const auto& bundle : bundles) {
        const auto executable = bundle.info.find(std::string(BundleInfoKey::executable));
        if (bundle.location && executable != bundle.info.end() && executable->is_string() &&
            namesIt(executable->get<std::string>())) {
            return std::filesystem::path(*bundle.location);
        }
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
    if (const auto bundle = applicationFolders_.bundle(location); bundle && bundle->icon) return *bundle->icon;
    return "icon:" + normalizedPathText(location);
}

// The delay is read when the work is handed in, so changing it afterwards does not move work
// already queued. With no delay the work is still posted rather than called here.
void SimulatedWorkspace::later(std::function<void()> work) {
    if (launches_.launchDelay() > Duration::zero()) {
        later_.after(launches_.launchDelay(), std::move(work));
    } else {
        later_.post(std::move(work));
    }
}

void SimulatedWorkspace::openApplication(const std::filesystem::path& location, const OpenConfiguration& configuration,
                                         OpenApplicationCompletion completion) {
    const auto path = normalizedPathText(location);
    records_.record(DesktopEventKind::launchRequested, 0, std::nullopt, path);
    // Both answers are fixed at the time of the call, and a refusal takes precedence over a
    // missing bundle. A failed launch leaves launchRequested followed by launchFailed in the log.
    const auto refusal = launches_.launchRefusal(path);
    const auto bundle = applicationFolders_.bundle(location);
    if (refusal || !bundle) {
        const auto error = refusal ? *refusal : missingApplication(location);
        records_.record(DesktopEventKind::launchFailed, 0, std::nullopt, path);
        later([completion = std::move(completion), error] { completion(std::nullopt, error); });
        return;
    }
    // Values are captured by copy, since the caller's references may be gone when this runs. The
    // search for a running app waits until now, so the second of two queued opens can find the app
    // that the first one launched.
    later([this, path, bundle = *bundle, activates = configuration.activates, completion = std::move(completion)] {
        ProcessID pid = 0;
        // Zero stands for no running app. The loop does not stop at a match, so among several live
        // instances at the path the last in the records is used.
        for (const auto& app : records_.apps()) {
            if (app.state.location && normalizedPathText(*app.state.location) == path && !app.state.terminated) pid = app.pid;
        }
        if (pid != 0) {
            records_.record(DesktopEventKind::applicationOpened, pid, std::nullopt, path);
            if (activates) activation_.bringForward(pid, false, std::nullopt);
            // Like a real app asked to reopen, one that shows no window opens one.
            launches_.openWindowOnReopen(pid, bundle);
        } else {
            pid = launches_.launch(bundle, activates);
        }
        // The record is taken last so that it shows the app after activation and window opening.
        completion(records_.runningApplicationRecord(records_.app(pid)), std::nullopt);
    });
}

void SimulatedWorkspace::openURLs(const std::vector<std::string>& urls, const std::filesystem::path& applicationLocation,
                                  const OpenConfiguration& configuration, OpenCompletion completion) {
    const auto path = normalizedPathText(applicationLocation);
    std::string list;
    for (const auto& url : urls) list += (list.empty() ? "" : ", ") + url;
    records_.record(DesktopEventKind::urlsOpened, 0, std::nullopt, fmt::format("{} with {}", list, path));
    const auto refusal = launches_.openRefusal(path);
    const auto bundle = applicationFolders_.bundle(applicationLocation);
    if (refusal || !bundle) {
        const auto error = refusal ? *refusal : missingApplication(applicationLocation);
        records_.record(DesktopEventKind::openFailed, 0, std::nullopt, path);
        later([completion = std::move(completion), error] { completion(error); });
        return;
    }
    later([this, path, urls, bundle = *bundle, activates = configuration.activates, completion = std::move(completion)] {
        ProcessID pid = 0;
        for (const auto& app : records_.apps()) {
            if (app.state.location && normalizedPathText(*app.state.location) == path && !app.state.terminated) pid = app.pid;
        }
        // Launched without activating, because bringForward below also passes on the last document
        // window. Three URLs open three windows and the third is passed; with no URLs the app
        // still starts and no window is named.
        if (pid == 0) pid = launches_.launch(bundle, false);
        std::optional<WindowID> last;
        for (const auto& url : urls) last = launches_.openDocumentWindow(pid, url);
        if (activates) activation_.bringForward(pid, false, last);
        completion(std::nullopt);
    });
}

bool SimulatedWorkspace::openURL(std::string_view url) {
    if (launches_.refusesURL(url)) {
        records_.record(DesktopEventKind::openFailed, 0, std::nullopt, std::string(url));
        return false;
    }
    records_.record(DesktopEventKind::urlOpened, 0, std::nullopt, std::string(url));
    return true;
}

// The name's numeric value indexes an array of six signals, so a value of 6 or more makes at()
// throw std::out_of_range. Adding a name beyond that needs a larger array.
Subscription SimulatedWorkspace::observe(WorkspaceNotificationName name,
                                         std::function<void(const WorkspaceNotification&)> handler) {
    return signals_.at(static_cast<std::size_t>(name)).subscribe(std::move(handler));
}

// The app's record travels inside the notification, so handlers see it as it was when notify was
// called, even if the app has changed by delivery.
void SimulatedWorkspace::notify(WorkspaceNotificationName name, std::optional<RunningApplication> application) {
    later_.post([this, notification = WorkspaceNotification{name, std::move(application)}] { deliver(notification); });
}

void SimulatedWorkspace::refuseActivation(ProcessID pid, ActivationPath path, bool refuse) {
    auto& app = records_.app(pid);
    switch (path) {
    case ActivationPath::cooperative:
        app.refusesCooperativeActivation = refuse;
        break;
    case ActivationPath::processManager:
        app.refusesProcessManagerActivation = refuse;
        break;
    case ActivationPath::plain:
        app.refusesPlainActivation = refuse;
        break;
    }
}

void SimulatedWorkspace::deliver(const WorkspaceNotification& notification) {
    signals_.at(static_cast<std::size_t>(notification.name)).emit(notification);
}

}  // namespace torvane::os
