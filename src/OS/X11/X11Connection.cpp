#include "OS/X11/X11Connection.hpp"

#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "OS/X11/Decoding/X11ServerCounts.hpp"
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

// Hands on the events libxcb holds and, when `read`, what one read of the socket brings. A second
// read would most often find nothing: one system call for its EAGAIN, on every batch. What came
// after the read shows on the descriptor, which the main loop and every wait watch.
template <typename Take>
void takeEvents(xcb_connection_t* connection, bool read, Take&& take) {
    while (auto* event = xcb_poll_for_queued_event(connection)) take(event);
    if (!read) return;
    // The queue is empty, so this reads once.
    auto* event = xcb_poll_for_event(connection);
    if (!event) return;
    take(event);
    while (auto* queued = xcb_poll_for_queued_event(connection)) take(queued);
}

// What this connection's socket holds at least (256 events) when a wait that could leave it unread
// until a change that ends the wait takes a wake to learn whether the change heard is one: a
// smaller flood costs less to read at once.
constexpr int smallestUnreadFlood = 256 * 32;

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

    // The root's properties tell of the window list, focus and Spaces, and of the window manager
    // itself; screen changes come from RandR. Asked for before the manager is read, so no change
    // after the read goes unheard.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(raw, connection->root(), XCB_CW_EVENT_MASK, &mask);

    // The window list, Spaces and focus all come from the window manager's hints: the program needs
    // some of them, and asks the rest only of a manager that lists them.
    auto& ewmh = connection->ewmh_;
    if (!connection->readWindowManager()) {
        return std::unexpected(
            fmt::format("No window manager that speaks EWMH runs on the X display \"{}\".", displayName));
    }
    const auto name = windowManagerName(ewmh, connection->windowManagerCheck_);
    if (const auto missing = missingNeededWindowManagerHints(ewmh, connection->supported_); !missing.empty()) {
        return std::unexpected(unsupportedWindowManagerReason(name, missing));
    }
    if (auto refused = refusedWindowManagerReason(name)) return std::unexpected(std::move(*refused));
    xcb_flush(raw);
    connection->openWatch(displayName.c_str());
    return connection;
}

void X11Connection::openWatch(const char* displayName) {
    watch_ = xcb_connect(displayName, nullptr);
    if (xcb_connection_has_error(watch_) != 0) {
        xcb_disconnect(watch_);
        watch_ = nullptr;
        return;
    }
    watchedWindows_.push_back(root());
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(watch_, root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(watch_);
}

void X11Connection::watchPropertiesOf(xcb_window_t window) {
    if (!watch_) return;
    // The window may be this connection's own, just created: the server has it once it answered
    // here, and only then can the watch connection ask for its events.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    watchedWindows_.push_back(window);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(watch_, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(watch_);
}

std::vector<XcbReply<xcb_get_property_reply_t>> X11Connection::readRootProperties(std::span<const xcb_atom_t> properties,
                                                                                  xcb_atom_t type, std::uint32_t longLength) {
    auto* connection = watchIsUsable() ? watch_ : connection_;
    std::vector<XcbReply<xcb_get_property_reply_t>> replies;
    replies.reserve(properties.size());
    std::vector<std::optional<xcb_get_property_cookie_t>> cookies(properties.size());
    for (std::size_t i = 0; i < properties.size(); ++i) {
        replies.push_back(connection == watch_ ? takePrefetch(properties[i], type, longLength)
                                               : adoptReply<xcb_get_property_reply_t>(nullptr));
        if (!replies.back()) cookies[i] = xcb_get_property(connection, 0, root(), properties[i], type, 0, longLength);
    }
    for (std::size_t i = 0; i < properties.size(); ++i) {
        if (cookies[i]) replies[i] = adoptReply(xcb_get_property_reply(connection, *cookies[i], nullptr));
    }
    // The watch connection's own events came in with the replies; they tell nothing more.
    if (connection == watch_) watchBacklog_ = true;
    return replies;
}

void X11Connection::WatchedMark::note(xcb_timestamp_t at) {
    if (count > 0 && at == time) {
        ++count;
    } else if (count == 0 || static_cast<std::int32_t>(at - time) > 0) {
        // Server time wraps after about 49 days: the newer of two times is the one less than half
        // the range ahead.
        time = at;
        count = 1;
    }
}

bool X11Connection::WatchedMark::isNewerThan(const WatchedMark& other) const {
    if (count == 0) return false;
    if (other.count == 0) return true;
    if (time == other.time) return count > other.count;
    return static_cast<std::int32_t>(time - other.time) > 0;
}

void X11Connection::prefetchRootProperty(xcb_atom_t property, xcb_atom_t type, std::uint32_t longLength) {
    Prefetch prefetch;
    prefetch.property = property;
    prefetch.type = type;
    prefetch.longLength = longLength;
    prefetches_.push_back(std::move(prefetch));
}

namespace {

XcbReply<xcb_get_property_reply_t> copyOf(const xcb_get_property_reply_t* reply) {
    if (!reply) return adoptReply<xcb_get_property_reply_t>(nullptr);
    // A reply is its 32 bytes and as many 4-byte units more as its length says.
    const auto size = sizeof(xcb_get_property_reply_t) + std::size_t{reply->length} * 4;
    auto* copy = static_cast<xcb_get_property_reply_t*>(std::malloc(size));
    if (copy) std::memcpy(copy, reply, size);
    return adoptReply(copy);
}

}  // namespace

XcbReply<xcb_get_property_reply_t> X11Connection::takePrefetch(xcb_atom_t property, xcb_atom_t type, std::uint32_t longLength) {
    const auto found = std::ranges::find(prefetches_, property, &Prefetch::property);
    if (found == prefetches_.end() || (!found->cookie && !found->answer)) return adoptReply<xcb_get_property_reply_t>(nullptr);
    // Asked before a change taken in here was heard: the answer may be older than that change, which
    // may be in the batch being handed on, whose listeners take one read for all its changes.
    if (found->type != type || found->longLength != longLength || found->taken.isNewerThan(found->asked)) {
        dropPrefetch(*found);
        return adoptReply<xcb_get_property_reply_t>(nullptr);
    }
    if (found->cookie) {
        found->answer = adoptReply(xcb_get_property_reply(watch_, *std::exchange(found->cookie, std::nullopt), nullptr));
        // The watch connection's own events came in with the answer.
        watchBacklog_ = true;
    }
    // Kept for every later read until a newer change is taken in here: the listeners of a flood read
    // once per batch, and the answer stays as new as all they were told.
    return copyOf(found->answer.get());
}

void X11Connection::dropPrefetch(Prefetch& fetch) {
    if (fetch.cookie) xcb_discard_reply(watch_, fetch.cookie->sequence);
    fetch.cookie.reset();
    fetch.answer.reset();
}

bool X11Connection::wakesTheWait(xcb_atom_t property, const xcb_get_property_reply_t* answer) const {
    const auto found = std::ranges::find(rootWakes_, property, &RootWake::property);
    if (found == rootWakes_.end() || (found->onlyWhile && !found->onlyWhile())) return false;
    if (!found->unlessNone || !answer) return true;
    // None: no value, or a zero (the window or atom none).
    const auto length = xcb_get_property_value_length(answer);
    if (answer->type == XCB_ATOM_NONE || length <= 0) return false;
    const auto* bytes = static_cast<const unsigned char*>(xcb_get_property_value(answer));
    return std::any_of(bytes, bytes + length, [](unsigned char byte) { return byte != 0; });
}

bool X11Connection::drainWatch(bool read, bool prefetch) {
    watchBacklog_ = false;
    if (!watch_) return false;
    bool heard = false;
    // Whether a change heard can end the wait under way. Outside the waits that ask ahead every
    // change may: this connection may not have taken it yet.
    bool waking = false;
    takeEvents(watch_, read, [&](xcb_generic_event_t* event) {
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto& notify = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
            heardOnWatch_.note(notify.time);
            const bool onRoot = notify.window == root();
            const auto fetch = onRoot ? std::ranges::find(prefetches_, notify.atom, &Prefetch::property) : prefetches_.end();
            if (fetch != prefetches_.end()) {
                fetch->heard.note(notify.time);
                fetch->changed = fetch->changed || prefetch;
            }
            if (!prefetch || rootWakes_.empty()) {
                waking = true;
            } else if (onRoot) {
                // One whose value decides is judged once its answer is in, below.
                const auto wake = std::ranges::find(rootWakes_, notify.atom, &RootWake::property);
                const bool byValue = wake != rootWakes_.end() && wake->unlessNone && fetch != prefetches_.end();
                if (!byValue) waking = waking || wakesTheWait(notify.atom, nullptr);
            }
        }
        std::free(event);
        heard = true;
    });
    if (!prefetch || !watchIsUsable()) {
        if (waking) wakingHeard_ = heardOnWatch_;
        return heard;
    }
    const auto ask = [&](Prefetch& fetch) {
        dropPrefetch(fetch);
        fetch.cookie = xcb_get_property(watch_, 0, root(), fetch.property, fetch.type, 0, fetch.longLength);
        fetch.asked = fetch.heard;
        fetch.changed = false;
    };
    // A change whose value decides whether it ends the wait: its answer is taken in now, and kept
    // for the reads its listeners make. That costs a wake; a flood that a wake costs more than is
    // read at once.
    const auto smallFlood = [&] {
        int pending = 0;
        return ::ioctl(fileDescriptor(), FIONREAD, &pending) != 0 || pending < smallestUnreadFlood;
    };
    for (auto& fetch : prefetches_) {
        if (waking || !fetch.changed) continue;
        const auto wake = std::ranges::find(rootWakes_, fetch.property, &RootWake::property);
        if (wake == rootWakes_.end() || !wake->unlessNone) continue;
        if (smallFlood()) {
            waking = true;
            break;
        }
        ask(fetch);
        fetch.answer = adoptReply(xcb_get_property_reply(watch_, *std::exchange(fetch.cookie, std::nullopt), nullptr));
        // The watch connection's own events came in with the answer.
        watchBacklog_ = true;
        waking = wakesTheWait(fetch.property, fetch.answer.get());
    }
    if (!waking) return heard;
    wakingHeard_ = heardOnWatch_;
    // Asked for now, once for all the changes heard since the last ask, the answers are on their
    // way while this connection's events are handed on. Not before: an answer that came while the
    // wait slept would only wake it.
    bool asked = false;
    for (auto& fetch : prefetches_) {
        if (!fetch.changed) continue;
        ask(fetch);
        asked = true;
    }
    if (asked) xcb_flush(watch_);
    return heard;
}

std::optional<std::vector<std::uint32_t>> numbersOfProperty(const xcb_get_property_reply_t* reply, xcb_atom_t type,
                                                            std::size_t maximumCount) {
    if (!reply || reply->type != type) return std::nullopt;
    const auto length = static_cast<std::size_t>(std::max(xcb_get_property_value_length(reply), 0));
    return decodeCardinals(reply->format, std::string_view(static_cast<const char*>(xcb_get_property_value(reply)), length),
                           maximumCount);
}

bool X11Connection::supports(xcb_atom_t hint) const { return std::ranges::binary_search(supported_, hint); }

bool X11Connection::readWindowManager() {
    // Cleared before the read: a change heard while the answers come in is read again next time.
    windowManagerChanged_ = false;
    const xcb_atom_t properties[] = {ewmh_._NET_SUPPORTING_WM_CHECK, ewmh_._NET_SUPPORTED};
    const auto replies = readRootProperties(properties, XCB_GET_PROPERTY_TYPE_ANY, maximumSupportedHints);
    // Any client can write the root's properties: only values of the right type count.
    const auto valuesOf = [](const XcbReply<xcb_get_property_reply_t>& reply, xcb_atom_t type) {
        return numbersOfProperty(reply.get(), type, maximumSupportedHints).value_or(std::vector<std::uint32_t>{});
    };
    const auto check = valuesOf(replies[0], XCB_ATOM_WINDOW);
    windowManagerCheck_ = check.empty() ? static_cast<xcb_window_t>(XCB_WINDOW_NONE) : check.front();
    supported_.clear();
    if (windowManagerCheck_ != XCB_WINDOW_NONE) {
        // Its destruction tells that the manager has gone. A check window that no longer exists,
        // still named by a manager that was killed, is no manager. Any client can name any window
        // here, the root or one this client follows among them: selecting replaces this client's
        // mask on that window, so it asks for all this client follows windows by.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        const auto error = adoptReply(xcb_request_check(
            connection_, xcb_change_window_attributes_checked(connection_, windowManagerCheck_, XCB_CW_EVENT_MASK, &mask)));
        noteRepliesTaken();
        if (error) windowManagerCheck_ = XCB_WINDOW_NONE;
    }
    if (windowManagerCheck_ == XCB_WINDOW_NONE) return false;
    const auto supported = valuesOf(replies[1], XCB_ATOM_ATOM);
    supported_.assign(supported.begin(), supported.end());
    std::ranges::sort(supported_);
    return true;
}

X11Connection::~X11Connection() {
    if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
    if (connection_) xcb_disconnect(connection_);
    if (watch_) xcb_disconnect(watch_);
}

int X11Connection::fileDescriptor() const { return xcb_get_file_descriptor(connection_); }

bool X11Connection::hasFailed() const { return xcb_connection_has_error(connection_) != 0; }

void X11Connection::flush() { xcb_flush(connection_); }

Subscription X11Connection::addEventListener(X11EventKinds kinds,
                                             std::function<void(const xcb_generic_event_t& event)> listener) {
    return listeners_.add(kinds, std::move(listener));
}

void X11Connection::noteRepliesTaken() {
    if (eventsPending_) eventsPending_();
}

void X11Connection::dispatch(const xcb_generic_event_t& event) {
    ++eventsDispatched_;
    if (const auto time = timeOf(event); time != XCB_CURRENT_TIME) lastTimestamp_ = time;
    const auto type = event.response_type & 0x7F;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.window == root() && (notify.atom == ewmh_._NET_SUPPORTING_WM_CHECK || notify.atom == ewmh_._NET_SUPPORTED)) {
            windowManagerChanged_ = true;
        }
    } else if (type == XCB_DESTROY_NOTIFY && windowManagerCheck_ != XCB_WINDOW_NONE &&
               reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == windowManagerCheck_) {
        windowManagerChanged_ = true;
    }
    listeners_.dispatch(event);
}

void X11Connection::noteTaken(const xcb_generic_event_t& event) {
    if (!watch_ || (event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (std::ranges::find(watchedWindows_, notify.window) == watchedWindows_.end()) return;
    watchBacklog_ = true;
    takenHere_.note(notify.time);
    if (notify.window != root()) return;
    if (const auto fetch = std::ranges::find(prefetches_, notify.atom, &Prefetch::property); fetch != prefetches_.end()) {
        fetch->taken.note(notify.time);
    }
}

void X11Connection::dispatchEvents() { dispatchEvents(true); }

void X11Connection::dispatchQueuedEvents() { dispatchEvents(false); }

void X11Connection::dispatchEvents(bool read) {
    // A listener that takes replies may pull further events in; they are served in this same pass.
    if (dispatching_) return;
    dispatching_ = true;
    // The socket is read in the first pass only: what arrives later is read when the descriptor
    // shows it.
    for (bool reading = read;; reading = false) {
        batch_.clear();
        takeEvents(connection_, reading, [this](xcb_generic_event_t* event) {
            noteTaken(*event);
            batch_.push_back(adoptReply(event));
        });
        if (batch_.empty()) break;
        ++batchNumber_;
        // Listeners may pull further events into the queue meanwhile: the next batch. They cannot
        // dispatch themselves (see `dispatching_`), so the batch stays as it is while handed on.
        for (const auto& event : batch_) dispatch(*event);
    }
    dispatching_ = false;
    // The watch connection heard the same changes: it is read too, so the server never holds them
    // for it (a dispatch that takes only queued events leaves that to the next one that reads).
    // Once it has taken them already (a wait woke on it first), there is nothing to read.
    if (read && watchBacklog_) {
        if (takenHere_.isNewerThan(heardOnWatch_)) {
            drainWatch();
        } else {
            watchBacklog_ = false;
        }
    }
    // Reading is what finds a closed socket, so the loss shows here first.
    if (lossReported_ || !hasFailed()) return;
    lossReported_ = true;
    if (connectionLost_) connectionLost_();
}

bool X11Connection::waitUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline,
                              WaitWakes wakes, std::span<const RootWake> rootWakes) {
    using std::chrono::milliseconds;
    // Past this many events in one wait the server floods the connection; the wait then sleeps on
    // the watch connection, and reads the flood at the latest after half the time the flood has
    // lasted so far (within these bounds).
    constexpr std::uint64_t floodEvents = 8;
    constexpr auto shortestBatch = milliseconds(2);
    constexpr auto longestBatch = milliseconds(100);
    xcb_flush(connection_);
    const auto firstEvent = eventsDispatched_;
    const bool watchedOnly = wakes == WaitWakes::watchedChanges;
    // Only while this wait lasts (listeners never wait themselves, so waits never nest).
    rootWakes_ = watchedOnly ? rootWakes : std::span<const RootWake>{};
    const struct ClearWakes {
        X11Connection& connection;
        ~ClearWakes() {
            connection.rootWakes_ = {};
            // A change it left unasked is read by its listener when it is handed on.
            for (auto& fetch : connection.prefetches_) fetch.changed = false;
        }
    } clearWakes{*this};
    // A change heard before the wait may not have been taken here yet.
    wakingHeard_ = heardOnWatch_;
    std::optional<std::chrono::steady_clock::time_point> floodSince;
    // Whether to hand this connection's events on at the next turn: not when the watch connection
    // woke the wait for a change that cannot end it.
    bool readHere = true;
    const auto wokenToRead = [&] { return rootWakes_.empty() || wakingHeard_.isNewerThan(takenHere_); };
    // Right after the flush the answer has seldom come yet: the first look takes what libxcb holds,
    // and a read waits until the descriptor shows something (one EAGAIN less a wait).
    for (bool first = true;; first = false) {
        if (std::exchange(readHere, true)) dispatchEvents(!first);
        // Woken for a change, the wait hands on every event up to it before it looks: the listeners
        // then see what came before it too (the stacking written before the active window), as a
        // wait that read at every change did.
        const bool catchingUp = !rootWakes_.empty() && wakingHeard_.isNewerThan(takenHere_);
        if (!catchingUp && done()) return true;
        if (hasFailed()) return false;
        const auto now = std::chrono::steady_clock::now();
        auto left = std::chrono::duration_cast<milliseconds>(deadline - now);
        if (left.count() <= 0) return catchingUp && done();
        const bool flooded = eventsDispatched_ - firstEvent > floodEvents;
        if (flooded && !floodSince) floodSince = now;
        // Once the watch connection heard a change this one has not yet handed on, the same change
        // is on its way here: this connection is waited for, so it is read as soon as it arrives.
        if ((flooded || watchedOnly) && !wakingHeard_.isNewerThan(takenHere_)) {
            // A root read on the watch connection took its events in with the replies: they are in
            // its queue, no longer on its socket, so its socket would not show them.
            if (drainWatch(false, true)) {
                readHere = wokenToRead();
                continue;
            }
            // Nothing but a watched change can end this wait: the flood waits for it unread.
            const auto batch = watchedOnly ? left
                                           : std::clamp(std::chrono::duration_cast<milliseconds>(now - *floodSince) / 2,
                                                        shortestBatch, longestBatch);
            if (!watchIsUsable()) {
                if (flooded) {
                    ::poll(nullptr, 0, static_cast<int>(std::min({batch, left, longestBatch}).count()));
                    left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
                }
            } else {
                pollfd descriptor{xcb_get_file_descriptor(watch_), POLLIN, 0};
                const auto sleep = std::clamp<long long>(std::min(batch, left).count() + 1, 0, 1000);
                // What woke it may be only an answer asked for ahead.
                if (::poll(&descriptor, 1, static_cast<int>(sleep)) > 0) {
                    drainWatch(true, true);
                    readHere = wokenToRead();
                }
                continue;
            }
        }
        pollfd descriptor{fileDescriptor(), POLLIN, 0};
        static_cast<void>(::poll(&descriptor, 1, static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 1000))));
    }
}

}  // namespace torvane::os
