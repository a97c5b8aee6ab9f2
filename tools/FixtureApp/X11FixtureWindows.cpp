/*
 * Opens a small X11 client that creates a set of windows on request and reports how the window
 * manager actually placed and focused them. prepare() destroys the previous set, then creates,
 * maps and activates the new one, waiting after each request because the window manager acts in
 * its own time. state() queries the server afresh and converts root coordinates to the fixtures'
 * bottom-left ones. Events pass through handle(), reached from both dispatchEvents() and
 * waitFor(), which share focusChanged_ so that a focus change seen during a wait is still reported
 * later. One connection carries everything, and open() must succeed before there is an object to
 * use.
 */
#include "X11FixtureWindows.hpp"

#include <poll.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "OS/X11/X11Coordinates.hpp"

namespace torvane::fixture {

namespace {

// Upper limits, not fixed delays: waitFor returns as soon as its condition holds. Showing a window
// gets the longer one; frame extents and activation get the shorter.
constexpr std::chrono::milliseconds managedTimeout{3000};
constexpr std::chrono::milliseconds settleTimeout{1000};

// xcb allocates replies with malloc and leaves them to the caller, so the deleter has to be free
// rather than delete.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes ownership of a reply. A null reply, which xcb gives on error, is fine here because
// unique_ptr does not call its deleter for null, but callers must test the result before reading
// it.
template <typename Reply>
ReplyPointer<Reply> owned(Reply* reply) {
    return ReplyPointer<Reply>(reply, &std::free);
}

// Halves go away from zero: 10.5 becomes 11 and -10.5 becomes -11.
std::int32_t rounded(double value) { return static_cast<std::int32_t>(std::lround(value)); }

FixtureIPCRect fixtureRect(const Rect& rect) {
    return FixtureIPCRect{rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

// Display 65 becomes "display-65". screenOfFrame hands these same ids back, so a window's screenID
// matches an entry in the snapshot's screens.
std::string fixtureScreenID(os::DisplayID display) { return "display-" + std::to_string(display); }

// The screen that holds the frame's centre, else the one it overlaps most, else the first.
std::optional<std::string> screenOfFrame(const Rect& frame, const std::vector<FixtureIPCScreenStatePayload>& screens) {
    if (screens.empty()) return std::nullopt;
    const Point centre{frame.midX(), frame.midY()};
    for (const auto& screen : screens) {
        const Rect bounds(screen.frame.x, screen.frame.y, screen.frame.width, screen.frame.height);
        // Half-open on both axes, so a centre on a shared edge belongs to one screen only. With
        // screens spanning 0 to 1920 and 1920 to 3840, a centre at x = 1920 is on the second.
        if (centre.x >= bounds.minX() && centre.x < bounds.maxX() && centre.y >= bounds.minY() && centre.y < bounds.maxY()) {
            return screen.id;
        }
    }
    // Starting with the first screen gives a result even when nothing overlaps. The strict
    // comparison below keeps the earlier screen when two overlaps are equal.
    const FixtureIPCScreenStatePayload* best = &screens.front();
    double bestArea = 0;
    for (const auto& screen : screens) {
        const Rect overlap = frame.intersection(Rect(screen.frame.x, screen.frame.y, screen.frame.width, screen.frame.height));
        const double area = overlap.size.width * overlap.size.height;
        if (area > bestArea) {
            bestArea = area;
            best = &screen;
        }
    }
    return best->id;
}

}  // namespace

// Connects to the default display and passes the connection to the new object, whose destructor
// closes it.
std::unique_ptr<X11FixtureWindows> X11FixtureWindows::open(FixtureIPCAppIdentity identity) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect reports failure through the connection's error state, not through null, and even
    // a failed connection has to be released with xcb_disconnect.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // screenNumber comes from the display name; the roots form a list that can only be walked, so
    // screen 2 is reached by stepping twice from the first.
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; index < screenNumber && screens.rem > 0; ++index) xcb_screen_next(&screens);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<X11FixtureWindows>(new X11FixtureWindows(identity, connection, screens.data));
}

X11FixtureWindows::X11FixtureWindows(FixtureIPCAppIdentity identity, xcb_connection_t* connection, xcb_screen_t* screen)
    : identity_(identity), connection_(connection), screen_(screen) {
    // Must come first among the EWMH work: it fills ewmh_ with the connection and the atoms that
    // the later xcb_ewmh calls and handle() read.
    xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr);
    wmState_ = atom("WM_STATE");
    wmChangeState_ = atom("WM_CHANGE_STATE");
    wmDeleteWindow_ = atom("WM_DELETE_WINDOW");
    // Monitors came with RandR 1.5, which the server only answers once asked for it.
    const auto* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
    if (randr != nullptr && randr->present != 0) {
        auto version = owned(xcb_randr_query_version_reply(connection_, xcb_randr_query_version(connection_, 1, 5), nullptr));
        // Version 1.5 or later in major 1, or a higher major, passes: 1.4 gives false and 1.6
        // gives true. When false, monitors() falls back to the root window.
        hasRandr_ = version && (version->major_version > 1 || version->minor_version >= 5);
    }
    // The active window is the root's property: its changes are the fixture's activation events.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

X11FixtureWindows::~X11FixtureWindows() {
    // Frees what ewmh_ allocated. It does not close the connection, which is done separately
    // afterwards.
    xcb_ewmh_connection_wipe(&ewmh_);
    xcb_disconnect(connection_);
}

// Blocks for one round trip. The 0 argument asks the server to create the atom if no client has
// used the name yet, so XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t X11FixtureWindows::atom(const char* name) {
    auto reply = owned(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

int X11FixtureWindows::fileDescriptor() const { return xcb_get_file_descriptor(connection_); }

bool X11FixtureWindows::hasConnectionError() const { return xcb_connection_has_error(connection_) != 0; }

std::int64_t X11FixtureWindows::processIdentifier() const { return ::getpid(); }

void X11FixtureWindows::handle(xcb_generic_event_t* event) {
    // The top bit marks events sent by another client through SendEvent. Window managers send
    // WM_DELETE_WINDOW that way, so without the mask a close request would not match
    // XCB_CLIENT_MESSAGE.
    const auto type = event->response_type & 0x7F;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
        // The fixture's own windows also select property changes, so both the window and the atom
        // are checked; a title change, for example, is not a focus change.
        if (notify->window == screen_->root && notify->atom == ewmh_._NET_ACTIVE_WINDOW) focusChanged_ = true;
    } else if (type == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message->type == ewmh_.WM_PROTOCOLS && message->data.data32[0] == wmDeleteWindow_) {
            // The window manager's close button closes that window only.
            xcb_destroy_window(connection_, message->window);
            // Dropped from the list too, so that state() does not go on listing a destroyed
            // window. Code that keeps references into windows_ across a waitFor must allow for
            // this.
            std::erase_if(windows_, [&](const Window& window) { return window.number == message->window; });
            xcb_flush(connection_);
            // Closing counts as a focus change, so the caller of dispatchEvents() looks at the
            // state again and sees the window gone.
            focusChanged_ = true;
        }
    }
}

// Drains the queue without blocking. Reading the flag also clears it, so several changes since the
// last call are reported as one true.
bool X11FixtureWindows::dispatchEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handle(event);
        std::free(event);
    }
    return std::exchange(focusChanged_, false);
}

// Checks the condition after handling the queued events, at least once even with a zero timeout.
// False means that time ran out or the connection failed. `done` may make blocking requests of its
// own.
bool X11FixtureWindows::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // A round trip, so that every reply the question depends on has been answered.
        owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            handle(event);
            std::free(event);
        }
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // On a broken connection replies come back null and poll may return at once, so without
        // this test the loop would spin until the deadline.
        if (left.count() <= 0 || hasConnectionError()) return false;
        // Sleeps until data arrives, but for at most 20 ms, because a condition may come true
        // without an event being sent to this client. With 7 ms left it sleeps at most 7.
        pollfd descriptor{fileDescriptor(), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 20)));
    }
}

// Returns left, right, top, bottom, in that order; the callers index by position. Empty means the
// window manager has not set the property, which is what createWindow waits on.
std::optional<std::array<std::uint32_t, 4>> X11FixtureWindows::frameExtents(xcb_window_t window) {
    xcb_ewmh_get_extents_reply_t extents{};
    if (xcb_ewmh_get_frame_extents_reply(&ewmh_, xcb_ewmh_get_frame_extents(&ewmh_, window), &extents, nullptr) == 0) {
        return std::nullopt;
    }
    // Bounded: a window manager's nonsense must not turn into frames beyond any screen.
    const auto bounded = [](std::uint32_t value) { return std::min<std::uint32_t>(value, 4096); };
    return std::array{bounded(extents.left), bounded(extents.right), bounded(extents.top), bounded(extents.bottom)};
}

// Reads WM_STATE, which the window manager sets once it manages the window. A missing property, or
// one of another type, counts as not minimized.
bool X11FixtureWindows::isIconic(xcb_window_t window) {
    auto reply = owned(xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, wmState_, wmState_, 0, 2),
                                              nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) return false;
    std::uint32_t state = 0;
    // The property is raw bytes whose first 32-bit value is the state; copying it avoids assuming
    // alignment.
    std::memcpy(&state, xcb_get_property_value(reply.get()), sizeof state);
    return state == XCB_ICCCM_WM_STATE_ICONIC;
}

// XCB_WINDOW_NONE stands for both a failed read and no active window, and it matches none of the
// fixture's windows.
xcb_window_t X11FixtureWindows::activeWindow() {
    xcb_window_t active = XCB_WINDOW_NONE;
    if (xcb_ewmh_get_active_window_reply(&ewmh_, xcb_ewmh_get_active_window(&ewmh_, 0), &active, nullptr) == 0) {
        return XCB_WINDOW_NONE;
    }
    return active;
}

std::vector<os::X11MonitorInfo> X11FixtureWindows::monitors() {
    std::vector<os::X11MonitorRecord> records;
    if (hasRandr_) {
        // The final 1 asks for active monitors only.
        auto reply = owned(xcb_randr_get_monitors_reply(connection_, xcb_randr_get_monitors(connection_, screen_->root, 1), nullptr));
        if (reply) {
            // Any client can add monitors: only the first ones are read; the decoding bounds them.
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get());
                 it.rem > 0 && records.size() < os::x11MaximumMonitors; xcb_randr_monitor_info_next(&it)) {
                const auto& info = *it.data;
                os::X11MonitorRecord record{.nameAtom = info.name, .name = {}, .primary = info.primary != 0, .x = info.x,
                                            .y = info.y, .width = info.width, .height = info.height, .output = std::nullopt,
                                            .edid = {}};
                // A monitor may span several outputs; the first one represents it.
                if (xcb_randr_monitor_info_outputs_length(it.data) > 0) {
                    record.output = xcb_randr_monitor_info_outputs(it.data)[0];
                }
                records.push_back(std::move(record));
            }
        }
    }
    auto decoded = os::decodeMonitors(records);
    // Guarantees a non-empty result, which moveFrame() and state() rely on when they take front()
    // as the anchor of the coordinates.
    if (decoded.empty()) {
        decoded.push_back(os::X11MonitorInfo{.id = static_cast<os::DisplayID>(screen_->root),
                                             .name = "screen",
                                             .uuid = {},
                                             .bounds = Rect(0, 0, screen_->width_in_pixels, screen_->height_in_pixels),
                                             .isBuiltIn = false});
    }
    return decoded;
}

// Empty when the window manager publishes no work area; state() then treats the whole monitor as
// visible. The rectangle stays in root coordinates, with y growing downwards.
std::optional<Rect> X11FixtureWindows::workAreaInRoot() {
    std::optional<Rect> area;
    std::uint32_t desktop = 0;
    if (xcb_ewmh_get_current_desktop_reply(&ewmh_, xcb_ewmh_get_current_desktop(&ewmh_, 0), &desktop, nullptr) == 0) desktop = 0;
    xcb_ewmh_get_workarea_reply_t reply{};
    if (xcb_ewmh_get_workarea_reply(&ewmh_, xcb_ewmh_get_workarea(&ewmh_, 0), &reply, nullptr) != 0) {
        if (reply.workarea_len > 0) {
            // Clamped because the list can be shorter than the desktop number suggests: desktop 3
            // with a single entry uses index 0. The length check above keeps the subtraction from
            // wrapping.
            const auto& chosen = reply.workarea[std::min<std::uint32_t>(desktop, reply.workarea_len - 1)];
            area = Rect(chosen.x, chosen.y, chosen.width, chosen.height);
        }
        // A successful reply owns the memory behind workarea, so it is released only on this path
        // and after the rectangle has been copied out.
        xcb_ewmh_get_workarea_reply_wipe(&reply);
    }
    return area;
}

void X11FixtureWindows::closeAll() {
    for (const auto& window : windows_) xcb_destroy_window(connection_, window.number);
    windows_.clear();
    // Forgotten along with the windows: the next set may reuse the same ids, and an old key window
    // must not carry over to it.
    lastKeyWindowID_.reset();
    xcb_flush(connection_);
}

// Places the outer frame at `frame` (bottom-left points): the client area goes inside the frame
// extents, with static gravity so the window manager keeps the client where it is asked to be.
void X11FixtureWindows::moveFrame(xcb_window_t window, const FixtureIPCRect& frame) {
    const auto extents = frameExtents(window).value_or(std::array<std::uint32_t, 4>{0, 0, 0, 0});
    const os::X11Coordinates coordinates(monitors().front().bounds);
    // The frame's origin is its bottom-left corner, so y + height is its top edge; converting that
    // point gives the top-left corner X works with.
    const Point topLeft = coordinates.screenToRoot(Point{frame.x, frame.y + frame.height});
    const std::int32_t x = rounded(topLeft.x) + static_cast<std::int32_t>(extents[0]);
    const std::int32_t y = rounded(topLeft.y) + static_cast<std::int32_t>(extents[2]);
    // The client is what remains inside the decorations. A 400 by 300 frame with extents 2, 2, 30,
    // 2 leaves 396 by 268, placed 2 right and 30 below the frame's corner. At least 1, since X
    // rejects a window of zero width or height.
    const std::int32_t width = std::max(1, rounded(frame.width) - static_cast<std::int32_t>(extents[0] + extents[1]));
    const std::int32_t height = std::max(1, rounded(frame.height) - static_cast<std::int32_t>(extents[2] + extents[3]));
    xcb_size_hints_t hints{};
    // The 1 marks position and size as chosen by the user, which window managers tend to honour
    // more readily than a program's own wish.
    xcb_icccm_size_hints_set_position(&hints, 1, x, y);
    xcb_icccm_size_hints_set_size(&hints, 1, width, height);
    xcb_icccm_size_hints_set_win_gravity(&hints, XCB_GRAVITY_STATIC);
    xcb_icccm_set_wm_normal_hints(connection_, window, &hints);
    // The values must follow the order of the mask bits: x, y, width, height. A negative position,
    // as on a monitor left of the root's origin, keeps its bits through the cast and the server
    // reads it as signed.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                    static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    xcb_configure_window(connection_, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection_);
}

// Creates the window and sets its properties but does not map it; prepare() does that, and adds it
// to windows_. The properties come first because a window manager reads many of them when the
// window is mapped.
xcb_window_t X11FixtureWindows::createWindow(const FixtureIPCWindowPreparation& preparation) {
    const xcb_window_t window = xcb_generate_id(connection_);
    const std::uint32_t values[] = {screen_->white_pixel, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, 640, 480, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    // The class names the fixture's desktop entry ("StartupWMClass"), so the program sees an app.
    const std::string bundleIdentifier = fixtureBundleIdentifier(identity_);
    // WM_CLASS holds two strings, instance then class, each ended by a zero byte. They are
    // appended as characters and sent with size(), since strlen would stop after the first.
    const std::string classValue = std::string("torvane-fixture-app") + '\0' + bundleIdentifier + '\0';
    xcb_icccm_set_wm_class(connection_, window, static_cast<std::uint32_t>(classValue.size()), classValue.data());
    const std::string title = preparation.title.value_or(preparation.id);
    xcb_icccm_set_wm_name(connection_, window, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(title.size()), title.data());
    xcb_ewmh_set_wm_name(&ewmh_, window, static_cast<std::uint32_t>(title.size()), title.data());
    xcb_ewmh_set_wm_pid(&ewmh_, window, static_cast<std::uint32_t>(::getpid()));
    // One byte is held back from gethostname, so the zeroed buffer stays terminated even if the
    // name is cut.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    xcb_icccm_set_wm_client_machine(connection_, window, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(std::strlen(host)),
                                    host);
    xcb_atom_t protocols[] = {wmDeleteWindow_};
    // Announcing WM_DELETE_WINDOW makes the close button send the message that handle() answers;
    // without it a window manager may cut off the whole client.
    xcb_icccm_set_wm_protocols(connection_, window, ewmh_.WM_PROTOCOLS, 1, protocols);
    if (preparation.minimized) {
        // The initial state is read at mapping time, so it has to be set beforehand for the window
        // to start minimized.
        xcb_icccm_wm_hints_t hints{};
        xcb_icccm_wm_hints_set_iconic(&hints);
        xcb_icccm_set_wm_hints(connection_, window, &hints);
    }
    // The frame's widths, before the window is shown, so that it appears where it was asked to.
    xcb_ewmh_request_frame_extents(&ewmh_, 0, window);
    xcb_flush(connection_);
    // The result is ignored on purpose: if no extents arrive, moveFrame() counts them as zero, and
    // prepare() places visible windows again once they are managed.
    waitFor([&] { return frameExtents(window).has_value(); }, settleTimeout);
    if (preparation.frame) moveFrame(window, *preparation.frame);
    if (preparation.minimumSize) {
        xcb_size_hints_t hints{};
        xcb_icccm_get_wm_normal_hints_reply(connection_, xcb_icccm_get_wm_normal_hints(connection_, window), &hints, nullptr);
        xcb_icccm_size_hints_set_min_size(&hints, rounded(preparation.minimumSize->width),
                                          rounded(preparation.minimumSize->height));
        xcb_icccm_set_wm_normal_hints(connection_, window, &hints);
    }
    return window;
}

// Only sends the request; the window manager may delay or refuse it, so prepare() waits for
// activeWindow() to confirm.
void X11FixtureWindows::activate(xcb_window_t window) {
    // As a pager asks: the request of an app for itself may be refused as focus stealing.
    xcb_ewmh_request_change_active_window(&ewmh_, 0, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                          XCB_WINDOW_NONE);
    xcb_flush(connection_);
}

// The pointer goes to the window's centre only when it is not inside the window's monitor (on an
// edge between two counts as outside): with one monitor it never moves.
void X11FixtureWindows::bringPointerTo(xcb_window_t window) {
    auto geometry = owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry) return;
    // Asks the server to translate the centre into root coordinates, because a window manager may
    // have reparented the window and its own x and y are then relative to the decoration.
    auto centre = owned(xcb_translate_coordinates_reply(
        connection_,
        xcb_translate_coordinates(connection_, window, screen_->root, static_cast<std::int16_t>(geometry->width / 2),
                                  static_cast<std::int16_t>(geometry->height / 2)),
        nullptr));
    auto pointer = owned(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, screen_->root), nullptr));
    if (!centre || !pointer) return;
    const Point target{static_cast<double>(centre->dst_x), static_cast<double>(centre->dst_y)};
    const Point current{static_cast<double>(pointer->root_x), static_cast<double>(pointer->root_y)};
    for (const auto& monitor : monitors()) {
        const Rect& bounds = monitor.bounds;
        if (!bounds.contains(target)) continue;
        // The outermost pixels are left out. On a monitor from 0 to 1920, x counts as inside from
        // 1 to 1918; 0 and 1919 do not.
        const bool inside = pointer->same_screen != 0 && current.x > bounds.minX() && current.x < bounds.maxX() - 1 &&
                            current.y > bounds.minY() && current.y < bounds.maxY() - 1;
        if (inside) return;
        // Only the first monitor holding the window's centre matters; leaving the loop, or finding
        // no such monitor, leads to the warp below.
        break;
    }
    xcb_warp_pointer(connection_, XCB_WINDOW_NONE, screen_->root, 0, 0, 0, 0, centre->dst_x, centre->dst_y);
    xcb_flush(connection_);
}

// Replaces all windows with the requested ones, in order, blocking while the window manager
// reacts. It throws std::runtime_error when a window is not shown or activated in time, and the
// windows made so far then stay until the next prepare() or the end of the connection.
void X11FixtureWindows::prepare(const FixtureIPCPreparation& preparation) {
    closeAll();
    for (const auto& request : preparation.windows) {
        const xcb_window_t number = createWindow(request);
        windows_.push_back({.id = request.id, .title = request.title.value_or(request.id), .number = number});
        // A hidden window stays in windows_, so state() still lists it, but it is not mapped and
        // cannot become the default activation target.
        if (!request.visible) continue;
        xcb_map_window(connection_, number);
        xcb_flush(connection_);
        windows_.back().mapped = true;
        const bool managed = waitFor(
            [&] {
                // A minimized window never becomes viewable, so its sign of being managed is the
                // iconic state instead.
                if (request.minimized) return isIconic(number);
                auto attributes = owned(xcb_get_window_attributes_reply(
                    connection_, xcb_get_window_attributes(connection_, number), nullptr));
                return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            },
            managedTimeout);
        if (!managed) throw std::runtime_error("The window manager did not show window " + request.id + ".");
        // Some window managers place a new window by their own rules: put it back once managed.
        if (request.frame && !request.minimized) moveFrame(number, *request.frame);
    }
    const auto focused = preparation.focusedWindowID
                             ? std::find_if(windows_.begin(), windows_.end(),
                                            [&](const Window& window) { return window.id == *preparation.focusedWindowID; })
                             : windows_.end();
    // Recorded even when the app is not to be activated, so state() can name a key window while
    // the app is inactive. An id that matches no window is ignored.
    if (focused != windows_.end()) lastKeyWindowID_ = focused->id;
    if (preparation.activateApplication) {
        // Without a usable focused window the first mapped one is activated; if none was mapped,
        // activation is skipped without an error.
        const auto target = focused != windows_.end()
                                ? focused
                                : std::find_if(windows_.begin(), windows_.end(), [](const Window& window) { return window.mapped; });
        if (target != windows_.end()) {
            const xcb_window_t number = target->number;
            activate(number);
            if (!waitFor([&] { return activeWindow() == number; }, settleTimeout)) {
                throw std::runtime_error("The window manager did not activate window " + target->id + ".");
            }
            bringPointerTo(number);
        }
    }
    // Let the window manager finish with the frames before they are read back.
    waitFor([] { return false; }, std::chrono::milliseconds(50));
}

// Takes the snapshot with blocking queries, and also updates lastKeyWindowID_, so it is not a pure
// read. Each window costs several round trips.
FixtureAppState X11FixtureWindows::state() {
    FixtureAppState state;
    const auto all = monitors();
    const os::X11Coordinates coordinates(all.front().bounds);
    const auto workArea = workAreaInRoot();
    for (const auto& monitor : all) {
        Rect visible = monitor.bounds;
        // A work area may cover all monitors or just one, so it is cut to each. A 1920 by 1080
        // monitor with a work area starting at y = 30 leaves 1920 by 1050; a monitor it does not
        // touch keeps its full bounds.
        if (workArea && workArea->intersects(monitor.bounds)) visible = workArea->intersection(monitor.bounds);
        state.screens.push_back({.id = fixtureScreenID(monitor.id),
                                 .frame = fixtureRect(coordinates.rootToScreen(monitor.bounds)),
                                 .visibleFrame = fixtureRect(coordinates.rootToScreen(visible)),
                                 .backingScaleFactor = 1});
    }
    const xcb_window_t active = activeWindow();
    for (const auto& window : windows_) {
        FixtureAppWindowState entry{.id = window.id, .title = window.title};
        auto geometry = owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window.number), nullptr));
        // The client's corner in root coordinates; the geometry reply gives a position relative to
        // the parent, which may be the window manager's decoration.
        auto position = owned(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window.number, screen_->root, 0, 0), nullptr));
        auto attributes = owned(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window.number), nullptr));
        if (geometry && position) {
            const auto extents = frameExtents(window.number).value_or(std::array<std::uint32_t, 4>{0, 0, 0, 0});
            // The reverse of moveFrame: a 396 by 268 client at (102, 130) with extents 2, 2, 30, 2
            // gives a 400 by 300 frame at (100, 100).
            const Rect outer(static_cast<double>(position->dst_x) - extents[0], static_cast<double>(position->dst_y) - extents[2],
                             static_cast<double>(geometry->width) + extents[0] + extents[1],
                             static_cast<double>(geometry->height) + extents[2] + extents[3]);
            entry.frame = fixtureRect(coordinates.rootToScreen(outer));
        }
        entry.minimized = isIconic(window.number);
        entry.visible = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        entry.screenID = screenOfFrame(Rect(entry.frame.x, entry.frame.y, entry.frame.width, entry.frame.height), state.screens);
        // The app counts as active only while one of its own windows is the active one. The key
        // window is remembered, so it is still reported after the focus moves to another program.
        if (window.number == active) {
            state.active = true;
            lastKeyWindowID_ = window.id;
        }
        state.windows.push_back(std::move(entry));
    }
    // A remembered window may have been closed since; its id must not be reported when it is no
    // longer in the list.
    if (lastKeyWindowID_ && std::none_of(windows_.begin(), windows_.end(),
                                         [&](const Window& window) { return window.id == *lastKeyWindowID_; })) {
        lastKeyWindowID_.reset();
    }
    state.keyWindowID = lastKeyWindowID_;
    return state;
}

}  // namespace torvane::fixture
