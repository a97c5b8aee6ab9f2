// How the simulated desktop's state changes: activation, focus, Spaces, frames and the
// notifications that report them.

#include <algorithm>

#include <fmt/format.h>

#include "OS/Simulated/SimulatedDesktop.hpp"
#include "Foundation/BoundedRecords.hpp"

namespace torvane::os {

// State rules -------------------------------------------------------------------------------------

bool SimulatedDesktop::isOnShownSpace(const SimulatedWindow& window) const {
    // A window on all Spaces has no single Space to compare, so it counts as shown as long as some
    // display can be found for it.
    if (window.state.allSpaces) return displayOfWindow(window) != nullptr;
    // A window with neither flag nor Space is shown nowhere. Returning here also keeps the
    // comparison below from dereferencing an empty optional.
    if (!window.state.space) return false;
    // A Space belongs to one display, so it is shown exactly when some display shows it. Asked for
    // every window on every read of the window list: no search through each display's Spaces.
    return std::ranges::any_of(displays_, [&](const SimulatedDisplay& display) { return display.currentSpace == *window.state.space; });
}

// Adds the owner's state to the Space check: a window of a hidden, terminated or unknown app is
// off screen even when its Space is shown. `removeApp` and `hideApp` use this to pick the app that
// takes over.
bool SimulatedDesktop::isOnScreen(const SimulatedWindow& window) const {
    const auto* app = findApp(window.owner);
    return app && !app->state.hidden && !app->state.terminated && !window.state.minimized && isOnShownSpace(window);
}

// Walks the app's windows front to back into two groups, then appends the minimized ones. With the
// order 7 (minimized), 5 (shown), 9 (on another Space), 3 (shown), the result is 5, 3, 7.
std::vector<WindowID> SimulatedDesktop::accessibilityWindowList(ProcessID pid) const {
    std::vector<WindowID> shown;
    std::vector<WindowID> minimized;
    for (const auto number : appZOrder(pid)) {
        const auto& window = windows_.at(number);
        // The desktop's own windows (picture, icons) are no windows of the app's interface.
        if (window.state.desktopElement) continue;
        // Tested before the Space, so a minimized window is listed even when the Space it was on
        // is not shown.
        if (window.state.minimized) {
            minimized.push_back(number);
        } else if (isOnShownSpace(window)) {
            shown.push_back(number);
        }
    }
    shown.insert(shown.end(), minimized.begin(), minimized.end());
    return shown;
}

// Works out what a reader sees without changing the window; `settle` is what makes it permanent. A
// frame saved for moving back wins, then a pending frame that is due, then the stored one. With a
// write at 1000 ms and a delay of 200 ms, a read at 1199 gives the old frame and one at 1200 the
// new.
Rect SimulatedDesktop::currentFrame(const SimulatedWindow& window) const {
    if (window.frameBeforeWrites) return *window.frameBeforeWrites;
    if (window.pendingFrame && clock_.now() >= window.pendingDue) return *window.pendingFrame;
    return window.state.frame;
}

void SimulatedDesktop::settle(SimulatedWindow& window) {
    // The app moves the window back before anyone sees where it was put.
    if (window.frameBeforeWrites) {
        const Rect back = *window.frameBeforeWrites;
        window.frameBeforeWrites.reset();
        // A pending frame has to go too, or it would land later and undo the move back.
        window.pendingFrame.reset();
        windowsWithPendingFrames_.erase(window.number);
        // One count is spent for a whole group of writes. With `movesBack` at 1, size, position
        // and size followed by one settle leave 0, and the next group stays where it was put.
        --window.state.movesBack;
        commitFrame(window, back);
        record(DesktopEventKind::windowMovedBack, window.owner, window.number,
               fmt::format("frame({:g}, {:g}, {:g}, {:g})", back.origin.x, back.origin.y, back.size.width,
                           back.size.height));
        return;
    }
    commitDuePendingFrame(window);
}

void SimulatedDesktop::commitDuePendingFrame(SimulatedWindow& window) {
    // The due moment itself counts as due, the same boundary `currentFrame` uses, so reading a
    // frame and committing it agree.
    if (!window.pendingFrame || clock_.now() < window.pendingDue) return;
    const Rect frame = *window.pendingFrame;
    window.pendingFrame.reset();
    windowsWithPendingFrames_.erase(window.number);
    commitFrame(window, frame);
}

void SimulatedDesktop::appRecordChanged(ProcessID pid) {
    // The count moves on even when no app has this pid, as for a Space change recorded with pid 0.
    // Raising it before stamping the app makes the stamp greater than a count handed out earlier.
    ++appsChangeCount_;
    if (auto* app = findApp(pid)) app->recordChanged = appsChangeCount_;
}

// The later of the app's own mark and the mark shared by all apps. An app without an entry of its
// own still answers with the shared one, so one write to that can move the answer for every app.
std::uint64_t SimulatedDesktop::windowChangeCount(ProcessID pid) const {
    const auto found = ownerWindowChanges_.find(pid);
    return std::max(found == ownerWindowChanges_.end() ? 0 : found->second, everyOwnerWindowsChangedAt_);
}

RunningApplicationChanges SimulatedDesktop::appChangesSince(std::uint64_t count) const {
    RunningApplicationChanges changes{appsChangeCount_, std::nullopt};
    // Leaving `apps` empty means the changed apps cannot be named and the caller has to read them
    // all. That differs from an engaged but empty list, which means nothing changed. With the
    // count at 12 and `appsChangedWhole_` at 8, asking since 7 or 13 gets no list, while asking
    // since 10 gets the apps stamped 11 or 12.
    if (count > appsChangeCount_ || count < appsChangedWhole_) return changes;
    changes.apps.emplace();
    for (const auto& app : apps_) {
        if (app.recordChanged > count) changes.apps->push_back(app.pid);
    }
    return changes;
}

// Builds a snapshot from the state at the moment of the call. Callers that post it must first set
// what it should report, such as `frontmost_` for `isActive` or the terminated flag.
RunningApplication SimulatedDesktop::runningApplicationRecord(const SimulatedApp& app) const {
    RunningApplication record;
    record.processIdentifier = app.pid;
    record.localizedName = app.state.name;
    record.bundleIdentifier = app.state.bundleIdentifier;
    if (app.state.location) record.bundleURL = std::filesystem::path(*app.state.location);
    record.activationPolicy = app.state.policy;
    record.isActive = frontmost_ == app.pid;
    record.isHidden = app.state.hidden;
    record.isTerminated = app.state.terminated;
    record.icon = app.state.icon;
    return record;
}

// Journal and notifications -----------------------------------------------------------------------

void SimulatedDesktop::record(DesktopEventKind kind, ProcessID pid, std::optional<WindowID> window, std::string detail) {
    // Every journaled change may show in the window list and in the app's running-app record.
    windowListChanged();
    appRecordChanged(pid);
    // These kinds change what a reader sees of the app's windows, so they move its window count
    // on. Activation, focus and Space changes fall through to the default and leave it alone.
    // Changes made without a journal record, such as a new title or frame, call
    // `ownerWindowsChanged` themselves.
    switch (kind) {
    case DesktopEventKind::launched:
    case DesktopEventKind::terminated:
    case DesktopEventKind::hidden:
    case DesktopEventKind::unhidden:
    case DesktopEventKind::windowMinimized:
    case DesktopEventKind::windowUnminimized:
    case DesktopEventKind::windowOpened:
    case DesktopEventKind::windowMovedBack:
        ownerWindowsChanged(pid);
        break;
    default:
        break;
    }
    appendBounded(journal_, DesktopEvent{kind, pid, window, std::move(detail)});
}

void SimulatedDesktop::postLater(std::function<void()> work) {
    // Queued work captures `this`, and the executor may run it after the desktop is gone. The weak
    // pointer expires with `alive_`, and the work is then dropped.
    executor_.post([alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
        if (alive.lock()) work();
    });
}

void SimulatedDesktop::notifyWorkspace(WorkspaceNotificationName name, std::optional<RunningApplication> application) {
    // The application record is stored in the notification now, so listeners get the state at the
    // time of the change, even if the app has since quit.
    postLater([this, notification = WorkspaceNotification{name, std::move(application)}] {
        workspace_.deliver(notification);
    });
}

void SimulatedDesktop::notifyAccessibility(ProcessID pid, std::string_view notification, const AXElement& element) {
    const auto applicationElement = AXElement::application(pid);
    for (const auto& [id, registration] : observers_) {
        // Registrations are matched on the application element, while the element passed to the
        // callback is the one the change concerns, such as the newly focused window.
        if (registration.pid != pid || !registration.notifications.contains({applicationElement, std::string(notification)})) {
            continue;
        }
        // The observer may be gone, or have dropped the notification, by the time this runs.
        // (`id = id`: clang before 16 cannot capture a structured binding by name.)
        postLater([this, id = id, element, name = std::string(notification)] {
            const auto found = observers_.find(id);
            if (found == observers_.end()) return;
            if (!found->second.notifications.contains({AXElement::application(found->second.pid), name})) return;
            // Called through a copy, because the callback may remove its own observer, which would
            // destroy the stored function while it runs.
            const auto callback = found->second.callback;
            callback(element, name);
        });
    }
}

void SimulatedDesktop::notifyScreensChanged() {
    postLater([this] { screens_.deliver(); });
}

// Activation and focus ----------------------------------------------------------------------------

bool SimulatedDesktop::bringForward(ProcessID pid, bool allWindows, std::optional<WindowID> preferred) {
    // Picks a target window, shows its Space, activates the app, then raises and focuses the
    // window. The order of choice is the preferred window on any Space, the main window if shown,
    // the frontmost shown window and, when activation may switch Spaces, the main window and then
    // the frontmost one on any Space. Minimized windows are never chosen, so an app may become
    // frontmost with no target and its focus unchanged.
    auto* app = findApp(pid);
    // Refused before anything changes, so a false result leaves no record and no notification.
    if (!app || app->state.terminated || app->state.policy == ActivationPolicy::prohibited) return false;
    if (app->state.hidden) {
        app->state.hidden = false;
        record(DesktopEventKind::unhidden, pid);
    }
    // Checks the owner as well, so a preferred window of another app is passed over and does not
    // pull that app's window forward.
    const auto usable = [&](std::optional<WindowID> number, bool mustBeShown) {
        const auto* window = number ? findWindow(*number) : nullptr;
        return window && window->owner == pid && !window->state.minimized && (!mustBeShown || isOnShownSpace(*window));
    };
    std::optional<WindowID> target;
    if (usable(preferred, false)) {
        target = preferred;
    } else if (usable(app->mainWindow, true)) {
        target = app->mainWindow;
    } else {
        for (const auto number : zOrder_) {
            if (usable(number, true)) {
                target = number;
                break;
            }
        }
        if (!target && switchesSpaceOnActivation_) {
            if (usable(app->mainWindow, false)) {
                target = app->mainWindow;
            } else {
                for (const auto number : zOrder_) {
                    if (usable(number, false)) {
                        target = number;
                        break;
                    }
                }
            }
        }
    }
    // The Space switches before the app becomes frontmost, so the journal shows `spaceChanged`
    // ahead of `activated`.
    if (target) showWindowSpace(windows_.at(*target));
    setFrontmost(pid);
    if (allWindows) {
        // Collects the app's windows first and the rest after them. For app A, the order A1, B1,
        // A2, B2 becomes A1, A2, B1, B2.
        std::vector<WindowID> ordered;
        for (const auto number : zOrder_) {
            if (windows_.at(number).owner == pid) ordered.push_back(number);
        }
        for (const auto number : zOrder_) {
            if (windows_.at(number).owner != pid) ordered.push_back(number);
        }
        // Each app's windows keep their order among themselves.
        zOrder_ = std::move(ordered);
        // Reported here because `raiseWindow` below returns early when the target is already in
        // front, and there may be no target at all.
        zOrderChanged();
    }
    if (target) {
        raiseWindow(*target);
        setFocusedWindow(*app, target);
        setMainWindow(*app, target);
        // The active display follows the focused window even when no Space had to switch.
        if (const auto* display = displayOfWindow(windows_.at(*target))) activeDisplay_ = display->id;
    }
    return true;
}

void SimulatedDesktop::setFrontmost(ProcessID pid) {
    // Activating the app that is already frontmost is silent: no journal record and no workspace
    // notification.
    if (frontmost_ == pid) return;
    // The app that was active is no longer.
    if (frontmost_) appRecordChanged(*frontmost_);
    // Set before the record is built below, so the notification describes the app as active.
    frontmost_ = pid;
    record(DesktopEventKind::activated, pid);
    notifyWorkspace(WorkspaceNotificationName::didActivateApplication, runningApplicationRecord(requireApp(pid)));
}

void SimulatedDesktop::setFocusedWindow(SimulatedApp& app, std::optional<WindowID> window) {
    // An unchanged focus posts nothing, so repeated activation does not flood observers. When the
    // focus becomes empty, the application element stands in for the missing window.
    if (app.focusedWindow == window) return;
    app.focusedWindow = window;
    record(DesktopEventKind::focusedWindowChanged, app.pid, window);
    notifyAccessibility(app.pid, AXNotification::focusedWindowChanged,
                        window ? windowElement(*window) : AXElement::application(app.pid));
}

// Kept apart from the focused window, since each can change without the other and each has its own
// notification.
void SimulatedDesktop::setMainWindow(SimulatedApp& app, std::optional<WindowID> window) {
    if (app.mainWindow == window) return;
    app.mainWindow = window;
    record(DesktopEventKind::mainWindowChanged, app.pid, window);
    notifyAccessibility(app.pid, AXNotification::mainWindowChanged,
                        window ? windowElement(*window) : AXElement::application(app.pid));
}

void SimulatedDesktop::raiseWindow(WindowID window) {
    const auto found = std::ranges::find(zOrder_, window);
    // Covers an unknown window as well as the front one. A window in front of all others is also
    // first in its own app's list, so neither list needs work.
    if (found == zOrder_.end() || found == zOrder_.begin()) return;
    // Only the windows in front of it move back, so raising a window near the front costs the
    // same on a desktop of any size.
    std::rotate(zOrder_.begin(), found, found + 1);
    // The per-app order must follow the overall one, since `accessibilityWindowList` reads it.
    // Rotating moves one entry to the front and keeps the rest in order: raising 9 in 5, 7, 9, 3
    // gives 9, 5, 7, 3.
    auto& ofApp = zOrderByApp_[windows_.at(window).owner];
    const auto inApp = std::ranges::find(ofApp, window);
    if (inApp != ofApp.end()) std::rotate(ofApp.begin(), inApp, inApp + 1);
    zOrderChanged();
}

// Picks the app's frontmost window that is shown and not minimized as successor, or none. Callers
// may run this while the lost window is still in the stacking order, which is why it is skipped by
// number.
void SimulatedDesktop::refocusAfterLoss(SimulatedApp& app, WindowID lost) {
    std::optional<WindowID> next;
    for (const auto number : zOrder_) {
        const auto& window = windows_.at(number);
        if (number != lost && window.owner == app.pid && !window.state.minimized && isOnShownSpace(window)) {
            next = number;
            break;
        }
    }
    // Focused and main window are handled separately, so one that pointed at another window keeps
    // it.
    if (app.focusedWindow == lost) setFocusedWindow(app, next);
    if (app.mainWindow == lost) setMainWindow(app, next);
}

// Spaces ------------------------------------------------------------------------------------------

void SimulatedDesktop::setCurrentSpace(SimulatedDisplay& display, SpaceID space) {
    // Set before the early return, so choosing the Space a display already shows still makes that
    // display the active one.
    activeDisplay_ = display.id;
    if (display.currentSpace == space) return;
    display.currentSpace = space;
    windowListChanged();
    // A Space change belongs to a display and not to an app, hence pid 0 and the display in the
    // detail text.
    record(DesktopEventKind::spaceChanged, 0, std::nullopt, fmt::format("display={} space={}", display.id, space));
    notifyWorkspace(WorkspaceNotificationName::activeSpaceDidChange, std::nullopt);
}

void SimulatedDesktop::showWindowSpace(const SimulatedWindow& window) {
    // Returning when the Space is already shown also keeps `setCurrentSpace` from making another
    // display active.
    if (window.state.allSpaces || !window.state.space || isOnShownSpace(window)) return;
    if (auto* display = displayOfSpace(*window.state.space)) setCurrentSpace(*display, *window.state.space);
}

// Windows -----------------------------------------------------------------------------------------

void SimulatedDesktop::setMinimized(SimulatedWindow& window, bool minimized) {
    if (window.state.minimized == minimized) return;
    auto& app = requireApp(window.owner);
    window.state.minimized = minimized;
    if (minimized) {
        record(DesktopEventKind::windowMinimized, app.pid, window.number);
        // The flag is already set here, so the search for a successor also sees this window as
        // minimized.
        refocusAfterLoss(app, window.number);
        return;
    }
    record(DesktopEventKind::windowUnminimized, app.pid, window.number);
    // A window comes back from the Dock onto the Space being shown on its display.
    if (!window.state.allSpaces && window.state.space) {
        // A window minimized on Space 3 comes back on Space 4 if its display now shows Space 4.
        if (const auto* display = displayOfSpace(*window.state.space)) window.state.space = display->currentSpace;
        // The record above marked the app before the Space was written, so the app is marked again
        // after the write.
        ownerWindowsChanged(app.pid);
    }
    raiseWindow(window.number);
    // A window restored in a background app only rises; focus and main window change just for the
    // frontmost app.
    if (frontmost_ == app.pid) {
        setFocusedWindow(app, window.number);
        setMainWindow(app, window.number);
    }
}

// Builds the new frame from the parts given, applies the size limits, then either commits it or
// leaves it pending for the settle delay. Even a committed frame stays hidden from `currentFrame`
// while a frame to move back to is saved.
void SimulatedDesktop::writeFrame(SimulatedWindow& window, std::optional<Point> origin, std::optional<Size> size) {
    // The writes of one frame (size, position, size) are moved back together, at the next read.
    commitDuePendingFrame(window);
    if (window.state.movesBack > 0 && !window.frameBeforeWrites) window.frameBeforeWrites = window.state.frame;
    // Starting from the pending frame lets partial writes add up. From (0, 0, 800, 600), a size of
    // 400 by 300 and then an origin of (50, 60) give (50, 60, 400, 300).
    Rect frame = window.pendingFrame.value_or(window.state.frame);
    if (origin) frame.origin = *origin;
    if (size) {
        Size clamped = *size;
        if (const auto& minimum = window.state.minimumSize) {
            clamped.width = std::max(clamped.width, minimum->width);
            clamped.height = std::max(clamped.height, minimum->height);
        }
        // Applied after the minimum, so the maximum wins if the two conflict: a minimum width of
        // 500 with a maximum of 400 gives 400.
        if (const auto& maximum = window.state.maximumSize) {
            clamped.width = std::min(clamped.width, maximum->width);
            clamped.height = std::min(clamped.height, maximum->height);
        }
        frame.size = clamped;
    }
    if (window.state.settleMilliseconds > 0) {
        window.pendingFrame = frame;
        // Each write restarts the delay. With a delay of 100 ms, writes at 0 and 80 ms take effect
        // together at 180 ms.
        window.pendingDue = clock_.now() + std::chrono::milliseconds(window.state.settleMilliseconds);
        windowsWithPendingFrames_.insert(window.number);
        return;
    }
    commitFrame(window, frame);
}

void SimulatedDesktop::commitFrame(SimulatedWindow& window, const Rect& frame) {
    window.state.frame = frame;
    // Marks this window's entry as changed, so a new window list does not take over the old entry.
    ++window.listedVersion;
    windowListChanged();
    ownerWindowsChanged(window.owner);
    if (window.state.allSpaces || !window.state.space) return;
    // A window moved onto another display joins the Space that display shows.
    const auto* target = displayAt(Point{frame.midX(), frame.midY()});
    const auto* current = displayOfSpace(*window.state.space);
    // The centre of the frame decides. With displays spanning x 0 to 1920 and 1920 to 3840, a
    // window at 1700 that is 800 wide has its centre at 2100 and joins the second. A centre on no
    // display, or still on the same one, leaves the Space as it is.
    if (target && target != current) window.state.space = target->currentSpace;
}

// Driving -----------------------------------------------------------------------------------------

void SimulatedDesktop::activateApp(ProcessID pid) { bringForward(requireApp(pid).pid, false, std::nullopt); }

void SimulatedDesktop::focusWindow(WindowID number) {
    auto& window = requireWindow(number);
    // Must come first: `bringForward` passes over minimized windows and would choose another one.
    if (window.state.minimized) setMinimized(window, false);
    bringForward(window.owner, false, number);
}

void SimulatedDesktop::closeWindow(WindowID number) {
    auto& app = requireApp(requireWindow(number).owner);
    // Focus moves on while the window still exists, because the search looks up every number in
    // the stacking order.
    refocusAfterLoss(app, number);
    std::erase(zOrder_, number);
    // The owner and element ID read through this reference are the keys for the other tables, so
    // the window itself is erased last.
    const auto& closed = windows_.at(number);
    std::erase(zOrderByApp_[closed.owner], number);
    windowsByElement_.erase(AXElement{closed.owner, closed.elementID});
    windowsWithPendingFrames_.erase(number);
    desktopElementWindows_.erase(number);
    ownerWindowsChanged(closed.owner);
    windows_.erase(number);
    zOrderChanged();
}

void SimulatedDesktop::terminateApp(ProcessID pid) {
    auto& app = requireApp(pid);
    app.state.terminated = true;
    // Taken after the flag is set and before `removeApp` destroys the app, so it reports a
    // terminated app with its name and bundle intact.
    auto finalRecord = runningApplicationRecord(app);
    record(DesktopEventKind::terminated, pid);
    removeApp(pid);
    // Queued after `removeApp`, so when another app takes over, its activation is posted ahead of
    // this termination.
    notifyWorkspace(WorkspaceNotificationName::didTerminateApplication, std::move(finalRecord));
}

void SimulatedDesktop::removeApp(ProcessID pid) {
    // This and the other erasures by window number look up the owner in `windows_`, so they have
    // to run before the windows themselves are erased; `at` would throw otherwise.
    std::erase_if(zOrder_, [&](WindowID number) { return windows_.at(number).owner == pid; });
    zOrderByApp_.erase(pid);
    std::erase_if(windowsByElement_, [&](const auto& item) { return item.first.pid == pid; });
    std::erase_if(windowsWithPendingFrames_, [&](WindowID number) { return windows_.at(number).owner == pid; });
    std::erase_if(desktopElementWindows_, [&](WindowID number) { return windows_.at(number).owner == pid; });
    std::erase_if(windows_, [&](const auto& item) { return item.second.owner == pid; });
    std::erase_if(apps_, [&](const auto& app) { return app.pid == pid; });
    reindexApps();
    // The removed app has no entry left to carry a stamp, so its departure cannot be reported as a
    // change of one app.
    everyAppRecordChanged();
    ownerWindowChanges_.erase(pid);
    // Follows the erase of the app's own count, so that `windowChangeCount` for the departed pid
    // moves on instead of falling back to an older shared mark.
    everyOwnerWindowsChanged();
    zOrderChanged();
    // Accessibility notifications already queued for these observers look them up by id when they
    // run, find nothing and stop.
    std::erase_if(observers_, [&](const auto& item) { return item.second.pid == pid; });
    // What reached the process goes with it: a long run launches and quits apps without end.
    {
        const std::lock_guard lock(processInputMutex_);
        processInput_.erase(pid);
    }
    keyboard_.forgetProcess(pid);
    if (frontmost_ != pid) return;
    // The owner of the frontmost window still on screen takes over, as on the real desktop.
    frontmost_.reset();
    // If no regular app has a window on screen, the loop ends with no frontmost app.
    for (const auto number : zOrder_) {
        const auto& window = windows_.at(number);
        const auto* owner = findApp(window.owner);
        if (owner && owner->state.policy == ActivationPolicy::regular && isOnScreen(window)) {
            bringForward(owner->pid, false, std::nullopt);
            return;
        }
    }
}

void SimulatedDesktop::hideApp(ProcessID pid) {
    auto& app = requireApp(pid);
    if (app.state.hidden) return;
    app.state.hidden = true;
    record(DesktopEventKind::hidden, pid);
    // Hiding a background app changes nothing about activation. When the frontmost app hides and
    // no other app qualifies below, it stays frontmost, unlike in `removeApp`.
    if (frontmost_ != pid) return;
    for (const auto number : zOrder_) {
        const auto& window = windows_.at(number);
        const auto* owner = findApp(window.owner);
        if (owner && owner->pid != pid && owner->state.policy == ActivationPolicy::regular && isOnScreen(window)) {
            bringForward(owner->pid, false, std::nullopt);
            return;
        }
    }
}

void SimulatedDesktop::switchSpace(DisplayID displayID, SpaceID space) {
    for (auto& display : displays_) {
        if (display.id != displayID) continue;
        // A display can show only Spaces of its own, and the check comes before any change, so a
        // failed call leaves the desktop as it was.
        if (std::ranges::find(display.spaces, space) == display.spaces.end()) {
            throw std::invalid_argument(fmt::format("Display {} has no Space {}.", displayID, space));
        }
        setCurrentSpace(display, space);
        return;
    }
    throw std::invalid_argument(fmt::format("The simulated desktop has no display {}.", displayID));
}

void SimulatedDesktop::moveWindowToSpace(WindowID number, SpaceID space) {
    auto& window = requireWindow(number);
    if (!displayOfSpace(space)) throw std::invalid_argument(fmt::format("The simulated desktop has no Space {}.", space));
    // Moving to one Space ends being on all Spaces, and the pinned display goes with it.
    window.state.allSpaces = false;
    window.state.display.reset();
    window.state.space = space;
    windowListChanged();
    ownerWindowsChanged(window.owner);
    auto& app = requireApp(window.owner);
    // A window sent to a Space that is not shown gives up focus, and the app's next shown window
    // takes it.
    if (!isOnShownSpace(window)) refocusAfterLoss(app, number);
}

void SimulatedDesktop::setWindowFrame(WindowID number, const Rect& frame) {
    auto& window = requireWindow(number);
    // Outstanding writes are dropped so that none can replace this frame later. Size limits,
    // settle delay and moving back apply in `writeFrame` and are bypassed here.
    window.pendingFrame.reset();
    windowsWithPendingFrames_.erase(number);
    window.frameBeforeWrites.reset();
    commitFrame(window, frame);
}

// `setMinimized` does not look at `refusesMinimizing`, so this also works on a window that
// refuses.
void SimulatedDesktop::setWindowMinimized(WindowID number, bool minimized) { setMinimized(requireWindow(number), minimized); }

// Limits are used when a later write is clamped; the present frame is not adjusted. An empty value
// lifts that limit.
void SimulatedDesktop::setWindowSizeLimits(WindowID number, std::optional<Size> minimum, std::optional<Size> maximum) {
    auto& state = requireWindow(number).state;
    state.minimumSize = minimum;
    state.maximumSize = maximum;
}

void SimulatedDesktop::setWindowRefusesFrameWrites(WindowID number, bool refuses) {
    requireWindow(number).state.refusesFrameWrites = refuses;
}

void SimulatedDesktop::setWindowSettleDelay(WindowID number, Duration delay) {
    // The cast drops fractions, so a delay under one millisecond becomes 0 and writes commit at
    // once.
    requireWindow(number).state.settleMilliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
}

void SimulatedDesktop::setWindowMovesBack(WindowID number, std::int64_t times) {
    requireWindow(number).state.movesBack = std::max<std::int64_t>(times, 0);
}

void SimulatedDesktop::setWindowRefusesMinimizing(WindowID number, bool refuses) {
    requireWindow(number).state.refusesMinimizing = refuses;
}

void SimulatedDesktop::setWindowTitle(WindowID number, std::optional<std::string> title) {
    auto& window = requireWindow(number);
    window.state.title = std::move(title);
    // A title change has no journal record, so the list entry, the window list and the owner's
    // count are all marked by hand.
    ++window.listedVersion;
    windowListChanged();
    ownerWindowsChanged(window.owner);
}

void SimulatedDesktop::movePointer(Point screenPoint) { pointer_ = screenPoint; }

void SimulatedDesktop::setDisplayGeometry(DisplayID displayID, const Rect& bounds, std::optional<Rect> visibleBounds) {
    for (auto& display : displays_) {
        if (display.id != displayID) continue;
        display.bounds = bounds;
        // Without visible bounds, 25 is taken off the top: (0, 0, 1440, 900) gives (0, 25, 1440,
        // 875). The height stops at 0 for a display lower than that.
        display.visibleBounds = visibleBounds.value_or(
            Rect(bounds.origin.x, bounds.origin.y + 25, bounds.size.width, std::max(0.0, bounds.size.height - 25)));
        notifyScreensChanged();
        return;
    }
    throw std::invalid_argument(fmt::format("The simulated desktop has no display {}.", displayID));
}

void SimulatedDesktop::wake() { notifyWorkspace(WorkspaceNotificationName::didWake, std::nullopt); }

void SimulatedDesktop::sessionBecameActive() {
    notifyWorkspace(WorkspaceNotificationName::sessionDidBecomeActive, std::nullopt);
}

// Changes no state: posting an activation this way does not make the named app frontmost.
void SimulatedDesktop::postWorkspaceNotification(WorkspaceNotificationName name,
                                                 std::optional<RunningApplication> application) {
    notifyWorkspace(name, std::move(application));
}

}  // namespace torvane::os

namespace torvane::os {

void SimulatedDesktop::removeDisplay(DisplayID displayID) {
    const auto found = std::ranges::find(displays_, displayID, &SimulatedDisplay::id);
    if (found == displays_.end()) throw std::invalid_argument(fmt::format("The simulated desktop has no display {}.", displayID));
    // The first display counts as the primary one and takes in the windows of a removed display,
    // so it has to stay.
    if (found == displays_.begin()) throw std::invalid_argument("The primary display of the simulated desktop cannot be removed.");
    // A copy, so the bounds and Spaces used below do not depend on the entry that is erased later.
    const SimulatedDisplay removed = *found;
    const SimulatedDisplay& primary = displays_.front();
    const auto gathered = [&](const Rect& frame) {
        const double x = frame.origin.x - removed.bounds.origin.x;
        const double y = frame.origin.y - removed.bounds.origin.y;
        // Stops at 0 because `std::clamp` needs its upper bound not to be below its lower one; a
        // window wider than the primary display starts at its left edge. With a primary width of
        // 1440, a window 800 wide at offset 1000 is moved to 640.
        const double maxX = std::max(0.0, primary.bounds.size.width - frame.size.width);
        const double maxY = std::max(0.0, primary.bounds.size.height - frame.size.height);
        return Rect(primary.bounds.origin.x + std::clamp(x, 0.0, maxX), primary.bounds.origin.y + std::clamp(y, 0.0, maxY),
                    frame.size.width, frame.size.height);
    };
    // Front to back, so notifications come in a fixed order.
    for (const WindowID number : std::vector<WindowID>(zOrder_)) {
        auto& window = windows_.at(number);
        // Windows leave the display for one of two reasons: their Space belongs to it, or they are
        // on all Spaces and pinned to it. Others keep their frames.
        const bool onRemovedSpace = window.state.space && std::ranges::find(removed.spaces, *window.state.space) != removed.spaces.end();
        const bool pinnedToRemoved = window.state.allSpaces && window.state.display == displayID;
        if (!onRemovedSpace && !pinnedToRemoved) continue;
        if (onRemovedSpace) window.state.space = primary.currentSpace;
        if (pinnedToRemoved) window.state.display = primary.id;
        commitFrame(window, gathered(windowFrame(number)));
    }
    // Erased after the windows have moved, so none of them is left naming a Space that no display
    // has.
    displays_.erase(std::ranges::find(displays_, displayID, &SimulatedDisplay::id));
    if (activeDisplay_ == displayID) activeDisplay_ = displays_.front().id;
    windowListChanged();
    everyOwnerWindowsChanged();
    notifyScreensChanged();
}

void SimulatedDesktop::setInternalBattery(bool hasBattery) {
    // Hands over a list with one battery or an empty list, which stands for a machine without one.
    powerSources_.setPowerSources(hasBattery ? std::vector<PowerSource>{PowerSource{.name = "BAT0", .type = PowerSourceType::battery}}
                                             : std::vector<PowerSource>{});
}

}  // namespace torvane::os
