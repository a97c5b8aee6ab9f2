// Following the X server: the window manager's client list, focus and desktops, each window's
// frame, title and minimized state, and what each change means for the notifications.

#include <xcb/randr.h>

#include <algorithm>
#include <array>
#include <set>

#include "OS/AccessibilityNames.hpp"
#include "OS/X11/Decoding/X11ServerCounts.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "OS/X11/X11PropertyDecoding.hpp"

namespace torvane::os {

namespace {

constexpr std::uint32_t windowEventMask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

bool differs(double left, double right) { return std::abs(left - right) >= 0.5; }

// The number a root property read holds, if it holds one.
std::optional<std::uint32_t> cardinalOf(const XcbReply<xcb_get_property_reply_t>& reply) {
    std::uint32_t value = 0;
    if (!reply || xcb_ewmh_get_cardinal_from_reply(&value, reply.get()) == 0) return std::nullopt;
    return value;
}

}  // namespace

void X11Desktop::handleEvent(const xcb_generic_event_t& event) {
    const auto type = static_cast<std::uint8_t>(event.response_type & 0x7F);
    // The cache first, so what follows reads the changed parts afresh.
    windowCache_.observe(event);
    if (hasRandr_ && (type == randrEventBase_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == randrEventBase_ + XCB_RANDR_NOTIFY)) {
        screens_.forgetMonitors();
        notifyScreensChanged();
        return;
    }
    auto& ewmh = connection_->ewmh();
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.window == connection_->root()) {
            // A window manager showing another desktop writes these several times over: one read
            // in a batch of events shows the last of them.
            const auto batch = connection_->batchNumber();
            if (notify.atom == ewmh._NET_CLIENT_LIST_STACKING || notify.atom == ewmh._NET_CLIENT_LIST) {
                if (clientListReadIn_ != batch) refreshClientList(true);
            } else if (notify.atom == ewmh._NET_ACTIVE_WINDOW) {
                ++activeWindowWrites_;
                if (activeWindowReadIn_ != batch) refreshActiveWindow(true);
            } else if (notify.atom == ewmh._NET_NUMBER_OF_DESKTOPS) {
                if (desktopsReadIn_ != batch) refreshDesktops(true);
            } else if (notify.atom == ewmh._NET_CURRENT_DESKTOP) {
                // Every desktop switch writes it, the count seldom changes: the count is read
                // again only when it did.
                if (desktopsReadIn_ != batch && currentDesktopReadIn_ != batch) refreshCurrentDesktop();
            } else if (notify.atom == ewmh._NET_WORKAREA || screens_.isWorkAreaProperty(notify.atom)) {
                notifyScreensChanged();
            }
            return;
        }
        if (notify.window == helperWindow_) {
            if (notify.atom == ewmh._NET_FRAME_EXTENTS) ++helperAnswers_;
            return;
        }
        // The window is looked up only for the properties followed here (see the cache's lookups).
        const bool titled = notify.atom == ewmh._NET_WM_NAME || notify.atom == XCB_ATOM_WM_NAME;
        if (!titled && notify.atom != ewmh._NET_WM_STATE && notify.atom != ewmh._NET_FRAME_EXTENTS) return;
        auto* window = findWindow(notify.window);
        if (!window) return;
        if (titled) {
            notifyAccessibility(window->identity.pid, AXNotification::titleChanged, elementOf(*window));
        } else if (notify.atom == ewmh._NET_WM_STATE) {
            refreshHidden(*window, true);
        } else {
            refreshFrame(*window, true);
        }
        return;
    }
    if (type == XCB_CONFIGURE_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        auto* window = findWindow(notify.window);
        if (!window) return;
        ++window->configureCount;
        if ((event.response_type & 0x80) != 0) ++window->syntheticConfigureCount;
        refreshFrame(*window, true);
    }
}

void X11Desktop::refreshClientList(bool notifies) {
    auto& ewmh = connection_->ewmh();
    // Read to a bound: any client can write the root window's lists. The windows are read in the
    // answer itself: the list comes again after every restack, and only its changes are kept.
    const auto readList = [&](xcb_atom_t property) {
        return std::move(connection_->readRootProperties(std::span(&property, 1), XCB_ATOM_WINDOW,
                                                         static_cast<std::uint32_t>(x11MaximumListedWindows))
                             .front());
    };
    clientListReadIn_ = connection_->batchNumber();
    auto reply = readList(ewmh._NET_CLIENT_LIST_STACKING);
    auto clients = numbersInReply(reply.get(), XCB_ATOM_WINDOW, x11MaximumListedWindows);
    if (!clients) {
        reply = readList(ewmh._NET_CLIENT_LIST);
        clients = numbersInReply(reply.get(), XCB_ATOM_WINDOW, x11MaximumListedWindows);
    }
    connection_->noteRepliesTaken();
    ++stackingCount_;
    // Only what differs from the list held is looked at: the list comes again after every restack.
    const auto change = clientList_.update(clients.value_or(std::span<const std::uint32_t>()));
    for (const auto window : change.removed) {
        if (listedNonWindows_.erase(window) == 0) forgetWindow(window, notifies);
    }
    if (!change.added.empty()) trackWindows(change.added, notifies);
}

void X11Desktop::trackWindows(const std::vector<xcb_window_t>& added, bool notifies) {
    auto* raw = connection_->raw();
    for (const auto window : added) xcb_change_window_attributes(raw, window, XCB_CW_EVENT_MASK, &windowEventMask);
    // Read after the events are asked for, so no change between the read and the first event is lost.
    // The window manager's process is read with them (from its check window) when the manager is new.
    // Not while a change of manager waits to be read: the check window named then may be gone, and
    // the server gives a gone client's ids to the next client that connects, so the id may now name
    // an app's window, whose process would be taken for the manager's.
    std::vector<xcb_window_t> read = added;
    const auto check = connection_->windowManagerCheck();
    const bool readsManager =
        check != XCB_WINDOW_NONE && check != managerCheckRead_ && !connection_->windowManagerChanged();
    if (readsManager) read.push_back(check);
    auto identities = readWindowIdentities(*connection_, read);
    if (readsManager) {
        managerCheckRead_ = check;
        managerProcess_ = identities.back().pid;
        identities.pop_back();
    }
    // The window manager's own windows (its dialogs, say) are no app's.
    for (auto& identity : identities) {
        if (identity.pid != 0 && identity.pid == managerProcess_ && identity.pid != options_.ownProcess) identity.pid = 0;
    }
    // Windows are counted by app, as the window server's owners are.
    std::vector<ProcessID> appPIDs(added.size(), 0);
    std::vector<ProcessID> launched;
    for (std::size_t i = 0; i < added.size(); ++i) {
        const auto appsBefore = apps_.size();
        appPIDs[i] = apps_.trackAppOf(identities[i].pid, identities[i]);
        if (apps_.size() > appsBefore) launched.push_back(appPIDs[i]);
        windowCache_.watch(added[i], appPIDs[i]);
    }
    // What a switch to the window asks (its desktop, its state, whether it takes the focus) is read
    // with the rest, so the first switch to it sends its messages at once.
    const auto properties = readWindows(added, X11WindowPart::frame | X11WindowPart::state | X11WindowPart::kind |
                                                   X11WindowPart::desktop | X11WindowPart::focusModel);
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (!properties[i].exists) {
            // Gone already, or never a window: not read again while it stays listed.
            windowCache_.forget(added[i]);
            listedNonWindows_.insert(added[i]);
            continue;
        }
        TrackedWindow tracked;
        tracked.window = added[i];
        tracked.identity = identities[i];
        tracked.identity.pid = appPIDs[i];
        tracked.process = identities[i].pid;
        tracked.kind = properties[i].kind;
        tracked.skipTaskbar = properties[i].skipTaskbar;
        tracked.frame = properties[i].frame;
        tracked.hidden = properties[i].hidden;
        if (appPIDs[i] != 0) {
            tracked.elementID = nextElementIDs_[appPIDs[i]]++ + 1;
            windowsByElement_[{appPIDs[i], tracked.elementID}] = added[i];
            if (auto* app = apps_.findApp(appPIDs[i])) app->windows.push_back(added[i]);
        }
        windows_[added[i]] = tracked;
    }
    // Windows gone before they were read leave neither an app nor a process behind.
    for (const auto pid : std::set(appPIDs.begin(), appPIDs.end())) {
        if (pid == 0) continue;
        apps_.dropProcessesWithoutWindows(pid);
        if (const auto* app = apps_.findApp(pid); app && app->processes.empty()) apps_.erase(pid);
    }
    std::erase_if(launched, [this](ProcessID pid) { return !apps_.findApp(pid); });
    if (!notifies) return;
    for (const auto pid : launched) {
        if (auto record = apps_.runningApplicationRecord(pid)) {
            notifyWorkspace(WorkspaceNotificationName::didLaunchApplication, record);
            workspace_.applicationLaunched(*record);
        }
    }
    for (const auto window : added) {
        const auto* tracked = findWindow(window);
        if (tracked && tracked->identity.pid != 0) {
            notifyAccessibility(tracked->identity.pid, AXNotification::windowCreated, elementOf(*tracked));
        }
    }
    // The window manager may name a window active before it lists it.
    if (std::ranges::find(added, activeWindow_) != added.end()) {
        const auto active = std::exchange(activeWindow_, XCB_WINDOW_NONE);
        refreshActiveWindow(notifies);
        if (activeWindow_ == XCB_WINDOW_NONE) activeWindow_ = active;
    }
}

void X11Desktop::forgetWindow(xcb_window_t window, bool notifies) {
    const auto found = windows_.find(window);
    if (found == windows_.end()) return;
    const TrackedWindow tracked = found->second;
    windows_.erase(found);
    if (shownWithoutFocus_ == window) shownWithoutFocus_ = XCB_WINDOW_NONE;
    windowCache_.forget(window);
    const auto pid = tracked.identity.pid;
    const auto element = elementOf(tracked);
    messagingTimeouts_.erase(element);
    if (pid == 0) return;
    windowsByElement_.erase({pid, tracked.elementID});
    if (notifies) notifyAccessibility(pid, AXNotification::elementDestroyed, element);
    auto* app = apps_.findApp(pid);
    if (!app) return;
    std::erase(app->windows, window);
    std::erase(app->hiddenWindows, window);
    if (app->mainWindow == window) app->mainWindow = XCB_WINDOW_NONE;
    apps_.dropProcessesWithoutWindows(pid);
    if (!app->processes.empty()) return;
    auto record = apps_.runningApplicationRecord(pid);
    apps_.erase(pid);
    messagingTimeouts_.erase(AXElement::application(pid));
    if (notifies && record) {
        record->isTerminated = true;
        record->isActive = false;
        notifyWorkspace(WorkspaceNotificationName::didTerminateApplication, record);
    }
}

void X11Desktop::refreshActiveWindow(bool notifies) {
    const xcb_atom_t property = connection_->ewmh()._NET_ACTIVE_WINDOW;
    activeWindowReadIn_ = connection_->batchNumber();
    const auto reply = std::move(connection_->readRootProperties(std::span(&property, 1), XCB_ATOM_WINDOW, 1).front());
    xcb_window_t active = XCB_WINDOW_NONE;
    if (!reply || xcb_ewmh_get_window_from_reply(&active, reply.get()) == 0) active = XCB_WINDOW_NONE;
    connection_->noteRepliesTaken();
    // A window that takes no focus is never the manager's active window, so the manager names none
    // after it was shown: the one this desktop put in front stays so while it is still shown.
    if (active == XCB_WINDOW_NONE && activeWindow_ != XCB_WINDOW_NONE && activeWindow_ == shownWithoutFocus_) {
        if (isShown(readWindow(activeWindow_, X11WindowPart::desktop | X11WindowPart::state))) return;
    }
    setActiveWindow(active, notifies);
}

void X11Desktop::setActiveWindow(xcb_window_t active, bool notifies) {
    if (active == activeWindow_) return;
    const auto* previous = findWindow(activeWindow_);
    const ProcessID previousPID = previous ? previous->identity.pid : 0;
    activeWindow_ = active;
    const auto* window = findWindow(active);
    if (!window || window->identity.pid == 0) return;
    const auto pid = window->identity.pid;
    if (auto* app = apps_.findApp(pid)) app->mainWindow = active;
    if (!notifies) return;
    const auto element = elementOf(*window);
    notifyAccessibility(pid, AXNotification::focusedWindowChanged, element);
    notifyAccessibility(pid, AXNotification::mainWindowChanged, element);
    if (pid != previousPID) {
        if (auto record = apps_.runningApplicationRecord(pid)) {
            notifyWorkspace(WorkspaceNotificationName::didActivateApplication, record);
        }
    }
}

void X11Desktop::refreshDesktops(bool notifies) {
    auto& ewmh = connection_->ewmh();
    const std::array<xcb_atom_t, 2> properties{ewmh._NET_NUMBER_OF_DESKTOPS, ewmh._NET_CURRENT_DESKTOP};
    desktopsReadIn_ = connection_->batchNumber();
    const auto replies = connection_->readRootProperties(properties, XCB_ATOM_CARDINAL, 1);
    desktopCountRead_ = cardinalOf(replies[0]);
    const auto current = cardinalOf(replies[1]);
    connection_->noteRepliesTaken();
    setCurrentDesktop(current, notifies);
}

void X11Desktop::refreshCurrentDesktop() {
    const xcb_atom_t property = connection_->ewmh()._NET_CURRENT_DESKTOP;
    currentDesktopReadIn_ = connection_->batchNumber();
    const auto replies = connection_->readRootProperties(std::span(&property, 1), XCB_ATOM_CARDINAL, 1);
    const auto current = cardinalOf(replies.front());
    connection_->noteRepliesTaken();
    setCurrentDesktop(current, true);
}

void X11Desktop::setCurrentDesktop(std::optional<std::uint32_t> current, bool notifies) {
    // Any client can set these: the count is bounded and the current desktop kept below it.
    const auto layout = decodeDesktopLayout(desktopCountRead_, current);
    desktopCount_ = layout.count;
    if (layout.current == currentDesktop_) return;
    currentDesktop_ = layout.current;
    if (notifies) notifyWorkspace(WorkspaceNotificationName::activeSpaceDidChange, std::nullopt);
}

void X11Desktop::refreshFrame(TrackedWindow& window, bool notifies) {
    const auto properties = readWindow(window.window, X11WindowPart::frame);
    if (!properties.exists || !properties.frame) return;
    const auto previous = window.frame;
    window.frame = properties.frame;
    if (!notifies || !previous || window.identity.pid == 0) return;
    const auto& now = *window.frame;
    const auto element = elementOf(window);
    if (differs(previous->origin.x, now.origin.x) || differs(previous->origin.y, now.origin.y)) {
        notifyAccessibility(window.identity.pid, AXNotification::windowMoved, element);
    }
    if (differs(previous->size.width, now.size.width) || differs(previous->size.height, now.size.height)) {
        notifyAccessibility(window.identity.pid, AXNotification::windowResized, element);
    }
}

void X11Desktop::refreshHidden(TrackedWindow& window, bool notifies) {
    const auto properties = readWindow(window.window, X11WindowPart::state);
    if (!properties.exists || properties.hidden == window.hidden) return;
    window.hidden = properties.hidden;
    window.skipTaskbar = properties.skipTaskbar;
    if (!notifies || window.identity.pid == 0) return;
    notifyAccessibility(window.identity.pid,
                        window.hidden ? AXNotification::windowMiniaturized : AXNotification::windowDeminiaturized,
                        elementOf(window));
}

void X11Desktop::notifyAccessibility(ProcessID pid, std::string_view notification, const AXElement& element) {
    accessibility_.deliver(pid, notification, element);
}

void X11Desktop::notifyWorkspace(WorkspaceNotificationName name, std::optional<RunningApplication> application) {
    executor_.post([this, alive = std::weak_ptr<int>(alive_), notification = WorkspaceNotification{name, std::move(application)}] {
        if (alive.lock()) workspace_.deliver(notification);
    });
}

void X11Desktop::refreshCoordinates() {
    const auto monitors = screens_.monitors();
    const X11Coordinates coordinates(monitors.empty() ? Rect{} : monitors.front().bounds);
    if (coordinates == coordinates_) return;
    coordinates_ = coordinates;
    windowCache_.everyOwnerChanged();
}

void X11Desktop::notifyScreensChanged() {
    screens_.forgetWorkAreas();
    refreshCoordinates();
    executor_.post([this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.lock()) screens_.deliver();
    });
}

}  // namespace torvane::os
