#include "OS/X11/X11Desktop.hpp"

#include <xcb/randr.h>

#include <algorithm>

#include "OS/X11/Decoding/X11ServerCounts.hpp"

namespace torvane::os {

std::expected<std::unique_ptr<X11Desktop>, std::string> X11Desktop::open(Clock& clock, MainExecutor& executor,
                                                                         X11DesktopOptions options) {
    auto connection = X11Connection::open(options.displayName);
    if (!connection) return std::unexpected(connection.error());
    std::unique_ptr<X11Desktop> desktop(new X11Desktop(clock, executor, std::move(options), std::move(*connection)));
    desktop->start();
    return desktop;
}

X11Desktop::X11Desktop(Clock& clock, MainExecutor& executor, X11DesktopOptions options,
                       std::unique_ptr<X11Connection> connection)
    : clock_(clock),
      executor_(executor),
      options_(std::move(options)),
      connection_(std::move(connection)),
      windowCache_(*connection_),
      applicationIndex_(std::make_shared<XdgApplicationIndex>(options_.dataDirectories)),
      apps_(windows_, activeWindow_, *applicationIndex_, options_.ownProcess),
      workspace_(*this),
      accessibility_(*this),
      windowServer_(*this),
      screens_(*this),
      privateWindowServer_(*this),
      applicationFolders_(applicationIndex_, options_.homeDirectory),
      bundleReader_(applicationIndex_),
      currentApplication_(*this) {}

X11Desktop::~X11Desktop() {
    eventSubscription_.reset();
    connection_->setEventsPendingHandler(nullptr);
    if (helperWindow_ != XCB_WINDOW_NONE) {
        xcb_destroy_window(connection_->raw(), helperWindow_);
        connection_->flush();
    }
}

namespace {

// A window manager answers a frame-extents request within a few milliseconds.
constexpr auto frameExtentsProbeTimeout = std::chrono::milliseconds(500);
// One that is still starting can let a request go unanswered: the probe asks again this often.
constexpr auto frameExtentsProbeAskAgain = std::chrono::milliseconds(100);

}  // namespace

X11EventKinds X11Desktop::followedEventKinds() const {
    // A window manager showing another desktop unmaps each window it hides and maps each it shows:
    // one or two events a window, which neither the window cache nor this desktop follows. Nor
    // errors, of requests on windows that went away meanwhile: the next client list tells.
    // The window cache's kinds with this desktop's own.
    return X11WindowCache::observedEventKinds | X11EventKinds{XCB_PROPERTY_NOTIFY, XCB_CONFIGURE_NOTIFY} |
           X11EventKinds::extensionEvent(randrEventBase_, XCB_RANDR_SCREEN_CHANGE_NOTIFY) |
           X11EventKinds::extensionEvent(randrEventBase_, XCB_RANDR_NOTIFY);
}

bool X11Desktop::followsEvent(const xcb_generic_event_t& event) const {
    // The window manager also rewrites the "WM_STATE" of every window it hides or shows, which
    // neither follows. Told apart before the call, which costs more than the answer.
    return (event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY ||
           reinterpret_cast<const xcb_property_notify_event_t&>(event).atom != connection_->atoms().wmState;
}

void X11Desktop::start() {
    auto* raw = connection_->raw();
    const auto* randr = xcb_get_extension_data(raw, &xcb_randr_id);
    if (randr && randr->present) {
        hasRandr_ = true;
        randrEventBase_ = randr->first_event;
    }
    eventSubscription_ = connection_->addEventListener(followedEventKinds(), [this](const xcb_generic_event_t& event) {
        if (followsEvent(event)) handleEvent(event);
    });
    connection_->setEventsPendingHandler([this] { postDrain(); });
    // What a wait for the window manager reads as soon as it changes, asked for as the handlers of
    // its changes read it (another type or length would not be taken).
    auto& ewmh = connection_->ewmh();
    connection_->prefetchRootProperty(ewmh._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW, 1);
    connection_->prefetchRootProperty(ewmh._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 1);
    connection_->prefetchRootProperty(ewmh._NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW,
                                      static_cast<std::uint32_t>(x11MaximumListedWindows));
    if (hasRandr_) {
        xcb_randr_select_input(raw, connection_->root(),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE);
    }
    startHelperWindow();
    refreshCoordinates();
    refreshDesktops(false);
    refreshClientList(false);
    refreshActiveWindow(false);
    connection_->flush();
}

void X11Desktop::startHelperWindow() {
    auto* raw = connection_->raw();
    helperWindow_ = xcb_generate_id(raw);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(raw, 0, helperWindow_, connection_->root(), -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    // The window manager's answers land here: a wait for one sleeps through a flood of events.
    connection_->watchPropertiesOf(helperWindow_);
    takeWindowManagerHints();
    // Asked within the probe's own time only, so that one not answering is decided now.
    if (windowManagerUnprobed_) probeWindowManager(std::chrono::steady_clock::time_point::max());
}

bool X11Desktop::canAwaitWindowManager(std::chrono::steady_clock::time_point deadline) {
    // A manager that came, went or was replaced is read here, at a request, never while events are
    // handed on; a server that went away has no manager to read.
    if (connection_->windowManagerChanged() && !connection_->hasFailed()) {
        static_cast<void>(connection_->readWindowManager());
        takeWindowManagerHints();
    }
    if (windowManagerUnprobed_) probeWindowManager(deadline);
    return canAwaitWindowManager_;
}

void X11Desktop::takeWindowManagerHints() {
    // A manager that lists the frame-extents request may answer it: it is asked before it is waited for.
    canAwaitWindowManager_ = connection_->supports(connection_->ewmh()._NET_REQUEST_FRAME_EXTENTS);
    windowManagerUnprobed_ = canAwaitWindowManager_;
}

void X11Desktop::probeWindowManager(std::chrono::steady_clock::time_point deadline) {
    // Some window managers list the request but never answer it (fluxbox): probed once, one that
    // does not answer is never waited for, and requests are judged by what they changed.
    const auto probeDeadline = std::chrono::steady_clock::now() + frameExtentsProbeTimeout;
    canAwaitWindowManager_ = askWindowManager(std::min(deadline, probeDeadline), frameExtentsProbeAskAgain);
    // A probe that the request's own deadline cut short has not decided: asked again at the next.
    windowManagerUnprobed_ = !canAwaitWindowManager_ && deadline < probeDeadline;
}

void X11Desktop::processEvents() { connection_->dispatchEvents(); }

void X11Desktop::catchUp() { connection_->dispatchQueuedEvents(); }

void X11Desktop::postDrain() {
    if (drainPosted_) return;
    drainPosted_ = true;
    executor_.post([this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.lock()) return;
        drainPosted_ = false;
        // Replies pulled these events in; the descriptor shows only what came after them.
        catchUp();
    });
}

std::vector<xcb_window_t> X11Desktop::windowsFrontToBack() const {
    const auto& stacking = clientList_.bottomToTop();
    std::vector<xcb_window_t> windows;
    windows.reserve(stacking.size());
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (!listedNonWindows_.contains(*it)) windows.push_back(*it);
    }
    return windows;
}

}  // namespace torvane::os
