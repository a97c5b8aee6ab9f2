/*
 * Joins the parts of the simulated desktop, fills them from a description, writes their state back
 * as one, and offers the changes a test can drive. The records hold the displays, apps and windows
 * the other parts work on, and most parts get a reference to them. Seeding runs in a fixed order:
 * settings and folders, displays, apps, and then the frontmost app and the pointer, which depend
 * on those. Later changes go through the records or the activation part, and the workspace tells
 * observers.
 */
#include "OS/Simulated/SimulatedDesktop.hpp"

#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "OS/Simulated/DesktopDescriptionValidation.hpp"

namespace torvane::os {

// workspace_ and activation_ each take a reference to the other, so one of them is bound before
// its target is constructed. Their constructors may store such a reference but must not call
// through it.
SimulatedDesktop::SimulatedDesktop(Clock& clock, MainExecutor& executor)
    : later_(clock, executor),
      frames_(clock, records_),
      permissions_(records_),
      bundleReader_(applicationFolders_),
      workspace_(records_, activation_, launches_, applicationFolders_, later_),
      accessibility_(records_, frames_, activation_, permissions_, later_),
      activation_(records_, workspace_, accessibility_),
      launches_(records_, activation_, frames_, workspace_, later_),
      windowServer_(records_, frames_),
      screens_(records_, frames_, later_),
      privateWindowServer_(records_, activation_, accessibility_, permissions_, processInput_),
      keyboard_(clock, executor, [this] { return permissions_.isInputMonitoringGranted(); }) {
    // A desktop that is never seeded thus has the home and application directories of a default
    // description.
    applicationFolders_.setHomeDirectory(DesktopDescription{}.homeDirectory);
    std::vector<std::filesystem::path> directories;
    for (const auto& directory : DesktopDescription{}.applicationDirectories) directories.emplace_back(directory);
    applicationFolders_.setApplicationDirectories(std::move(directories));
    // The hooks ask for the present state at each call, so a permission or frontmost app changed
    // later takes effect without setting them again.
    keyboard_.setAccessibilityTrustCheck([this] { return permissions_.isAccessibilityTrusted(); });
    // The first test is needed because two empty optionals compare equal: with no own process and
    // no frontmost app, the program would otherwise count as frontmost.
    keyboard_.setOwnProcessFrontmost([this] { return ownProcess_ && records_.frontmost() == ownProcess_; });
    keyboard_.setFrontmostDeliveryHook([this](const KeyEvent& event) {
        // A typed key goes to the app in front at that moment; with none in front it reaches no
        // process.
        if (const auto frontmost = records_.frontmost()) {
            processInput_.deliver(*frontmost, ProcessInput{ProcessInput::Source::typed, event, {}});
        }
    });
    // A key posted to a process goes to that process, whichever app is in front.
    keyboard_.setProcessDeliveryHook([this](ProcessID pid, const KeyEvent& event) {
        processInput_.deliver(pid, ProcessInput{ProcessInput::Source::postedKeyEvent, event, {}});
    });
    keyboard_.setPointerLocator([this] {
        const Point pointer = screens_.pointer();
        // The vertical axis is flipped for the keyboard side: with a primary height of 900, y 100
        // becomes 800. The window lookup takes the unflipped point, and 0 stands for no window.
        return PointerPosition{Point{pointer.x, records_.primaryHeight() - pointer.y},
                               windowServer_.windowNumberAt(pointer).value_or(0)};
    });
}

SimulatedDesktop::SimulatedDesktop(Clock& clock, MainExecutor& executor, const DesktopDescription& description)
    : SimulatedDesktop(clock, executor) {
    // The delegated constructor has finished by now, so the object counts as constructed and its
    // destructor runs if seeding throws.
    seed(description);
}

SimulatedDesktop::~SimulatedDesktop() = default;

// Seeding -----------------------------------------------------------------------------------------

void SimulatedDesktop::seed(const DesktopDescription& description) {
    // Done before any part is changed, so a description refused here leaves the desktop as it was.
    validateDesktopDescription(description);
    permissions_.setAccessibilityTrusted(description.accessibilityTrusted);
    permissions_.setInputMonitoringGranted(description.inputMonitoringGranted);
    activation_.setSwitchesSpaceOnActivation(description.switchesSpaceOnActivation);
    powerSources_.setInternalBattery(description.internalBattery);
    applicationFolders_.setHomeDirectory(description.homeDirectory);
    std::vector<std::filesystem::path> directories;
    for (const auto& directory : description.applicationDirectories) directories.emplace_back(directory);
    applicationFolders_.setApplicationDirectories(std::move(directories));
    for (const auto& folder : description.folders) applicationFolders_.addFolder(folder);

    // Displays that were there from the start were never "added" for anyone watching.
    for (std::size_t i = 0; i < description.displays.size(); ++i) {
        try {
            screens_.addDisplay(description.displays[i], false);
        } catch (const DesktopDescriptionError& error) {
            // Reported again with the entry's place in front, such as "displays[1]: ", as
            // addDisplay does not know the index.
            failDescription(fmt::format("displays[{}]: {}", i, error.detail()));
        }
    }
    // Runs parallel to description.apps: an app that is installed but not running adds a 0, so an
    // index into the description also fits this list.
    std::vector<ProcessID> pids;
    for (std::size_t i = 0; i < description.apps.size(); ++i) {
        try {
            pids.push_back(addApp(description.apps[i]));
        } catch (const DesktopDescriptionError& error) {
            failDescription(fmt::format("apps[{}]: {}", i, error.detail()));
        }
    }

    if (description.ownApplication) ownProcess_ = pids[*findFrontmostApp(description, *description.ownApplication)];

    std::optional<ProcessID> front;
    if (description.frontmost) {
        front = pids[*findFrontmostApp(description, *description.frontmost)];
    } else {
        // With no frontmost app named, the first regular app that is neither hidden nor terminated
        // takes the front; if there is none, the desktop starts without one.
        for (const auto& app : records_.apps()) {
            if (app.state.policy == ActivationPolicy::regular && !app.state.hidden && !app.state.terminated) {
                front = app.pid;
                break;
            }
        }
    }
    if (front) {
        // Set on the records and not through activation_, which would journal and notify the
        // starting state as a change.
        records_.setFrontmostProcess(front);
        records_.changes().everyAppRecordChanged();
        // The frontmost app's windows stand in front of all others.
        records_.stackInFront(*front);
        const auto& app = records_.app(*front);
        if (app.focusedWindow) {
            // The active display follows the front app's focused window; without such a window, or
            // with one on no display, it stays as it was.
            if (const auto* display = records_.displayOfWindow(records_.window(*app.focusedWindow))) {
                records_.setActiveDisplay(display->id);
            }
        }
    }
    // The same flip as for the keyboard's pointer, in the other direction. It needs the primary
    // display's height and so comes after the displays.
    if (description.pointer) screens_.movePointer(Point{description.pointer->x, records_.primaryHeight() - description.pointer->y});
}

ProcessID SimulatedDesktop::addApp(const AppDescription& wanted) {
    if (wanted.location) {
        // The installed copy is stripped of all that belongs to a process, so that once the app
        // has gone, description() can list it as installed but not running.
        AppDescription bundle = wanted;
        bundle.running = false;
        bundle.pid.reset();
        bundle.hidden = false;
        bundle.terminated = false;
        bundle.windows.clear();
        applicationFolders_.installBundle(bundle);
    }
    // 0 stands for no process.
    if (!wanted.running) return 0;
    return records_.addApp(wanted);
}

DesktopDescription SimulatedDesktop::description() const {
    DesktopDescription description;
    for (const auto& display : records_.displays()) {
        description.displays.push_back(
            DisplayDescription{display.id, display.uuid, display.bounds, display.visibleBounds, display.spaces,
                        display.currentSpace, display.builtIn});
    }
    // Gathers where the running apps are installed, so that the loop over the bundles below does
    // not list them a second time.
    std::set<std::string> runningLocations;
    for (const auto& app : records_.apps()) {
        AppDescription wanted = app.state;
        wanted.running = true;
        wanted.pid = app.pid;
        for (const auto number : records_.appZOrder(app.pid)) {
            const auto& window = records_.window(number);
            WindowDescription item = window.state;
            // The frame is asked of frames_ and not taken from the stored state. Focused and main
            // are kept on the app, so each window's flags are worked out here.
            item.frame = frames_.currentFrame(window);
            item.focused = app.focusedWindow == number;
            item.main = app.mainWindow == number;
            wanted.windows.push_back(std::move(item));
        }
        if (wanted.location) runningLocations.insert(*wanted.location);
        description.apps.push_back(std::move(wanted));
    }
    for (const auto& bundle : applicationFolders_.bundles()) {
        if (bundle.location && !runningLocations.contains(*bundle.location)) description.apps.push_back(bundle);
    }
    if (const auto frontmost = records_.frontmost()) description.frontmost = std::to_string(*frontmost);
    // ownProcess_ is not cleared when that app terminates, so it is named only while the records
    // still have it.
    if (ownProcess_ && records_.findApp(*ownProcess_)) description.ownApplication = std::to_string(*ownProcess_);
    description.pointer = Point{screens_.pointer().x, records_.primaryHeight() - screens_.pointer().y};
    description.accessibilityTrusted = permissions_.accessibilityTrusted();
    description.inputMonitoringGranted = permissions_.inputMonitoringGranted();
    description.homeDirectory = applicationFolders_.homeDirectory().generic_string();
    // A new description starts with default directories; without clearing, the current ones would
    // be added behind them.
    description.applicationDirectories.clear();
    for (const auto& directory : applicationFolders_.applicationDirectories()) {
        description.applicationDirectories.push_back(directory.generic_string());
    }
    description.folders = applicationFolders_.folders();
    description.switchesSpaceOnActivation = activation_.switchesSpaceOnActivation();
    description.internalBattery = hasInternalBattery(powerSources_.powerSources());
    return description;
}

// Driving -----------------------------------------------------------------------------------------

void SimulatedDesktop::terminateApp(ProcessID pid) {
    auto& app = records_.app(pid);
    app.state.terminated = true;
    // Built after the flag is set, so that it shows the app as terminated, and before eraseApp,
    // after which `app` must not be used.
    auto finalRecord = records_.runningApplicationRecord(app);
    records_.record(DesktopEventKind::terminated, pid);
    records_.eraseApp(pid);
    accessibility_.forgetApp(pid);
    processInput_.forget(pid);
    keyboard_.forgetProcess(pid);
    // Only an app that was in front needs a successor. It is already erased here, so its windows
    // are out of the records when the next owner is sought.
    if (records_.frontmost() == pid) {
        // The owner of the frontmost window still on screen takes over, as on the real desktop.
        records_.setFrontmostProcess(std::nullopt);
        activation_.activateNextApp(pid);
    }
    // Sent last, so the records no longer hold the app and any successor has been chosen; the
    // record made earlier stands in for it.
    workspace_.notify(WorkspaceNotificationName::didTerminateApplication, std::move(finalRecord));
}

void SimulatedDesktop::setWindowMinimized(WindowID number, bool minimized) {
    activation_.setMinimized(records_.window(number), minimized);
}

void SimulatedDesktop::setWindowTitle(WindowID number, std::optional<std::string> title) {
    auto& window = records_.window(number);
    window.state.title = std::move(title);
    // The title shows in several places, each with its own count: this window's listing, the
    // window list and the owner's windows. A reader relying on a count left out here would keep
    // the old title.
    ++window.listedVersion;
    records_.changes().windowListChanged();
    records_.changes().ownerWindowsChanged(window.owner);
}

// Waking concerns the whole system, so the notification carries no app.
void SimulatedDesktop::wake() { workspace_.notify(WorkspaceNotificationName::didWake, std::nullopt); }

void SimulatedDesktop::sessionBecameActive() {
    workspace_.notify(WorkspaceNotificationName::sessionDidBecomeActive, std::nullopt);
}

// Passes any name and app on as given, without checking them against the records or changing an
// app here.
void SimulatedDesktop::postWorkspaceNotification(WorkspaceNotificationName name,
                                                 std::optional<RunningApplication> application) {
    workspace_.notify(name, std::move(application));
}

void SimulatedDesktop::setActivationPolicy(ProcessID pid, ActivationPolicy policy) {
    records_.app(pid).state.policy = policy;
    // The journal entry carries the policy in its raw text form.
    records_.record(DesktopEventKind::activationPolicyChanged, pid, std::nullopt, std::string(rawValue(policy)));
}

}  // namespace torvane::os
