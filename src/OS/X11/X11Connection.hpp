#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include "Foundation/Expected.hpp"
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Subscription.hpp"
#include "OS/X11/X11EventKinds.hpp"

namespace torvane::os {

// A reply of libxcb, freed with the C library's `free` as libxcb asks.
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XcbReply<Reply> adoptReply(Reply* reply) {
    return XcbReply<Reply>(reply, &std::free);
}

// The numbers a property holds (windows, atoms, cardinals), when its answer has the type asked for;
// another client wrote it, so the list is cut at `maximumCount`.
std::optional<std::vector<std::uint32_t>> numbersOfProperty(const xcb_get_property_reply_t* reply, xcb_atom_t type,
                                                            std::size_t maximumCount);

// Atoms the window-manager hint libraries do not intern themselves.
struct X11ExtraAtoms {
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t wmChangeState = XCB_ATOM_NONE;
    xcb_atom_t wmWindowRole = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowOpacity = XCB_ATOM_NONE;
    xcb_atom_t wmTakeFocus = XCB_ATOM_NONE;
};

// One connection to an X server, with the EWMH atoms interned, shared by every X11 stand-in (the
// windows, apps, Spaces and screens, and the keyboard). Events are read when the program's main
// loop sees the connection's descriptor readable (`dispatchEvents`) and handed to each listener in
// the order they arrive; a caller that waits for the window manager to act (`waitUntil`) reads
// them meanwhile. Main thread only.
class X11Connection {
public:
    // Opens the named display (`DISPLAY`'s form, ":1"); the full sentence of why it cannot be used
    // otherwise: no server there, no window manager that speaks EWMH on it, or one that lacks a
    // hint the program cannot do without.
    static std::expected<std::unique_ptr<X11Connection>, std::string> open(const std::string& displayName);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* raw() const { return connection_; }
    xcb_ewmh_connection_t& ewmh() { return ewmh_; }
    const X11ExtraAtoms& atoms() const { return atoms_; }
    // The type of texts in ISO 2022 ("COMPOUND_TEXT"), which xterm and older toolkits give titles.
    xcb_atom_t compoundTextAtom() const { return compoundText_; }
    xcb_screen_t& screen() const { return *screen_; }
    xcb_window_t root() const { return screen_->root; }
    int screenNumber() const { return screenNumber_; }
    const std::string& displayName() const { return displayName_; }
    // Whether the window manager lists `hint` in its "_NET_SUPPORTED", as last read (see
    // `readWindowManager`).
    bool supports(xcb_atom_t hint) const;
    // The window manager's check window ("_NET_SUPPORTING_WM_CHECK"), as last read; none without one.
    xcb_window_t windowManagerCheck() const { return windowManagerCheck_; }
    // Whether a window manager may have come, gone or been replaced since its hints were last read:
    // the root window's "_NET_SUPPORTING_WM_CHECK" or "_NET_SUPPORTED" changed, or the check window
    // was destroyed (a manager that is killed leaves the root's properties behind). Only marked
    // while events are handed on; what changed is read at the next request that needs it.
    bool windowManagerChanged() const { return windowManagerChanged_; }
    // Reads afresh which window manager runs and what it supports; whether one runs (its check
    // window exists). Never while events are handed on: it waits for the server's answers.
    bool readWindowManager();
    // For the main loop to watch.
    int fileDescriptor() const;
    // The server went away; every later request fails.
    bool hasFailed() const;

    // The time of the newest event seen with one (window-manager requests carry it).
    xcb_timestamp_t lastTimestamp() const { return lastTimestamp_; }

    // Hands every event already read or waiting on the connection to the listeners.
    void dispatchEvents();
    // Hands the events already read (those that came in while replies were awaited) to the
    // listeners, without reading the connection: what a reader calls to be current with what the
    // program has heard. The main loop reads the rest once the descriptor shows it; a read here
    // would nearly always find nothing, and cost a system call each time.
    void dispatchQueuedEvents();
    // Sends what is buffered, then dispatches events until `done` holds (checked first) or the
    // deadline passes. Listeners must not wait themselves. While the server floods the connection
    // (a window manager showing another desktop unmaps and maps every window of both, a few events
    // each, one request at a time), the wait does not wake for each: it sleeps until the window
    // manager publishes something on the root window or on a window named to
    // `watchPropertiesOf` (what a wait is nearly always for: the active window, the desktop, the
    // stacking, its answers), and otherwise reads the flood in batches further apart the longer
    // it lasts, so a change that only the flood tells is seen late by at most half the wait so far.
    //
    // A wait whose condition only a property change of the root window or of a watched window can
    // make true (the active window, the desktop, the stacking, the window manager's answers) says
    // so with `WaitWakes::watchedChanges`: it then sleeps on the watch connection from the start
    // and reads this connection only when a change was heard there, so the flood costs no wakes.
    //
    // Such a wait may also name the root properties whose change can end it (`RootWake`): a change
    // heard of any other, or of one named `unlessNone` whose new value is none (read on the watch
    // connection, so it must be one `prefetchRootProperty` names), leaves this connection unread.
    // A window manager showing another desktop clears the active window and rewrites the stacking
    // between unmapping one desktop's windows and mapping the other's: the flood is then read once,
    // after it ends, rather than in pieces while the server still writes it, which costs far more.
    enum class WaitWakes { anyEvent, watchedChanges };
    // With `onlyWhile`, a change heard while it does not hold is not read for either (it is asked
    // when the change is heard, from what the listeners were told so far).
    struct RootWake {
        xcb_atom_t property = XCB_ATOM_NONE;
        bool unlessNone = false;
        std::function<bool()> onlyWhile = {};
    };
    bool waitUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline,
                   WaitWakes wakes = WaitWakes::anyEvent, std::span<const RootWake> rootWakes = {});
    // Events are handed on in batches: every event read so far, then the events that came in
    // meanwhile (pulled in by replies), and so on. A property read while one batch is handed on
    // already shows every change the batch tells of, so a later event of the batch that tells of
    // the same property again needs no second read. The number of the batch being handed on.
    std::uint64_t batchNumber() const { return batchNumber_; }
    // Also wakes a flooded wait at every property change of `window` (one of the program's own).
    void watchPropertiesOf(xcb_window_t window);
    // Reads properties of the root window, each at most `longLength` 32-bit units of `type`, in one
    // batch: over the watch connection when there is one, whose answer never queues behind this
    // connection's events (thousands of them while the window manager shows another desktop),
    // else over this one. Null where the server gave no answer.
    std::vector<XcbReply<xcb_get_property_reply_t>> readRootProperties(std::span<const xcb_atom_t> properties,
                                                                       xcb_atom_t type, std::uint32_t longLength);
    // A root property that a wait sleeping on the watch connection asks for there as soon as it
    // hears it change, before it reads this connection's events: the answer is then on its way
    // while they are handed on, and the `readRootProperties` their listeners make of the same
    // property, type and length takes it instead of asking again (and sleeping for the answer), as
    // does every later read until a change taken in here came after it was asked for.
    void prefetchRootProperty(xcb_atom_t property, xcb_atom_t type, std::uint32_t longLength);
    // The watch connection, null without one (for the benchmarks' request counts).
    xcb_connection_t* watchConnection() const { return watch_; }
    void flush();

    // Events reach listeners in the order they subscribed, each listener only those of the kinds it
    // names; an event no listener follows is only counted (and its time noted).
    Subscription addEventListener(X11EventKinds kinds, std::function<void(const xcb_generic_event_t& event)> listener);
    // A listener of every kind (the tests' listeners, which look at whatever comes).
    Subscription addEventListener(std::function<void(const xcb_generic_event_t& event)> listener) {
        return addEventListener(X11EventKinds::all(), std::move(listener));
    }
    // Called whenever a reply may have pulled events into the connection's queue that the
    // descriptor no longer shows: the program posts a `dispatchEvents` to its main loop.
    void setEventsPendingHandler(std::function<void()> handler) { eventsPending_ = std::move(handler); }
    // Stand-ins call this after taking replies.
    void noteRepliesTaken();
    // Called once, from the first `dispatchEvents` that finds the server gone (its socket closed or
    // broken), wherever that call is made: the handler must not stop the program's services itself,
    // only ask for that on the main loop.
    void setConnectionLostHandler(std::function<void()> handler) { connectionLost_ = std::move(handler); }

private:
    X11Connection() = default;
    void dispatch(const xcb_generic_event_t& event);
    // Notes a watched window's change as it is taken into a batch.
    void noteTaken(const xcb_generic_event_t& event);
    void dispatchEvents(bool read);
    // Opens the watch connection; without it a flooded wait reads the flood in batches only.
    void openWatch(const char* displayName);
    // Reads and drops what the watch connection heard (what it queued and, with `read`, what its
    // socket holds); whether it heard anything. With `prefetch`, asks for the prefetched root
    // properties it heard change, and notes whether it heard a change the wait under way reads for
    // (`wakingHeard_`).
    bool drainWatch(bool read = true, bool prefetch = false);
    // Whether a root property's change heard can end the wait under way, given the answer asked
    // for ahead (null when none was or its value does not decide).
    bool wakesTheWait(xcb_atom_t property, const xcb_get_property_reply_t* answer) const;
    // The watch connection, while it is open and has not failed.
    bool watchIsUsable() const { return watch_ && xcb_connection_has_error(watch_) == 0; }

    xcb_connection_t* connection_ = nullptr;
    // A second connection to the same server that hears nothing but the property changes of the
    // root window and the windows `watchPropertiesOf` names: a flooded wait sleeps on it. What it
    // hears is only a reason to read this connection, never taken for what changed. Null when it
    // could not be opened.
    xcb_connection_t* watch_ = nullptr;
    std::vector<xcb_window_t> watchedWindows_;
    // Property changes the watch connection also heard since it was last read.
    bool watchBacklog_ = false;
    // The events of the batch being handed on, all read before the first of them is.
    std::vector<XcbReply<xcb_generic_event_t>> batch_;
    std::uint64_t batchNumber_ = 0;
    // The newest change of a watched window each connection has seen (this one: taken into a batch,
    // before any of the batch is handed on): its server time, and how many changes of that same
    // millisecond. Both hear the same changes in the same order, so this connection is behind while
    // the watch connection's mark is the newer one.
    struct WatchedMark {
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        std::uint32_t count = 0;
        void note(xcb_timestamp_t at);
        bool isNewerThan(const WatchedMark& other) const;
    };
    WatchedMark heardOnWatch_;
    WatchedMark takenHere_;
    // The root properties whose change can end the wait under way (empty: every watched change),
    // and the newest such change the watch connection heard.
    std::span<const RootWake> rootWakes_;
    WatchedMark wakingHeard_;
    // A root property asked for on the watch connection once it was heard to change (see
    // `prefetchRootProperty`). Its changes are counted on each connection apart from the others',
    // so an answer stays good while the changes of other properties go on.
    struct Prefetch {
        xcb_atom_t property = XCB_ATOM_NONE;
        xcb_atom_t type = XCB_ATOM_NONE;
        std::uint32_t longLength = 0;
        std::optional<xcb_get_property_cookie_t> cookie;
        // The answer once taken in: by the first read, or by a wait that needed the value to decide
        // whether the change can end it. Kept for every later read while it is good.
        XcbReply<xcb_get_property_reply_t> answer{nullptr, &std::free};
        // Its newest change heard on the watch connection, and taken in here.
        WatchedMark heard;
        WatchedMark taken;
        // What had been heard when it was asked for: the answer is as new as that.
        WatchedMark asked;
        // Heard to change since it was last asked for, by a wait that asks ahead.
        bool changed = false;
    };
    std::vector<Prefetch> prefetches_;
    // The answer asked for ahead for this read (a copy: it is kept for later reads), if it is as
    // new as every change taken in so far; null otherwise.
    XcbReply<xcb_get_property_reply_t> takePrefetch(xcb_atom_t property, xcb_atom_t type, std::uint32_t longLength);
    // Drops what was asked for ahead of `fetch` and not yet taken.
    void dropPrefetch(Prefetch& fetch);
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    X11ExtraAtoms atoms_;
    xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    std::string displayName_;
    xcb_timestamp_t lastTimestamp_ = XCB_CURRENT_TIME;
    X11EventListeners listeners_;
    std::function<void()> eventsPending_;
    bool dispatching_ = false;
    // Every event handed to the listeners so far.
    std::uint64_t eventsDispatched_ = 0;
    std::function<void()> connectionLost_;
    bool lossReported_ = false;
    xcb_atom_t compoundText_ = XCB_ATOM_NONE;
    // The window manager's check window as last read (none without a manager), whose destruction
    // this connection hears, and its "_NET_SUPPORTED", sorted.
    xcb_window_t windowManagerCheck_ = XCB_WINDOW_NONE;
    std::vector<xcb_atom_t> supported_;
    bool windowManagerChanged_ = false;
};

// One atom by name, interned (created when missing); `XCB_ATOM_NONE` when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name);

}  // namespace torvane::os
