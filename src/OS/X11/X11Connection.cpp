#include "OS/X11/X11Connection.hpp"

#include <poll.h>

#include <algorithm>

#include <fmt/format.h>

#include "OS/X11/Decoding/X11TextDecoding.hpp"
#include "OS/X11/X11WindowManagerSupport.hpp"

namespace torvane::os {

namespace {

xcb_timestamp_t timeOf(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: return reinterpret_cast<const xcb_property_notify_event_t&>(event).time;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY: return reinterpret_cast<const xcb_key_press_event_t&>(event).time;
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: return reinterpret_cast<const xcb_enter_notify_event_t&>(event).time;
    default: return XCB_CURRENT_TIME;
    }
}

// Far more hints than the window manager standard defines; a longer list is cut there.
constexpr std::size_t maximumSupportedHints = 4096;

// The name the window manager gives itself on its check window, for the log.
std::string windowManagerName(xcb_ewmh_connection_t& ewmh, xcb_window_t check) {
    xcb_ewmh_get_utf8_strings_reply_t name{};
    if (xcb_ewmh_get_wm_name_reply(&ewmh, xcb_ewmh_get_wm_name(&ewmh, check), &name, nullptr) == 0) return {};
    const auto length = std::min<std::size_t>(name.strings_len, 256);
    auto decoded = decodeX11Text(std::string_view(name.strings, length), X11TextEncoding::utf8);
    xcb_ewmh_get_utf8_strings_reply_wipe(&name);
    return decoded;
}

}  // namespace

xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name) {
    const auto reply = adoptReply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::expected<std::unique_ptr<X11Connection>, std::string> X11Connection::open(const std::string& displayName) {
    std::unique_ptr<X11Connection> connection(new X11Connection());
    connection->displayName_ = displayName;
    int screenNumber = 0;
    connection->connection_ = xcb_connect(displayName.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection->connection_) != 0) {
        return std::unexpected(fmt::format("The X display \"{}\" cannot be opened.", displayName));
    }
    connection->screenNumber_ = screenNumber;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection->connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return std::unexpected(fmt::format("The X display \"{}\" has no screen {}.", displayName, screenNumber));
    connection->screen_ = screens.data;

    auto* cookies = xcb_ewmh_init_atoms(connection->connection_, &connection->ewmh_);
    if (!cookies || xcb_ewmh_init_atoms_replies(&connection->ewmh_, cookies, nullptr) == 0) {
        return std::unexpected(fmt::format("The X display \"{}\" did not answer.", displayName));
    }
    connection->ewmhReady_ = true;
    auto* raw = connection->connection_;
    connection->atoms_ = X11ExtraAtoms{
        .wmState = internAtom(raw, "WM_STATE"),
        .wmChangeState = internAtom(raw, "WM_CHANGE_STATE"),
        .wmWindowRole = internAtom(raw, "WM_WINDOW_ROLE"),
        .wmDeleteWindow = internAtom(raw, "WM_DELETE_WINDOW"),
        .netWmWindowOpacity = internAtom(raw, "_NET_WM_WINDOW_OPACITY"),
        .wmTakeFocus = internAtom(raw, "WM_TAKE_FOCUS"),
    };
    connection->compoundText_ = internAtom(raw, "COMPOUND_TEXT");

    // The window list, Spaces and focus all come from the window manager's hints.
    xcb_window_t check = XCB_WINDOW_NONE;
    auto& ewmh = connection->ewmh_;
    if (xcb_ewmh_get_supporting_wm_check_reply(&ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, connection->root()), &check,
                                               nullptr) == 0 ||
        check == XCB_WINDOW_NONE) {
        return std::unexpected(
            fmt::format("No window manager that speaks EWMH runs on the X display \"{}\".", displayName));
    }

    // What the window manager supports, read once: the program needs some of it, and asks the
    // rest only of a manager that lists it.
    xcb_ewmh_get_atoms_reply_t supported{};
    if (xcb_ewmh_get_supported_reply(&ewmh, xcb_ewmh_get_supported(&ewmh, connection->screenNumber()), &supported,
                                     nullptr) != 0) {
        const auto count = std::min<std::size_t>(supported.atoms_len, maximumSupportedHints);
        connection->supported_.assign(supported.atoms, supported.atoms + count);
        std::ranges::sort(connection->supported_);
        xcb_ewmh_get_atoms_reply_wipe(&supported);
    }
    if (const auto missing = missingNeededWindowManagerHints(ewmh, connection->supported_); !missing.empty()) {
        return std::unexpected(unsupportedWindowManagerReason(windowManagerName(ewmh, check), missing));
    }

    // The root's properties tell of the window list, focus and Spaces; screen changes come from RandR.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(raw, connection->root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(raw);
    return connection;
}

bool X11Connection::supports(xcb_atom_t hint) const { return std::ranges::binary_search(supported_, hint); }

X11Connection::~X11Connection() {
    if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
    if (connection_) xcb_disconnect(connection_);
}

int X11Connection::fileDescriptor() const { return xcb_get_file_descriptor(connection_); }

bool X11Connection::hasFailed() const { return xcb_connection_has_error(connection_) != 0; }

void X11Connection::flush() { xcb_flush(connection_); }

Subscription X11Connection::addEventListener(std::function<void(const xcb_generic_event_t& event)> listener) {
    return events_.subscribe(std::move(listener));
}

void X11Connection::noteRepliesTaken() {
    if (eventsPending_) eventsPending_();
}

void X11Connection::dispatch(xcb_generic_event_t* event) {
    const auto owned = adoptReply(event);
    ++eventsDispatched_;
    if (const auto time = timeOf(*event); time != XCB_CURRENT_TIME) lastTimestamp_ = time;
    events_.emit(*event);
}

void X11Connection::dispatchEvents() {
    // A listener that takes replies may pull further events in; they are served in this same pass.
    if (dispatching_) return;
    dispatching_ = true;
    while (auto* event = xcb_poll_for_event(connection_)) dispatch(event);
    dispatching_ = false;
    // Reading is what finds a closed socket, so the loss shows here first.
    if (lossReported_ || !hasFailed()) return;
    lossReported_ = true;
    if (connectionLost_) connectionLost_();
}

bool X11Connection::waitUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline) {
    // Past this many events in one wait the server floods the connection; each later wake then
    // first lets a few milliseconds of events gather.
    constexpr std::uint64_t floodEvents = 64;
    constexpr auto batchInterval = std::chrono::milliseconds(2);
    xcb_flush(connection_);
    const auto firstEvent = eventsDispatched_;
    while (true) {
        dispatchEvents();
        if (done()) return true;
        if (hasFailed()) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (eventsDispatched_ - firstEvent > floodEvents) {
            ::poll(nullptr, 0, static_cast<int>(std::min(batchInterval, left).count()));
            left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        }
        pollfd descriptor{fileDescriptor(), POLLIN, 0};
        static_cast<void>(::poll(&descriptor, 1, static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 1000))));
    }
}

}  // namespace torvane::os
