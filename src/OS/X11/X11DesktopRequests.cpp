// Requests to the window manager: focus, desktops, stacking, frames and minimizing. Each one is
// sent, then answered when the window manager's own change arrives as an event.

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <array>

#include "OS/X11/X11Desktop.hpp"
#include "OS/X11/X11PropertyDecoding.hpp"

namespace torvane::os {

namespace {

// Requests from a pager or a tool acting for the user: window managers honour them without the
// focus-stealing checks they apply to apps.
constexpr auto userSource = XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER;

bool near(double left, double right) { return std::abs(left - right) < 1.0; }

// How long a window manager that cannot be asked whether it is done has to act on a move/resize
// message before it is taken to ignore it.
constexpr auto ignoredMessageWait = std::chrono::milliseconds(250);

}  // namespace

bool X11Desktop::awaitWindowManager(std::chrono::steady_clock::time_point deadline) {
    if (!canAwaitWindowManager(deadline)) return true;
    return askWindowManager(deadline);
}

bool X11Desktop::askWindowManager(std::chrono::steady_clock::time_point deadline,
                                  std::optional<std::chrono::milliseconds> askAgainAfter) {
    const auto before = helperAnswers_;
    // Every ask is answered on the same window, so an answer to any of them ends the wait.
    const auto answered = [&] { return helperAnswers_ != before; };
    while (true) {
        xcb_ewmh_request_frame_extents(&connection_->ewmh(), connection_->screenNumber(), helperWindow_);
        const auto now = std::chrono::steady_clock::now();
        const auto until = askAgainAfter && now + *askAgainAfter < deadline ? now + *askAgainAfter : deadline;
        if (connection_->waitUntil(answered, until, X11Connection::WaitWakes::watchedChanges)) return true;
        if (until == deadline || connection_->hasFailed()) return false;
    }
}

bool X11Desktop::switchToDesktopOf(const X11WindowProperties& window) {
    if (window.isOnAllDesktops() || !window.desktop || *window.desktop == currentDesktop_) return false;
    xcb_ewmh_request_change_current_desktop(&connection_->ewmh(), connection_->screenNumber(), *window.desktop,
                                            connection_->lastTimestamp());
    return true;
}

bool X11Desktop::activateWindow(xcb_window_t window, std::chrono::steady_clock::time_point deadline) {
    connection_->dispatchQueuedEvents();
    // Held from the window's events, so the message goes out without a round trip first.
    const auto properties = readWindow(window, X11WindowPart::desktop | X11WindowPart::state | X11WindowPart::focusModel);
    if (!properties.exists || !findWindow(window)) return false;
    if (activeWindow_ == window && isShown(properties)) return true;
    const bool refusesFocus = properties.refusesFocus;
    // The desktop is switched first, so the window manager never has to decide whether to fetch the
    // window to the current desktop instead.
    switchToDesktopOf(properties);
    // Also for a window that takes no focus: window managers restore a minimized window so.
    const auto requestActivation = [&] {
        xcb_ewmh_request_change_active_window(&connection_->ewmh(), connection_->screenNumber(), window, userSource,
                                              connection_->lastTimestamp(), activeWindow_);
    };
    requestActivation();
    // Some restore it only when it is mapped again, as ICCCM has a client leave the iconic state
    // (jwm names a minimized window active and leaves it hidden).
    if (properties.hidden) xcb_map_window(connection_->raw(), window);
    // A focus counts only once the window is shown: named active, no longer minimized, and on the
    // desktop shown (a manager may name a window on another desktop active before it switches).
    const auto desktop = properties.isOnAllDesktops() ? std::nullopt : properties.desktop;
    if (!refusesFocus) {
        // A manager may hand the focus on as soon as it gave it: fvwm, once it showed the desktop,
        // gives it back to the window it remembers there when the shortcut's key grab ends, and the
        // window asked for may never even be read as active. So once the manager wrote another
        // window active on the window's desktop, the request goes again (a few times at most, so a
        // manager that refuses it is not asked for ever). A manager that names no window active
        // has handed the focus to nobody: it does so as it leaves a desktop (openbox), with the
        // request still before it.
        auto writesSeen = activeWindowWrites_;
        int asksLeft = 3;
        // The active window and the desktop are the root window's; only a minimized window waits
        // for its own state to change as well. Nothing else the window manager writes there can end
        // the wait, nor an active window cleared (which asks nothing again), nor the desktop shown
        // while another window is active.
        const auto& ewmh = connection_->ewmh();
        const std::array<X11Connection::RootWake, 2> rootWakes{
            X11Connection::RootWake{.property = ewmh._NET_ACTIVE_WINDOW, .unlessNone = true},
            X11Connection::RootWake{.property = ewmh._NET_CURRENT_DESKTOP, .onlyWhile = [&] { return activeWindow_ == window; }}};
        const bool shown = connection_->waitUntil(
            [&] {
                const auto* now = findWindow(window);
                const bool onItsDesktop = !desktop || *desktop == currentDesktop_;
                if (activeWindow_ == window && now && !now->hidden && onItsDesktop) return true;
                if (activeWindowWrites_ != writesSeen && activeWindow_ != window && activeWindow_ != XCB_WINDOW_NONE &&
                    onItsDesktop && asksLeft > 0) {
                    writesSeen = activeWindowWrites_;
                    --asksLeft;
                    requestActivation();
                    connection_->flush();
                }
                return false;
            },
            deadline, properties.hidden ? X11Connection::WaitWakes::anyEvent : X11Connection::WaitWakes::watchedChanges,
            rootWakes);
        // A manager may name the window active before it has raised it (the focus it gives a
        // desktop it shows may already be this window): once it has handled the request, the
        // stacking read afterwards has the window where the request put it.
        if (shown && !clientList_.isTop(window)) static_cast<void>(awaitWindowManager(deadline));
        return shown;
    }
    // A window that never takes the keyboard focus never becomes the window manager's active
    // window: shown on the current desktop and raised, it is as focused as it can be.
    xcb_ewmh_request_restack_window(&connection_->ewmh(), connection_->screenNumber(), window, XCB_WINDOW_NONE,
                                    XCB_STACK_MODE_ABOVE);
    // The window manager handles requests in order: once it answered, the window is where those
    // requests left it.
    if (!awaitWindowManager(deadline)) return false;
    const bool shown = connection_->waitUntil(
        [&] {
            const auto* now = findWindow(window);
            return now && !now->hidden && (!desktop || *desktop == currentDesktop_);
        },
        deadline);
    if (!shown || !findWindow(window)) return false;
    setActiveWindow(window, true);
    shownWithoutFocus_ = window;
    return true;
}

bool X11Desktop::activateApp(ProcessID pid, bool allWindows, std::chrono::steady_clock::time_point deadline) {
    connection_->dispatchQueuedEvents();
    const auto windows = appWindows(pid);
    if (windows.empty()) return false;
    const auto properties =
        readWindows(windows, X11WindowPart::desktop | X11WindowPart::state | X11WindowPart::kind);
    const auto* app = apps_.findApp(pid);
    const xcb_window_t main = app ? app->mainWindow : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    const auto find = [&](const auto& usable) -> const X11WindowProperties* {
        const auto mainFound = std::ranges::find(properties, main, &X11WindowProperties::window);
        if (mainFound != properties.end() && usable(*mainFound)) return &*mainFound;
        const auto front = std::ranges::find_if(properties, usable);
        return front == properties.end() ? nullptr : &*front;
    };
    // Its main window when shown, else its front window shown here; else one on another desktop
    // (switching there); an app with only minimized windows gets the main one restored.
    const X11WindowProperties* target = find([&](const X11WindowProperties& window) { return isShown(window); });
    if (!target) target = find([](const X11WindowProperties& window) { return window.exists && !window.hidden; });
    if (!target) target = find([](const X11WindowProperties& window) { return window.exists; });
    if (!target) return false;
    if (activeWindow_ == target->window && isShown(*target)) return true;
    if (allWindows) {
        // Back to front, so the app's windows keep their order above everything else.
        for (auto it = properties.rbegin(); it != properties.rend(); ++it) {
            if (it->window == target->window || it->hidden || !it->exists) continue;
            if (it->isOnAllDesktops() || it->desktop == target->desktop) {
                xcb_ewmh_request_restack_window(&connection_->ewmh(), connection_->screenNumber(), it->window,
                                                XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE);
            }
        }
    }
    return activateWindow(target->window, deadline);
}

bool X11Desktop::raiseWindow(xcb_window_t window, std::chrono::steady_clock::time_point deadline) {
    connection_->dispatchQueuedEvents();
    // The stacking last seen is not an answer once the server is gone.
    if (connection_->hasFailed() || !findWindow(window)) return false;
    if (clientList_.isTop(window)) return true;
    const auto before = stackingCount_;
    xcb_ewmh_request_restack_window(&connection_->ewmh(), connection_->screenNumber(), window, XCB_WINDOW_NONE,
                                    XCB_STACK_MODE_ABOVE);
    if (canAwaitWindowManager(deadline)) return askWindowManager(deadline);
    // Deciding that may take a probe, which hands on events: the window may be gone since, which
    // the wait below takes as the end of the raise too.
    const auto* tracked = findWindow(window);
    if (!tracked) return true;
    // A manager that cannot be asked publishes its stacking again when the restack changed it. One
    // that keeps another window above (a dialog, a window kept on top) changes nothing and
    // publishes nothing: asked again the way ICCCM has clients ask, with a configure request, it
    // answers that with a synthetic configure event once it is done with the window.
    const auto confirmed = tracked->syntheticConfigureCount;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_->raw(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    return connection_->waitUntil(
        [&] {
            const auto* now = findWindow(window);
            return stackingCount_ != before || !now || now->syntheticConfigureCount != confirmed;
        },
        deadline);
}

bool X11Desktop::moveResize(xcb_window_t window, std::optional<Point> origin, std::optional<Size> size,
                            std::chrono::steady_clock::time_point deadline) {
    connection_->dispatchQueuedEvents();
    const auto properties = readWindow(window, X11WindowPart::frame);
    auto* tracked = findWindow(window);
    if (!properties.exists || !properties.frame || !tracked) return false;
    const Rect& frame = *properties.frame;
    const Point wantedOrigin = origin.value_or(frame.origin);
    const Size wantedSize = size.value_or(frame.size);
    const auto reached = [&](const Rect& now) {
        return near(now.origin.x, wantedOrigin.x) && near(now.origin.y, wantedOrigin.y) &&
               near(now.size.width, wantedSize.width) && near(now.size.height, wantedSize.height);
    };
    if (reached(frame)) return true;

    // The request names the frame's outer corner (north-west gravity) and the client's own size,
    // always all four (the current ones where nothing was asked): some window managers (fluxbox)
    // move nothing on a request that names only the position.
    const std::uint32_t flags = XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y |
                                XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT;
    const auto client = clientSizeInFrame(wantedSize, properties);
    const auto configured = tracked->configureCount;
    const auto confirmed = tracked->syntheticConfigureCount;
    xcb_ewmh_request_moveresize_window(
        &connection_->ewmh(), connection_->screenNumber(), window, XCB_GRAVITY_NORTH_WEST, userSource,
        static_cast<xcb_ewmh_moveresize_window_opt_flags_t>(flags), static_cast<std::uint32_t>(std::lround(wantedOrigin.x)),
        static_cast<std::uint32_t>(std::lround(wantedOrigin.y)), static_cast<std::uint32_t>(std::lround(client.width)),
        static_cast<std::uint32_t>(std::lround(client.height)));
    // Done when the window manager has handled the request (it may have kept the window on screen
    // or to its size steps): then the frame reads as it left it. A window manager that ignores the
    // message (some have none) is asked again the way ICCCM has clients ask, with a configure request.
    const auto reachedNow = [&] {
        const auto* now = findWindow(window);
        return !now || (now->frame && reached(*now->frame));
    };
    // Some window managers (Enlightenment) put the client window rather than its frame where a
    // configure request asks, whatever its gravity says: the frame then stands as far above and to
    // the left as its decorations are wide. Asked again that far on, the frame lands where asked.
    const Point clientOrigin{wantedOrigin.x + properties.extentLeft, wantedOrigin.y + properties.extentTop};
    const auto placedTheClient = [&] {
        const auto* now = findWindow(window);
        return (properties.extentLeft > 0 || properties.extentTop > 0) && now && now->frame &&
               near(now->frame->origin.x, wantedOrigin.x - properties.extentLeft) &&
               near(now->frame->origin.y, wantedOrigin.y - properties.extentTop);
    };
    if (canAwaitWindowManager(deadline)) {
        if (!askWindowManager(deadline)) return false;
        if (reachedNow()) return true;
        // Asked again the other way; what the window manager then leaves (kept on screen, to its
        // size steps) is its answer.
        sendConfigureRequest(window, wantedOrigin, client);
        if (!askWindowManager(deadline)) return false;
        if (!placedTheClient()) return true;
        sendConfigureRequest(window, clientOrigin, client);
        return askWindowManager(deadline);
    }
    // A window manager that cannot be asked: done when the frame is where it was asked to be, or
    // when the window manager, having configured the window, says it is done with it.
    std::uint64_t configuredBefore = configured;
    std::uint64_t confirmedBefore = confirmed;
    const auto done = [&] {
        const auto* now = findWindow(window);
        if (!now) return true;
        if (now->frame && reached(*now->frame)) return true;
        return now->configureCount != configuredBefore && now->syntheticConfigureCount != confirmedBefore;
    };
    const auto messageDeadline = std::min(deadline, std::chrono::steady_clock::now() + ignoredMessageWait);
    if (connection_->waitUntil(done, messageDeadline) && reachedNow()) return true;
    if (const auto* now = findWindow(window)) {
        configuredBefore = now->configureCount;
        confirmedBefore = now->syntheticConfigureCount;
    }
    sendConfigureRequest(window, wantedOrigin, client);
    const bool answered = connection_->waitUntil(done, deadline);
    if (!answered || !placedTheClient()) return answered;
    if (const auto* now = findWindow(window)) {
        configuredBefore = now->configureCount;
        confirmedBefore = now->syntheticConfigureCount;
    }
    sendConfigureRequest(window, clientOrigin, client);
    return connection_->waitUntil(done, deadline);
}

void X11Desktop::sendConfigureRequest(xcb_window_t window, Point frameOrigin, Size clientSize) {
    // With the north-west gravity clients have by default, the window manager puts the frame's
    // outer corner where the request puts the window's.
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(frameOrigin.x))),
        static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(frameOrigin.y))),
        static_cast<std::uint32_t>(std::max(1L, std::lround(clientSize.width))),
        static_cast<std::uint32_t>(std::max(1L, std::lround(clientSize.height)))};
    xcb_configure_window(connection_->raw(), window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
}

bool X11Desktop::setMinimized(xcb_window_t window, bool minimized, std::chrono::steady_clock::time_point deadline) {
    connection_->dispatchQueuedEvents();
    auto* tracked = findWindow(window);
    if (connection_->hasFailed() || !tracked) return false;
    refreshHidden(*tracked, true);
    if (tracked->hidden == minimized) return true;
    if (!minimized) {
        // Window managers restore a window when asked to activate it; asking so, rather than
        // mapping it, leaves no doubt about which window has the focus afterwards.
        return activateWindow(window, deadline) &&
               connection_->waitUntil(
                   [&] {
                       const auto* now = findWindow(window);
                       return !now || !now->hidden;
                   },
                   deadline);
    }
    // ICCCM's request to iconify, which every window manager understands.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = connection_->atoms().wmChangeState;
    message.data.data32[0] = XCB_ICCCM_WM_STATE_ICONIC;
    xcb_send_event(connection_->raw(), 0, connection_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    return connection_->waitUntil(
        [&] {
            const auto* now = findWindow(window);
            return !now || now->hidden;
        },
        deadline);
}

bool X11Desktop::hideApp(ProcessID pid, std::chrono::steady_clock::time_point deadline) {
    auto* app = apps_.findApp(pid);
    if (!app) return false;
    const auto windows = appWindows(pid);
    const auto properties = readWindows(windows, X11WindowPart::state);
    std::vector<xcb_window_t> minimized;
    for (const auto& window : properties) {
        if (window.exists && !window.hidden) minimized.push_back(window.window);
    }
    bool allHidden = true;
    for (const auto window : minimized) allHidden = setMinimized(window, true, deadline) && allHidden;
    if (auto* still = apps_.findApp(pid)) {
        for (const auto window : minimized) {
            if (std::ranges::find(still->hiddenWindows, window) == still->hiddenWindows.end()) {
                still->hiddenWindows.push_back(window);
            }
        }
    }
    return allHidden;
}

bool X11Desktop::unhideApp(ProcessID pid, std::chrono::steady_clock::time_point deadline) {
    auto* app = apps_.findApp(pid);
    if (!app) return false;
    const auto hidden = std::exchange(app->hiddenWindows, {});
    bool restored = true;
    // Back to front, so the app's front window is restored last and has the focus.
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) restored = setMinimized(*it, false, deadline) && restored;
    return restored;
}

}  // namespace torvane::os
