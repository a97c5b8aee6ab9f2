#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "OS/PlatformIdentifiers.hpp"
#include "OS/X11/X11EventKinds.hpp"
#include "OS/X11/X11WindowProperties.hpp"

namespace torvane::os {

class X11Connection;

// What the program has read of the windows it follows, held until the server says it changed.
// A window is held only once its property and structure events are selected (`watch`), so every
// later change of what was read arrives as an event: a property change drops the parts read from
// that property, a configure or reparent event drops the frame, a destroy event marks the window
// gone. What no event has changed is answered from memory; everything else is read in one batch.
// Mapping and unmapping change none of the parts (the window manager maps and unmaps windows when
// it shows another desktop, and says a window is minimized in its state), so they drop nothing.
//
// Each owner's windows have a change count: equal counts mean nothing read of the owner's windows
// changed in between. A dropped part is read again before the count is answered and moves it only
// when it reads otherwise (window managers write a window's state again when nothing changed, on
// every desktop switch for some); a window watched, forgotten or destroyed moves it at once.
// Once the connection has failed no event can arrive, so the cache answers nothing from memory and
// keeps no count. Main thread.
class X11WindowCache {
public:
    explicit X11WindowCache(X11Connection& connection) : connection_(connection) {}

    // The parts the cache keeps; other parts a caller asks for are read afresh every time.
    static constexpr unsigned heldParts = X11WindowPart::title | X11WindowPart::desktop | X11WindowPart::state |
                                          X11WindowPart::kind | X11WindowPart::frame | X11WindowPart::opacity |
                                          X11WindowPart::role | X11WindowPart::sizeHints | X11WindowPart::focusModel;

    // Starts holding a window whose events are selected from now on; a window watched again keeps
    // what it holds unless its owner changed.
    void watch(xcb_window_t window, ProcessID owner);
    // Stops holding a window (it left the client list).
    void forget(xcb_window_t window);

    // The asked parts of each window, in order: from memory where held, the rest from the server
    // in one batch. Windows not watched are always read from the server.
    std::vector<X11WindowProperties> read(std::span<const xcb_window_t> windows, unsigned parts);
    X11WindowProperties read(xcb_window_t window, unsigned parts);
    // One window's asked parts, answered as `read` answers them but in place: the held entry itself
    // when it holds them all, else once the missing ones are read (in one request). Several
    // attributes of one window asked together look it up once this way, with no record copied.
    // Valid until the cache is next called.
    const X11WindowProperties& loaded(xcb_window_t window, unsigned parts);
    // Makes every watched window among `windows` hold the asked parts, reading only those missing.
    void load(std::span<const xcb_window_t> windows, unsigned parts);
    // Reads again the asked parts of every watched window an event dropped them of.
    void loadDropped(unsigned parts);
    // What is held of a watched window (only the parts held are meaningful), or null.
    const X11WindowProperties* find(xcb_window_t window) const;
    // The watched windows held as gone or as desktop windows, which a window list leaves out: what
    // places one window in the list is then known from these few, without looking at every other.
    const std::unordered_set<xcb_window_t>& goneOrDesktop() const { return goneOrDesktop_; }

    // Moves every owner's count: what is held is still right, but shown otherwise (the primary
    // monitor, whose corner is the origin of the window list's coordinates, changed).
    void everyOwnerChanged() { everyOwnerChangedAt_ = ++sequence_; }

    // The kinds of events `observe` takes anything from.
    static constexpr X11EventKinds observedEventKinds{XCB_PROPERTY_NOTIFY, XCB_CONFIGURE_NOTIFY, XCB_REPARENT_NOTIFY,
                                                      XCB_GRAVITY_NOTIFY, XCB_DESTROY_NOTIFY};
    // Every event of the connection; the cache takes those of the windows it watches.
    void observe(const xcb_generic_event_t& event);

    // Moves on with every change of what is held of `owner`'s windows, reading again first what an
    // event dropped of them; nothing once the connection has failed.
    std::optional<std::uint64_t> changeCount(ProcessID owner);

    // Windows read from the server so far, one for each window of each batch (for tests and
    // diagnostics).
    std::uint64_t windowsRead() const { return windowsRead_; }

private:
    struct Entry {
        ProcessID owner = 0;
        X11WindowProperties properties;
        unsigned held = 0;
        // Parts dropped since they were read, still holding their old values to be compared with
        // the next read.
        unsigned dropped = 0;
    };

    // Drops the parts until they are read again.
    void drop(xcb_window_t window, Entry& entry, unsigned parts);
    // Keeps `goneOrDesktop_` in step with what the entry now holds.
    void noteListing(xcb_window_t window, const Entry& entry);
    void moveCount(ProcessID owner);
    unsigned partsOfProperty(xcb_atom_t atom);
    // Reads the windows' missing parts from the server and keeps them; `result` (when given) gets
    // each window's answer at its index.
    void fetch(std::span<const xcb_window_t> windows, unsigned parts, std::vector<X11WindowProperties>* result);
    bool vouches() const;

    X11Connection& connection_;
    std::unordered_map<xcb_window_t, Entry> entries_;
    // Windows with dropped parts not read since.
    std::unordered_set<xcb_window_t> withDroppedParts_;
    std::unordered_set<xcb_window_t> goneOrDesktop_;
    // Counts come from one sequence, so an owner never sees a count again once it moved on.
    std::unordered_map<ProcessID, std::uint64_t> ownerCounts_;
    std::uint64_t sequence_ = 0;
    std::uint64_t everyOwnerChangedAt_ = 0;
    std::uint64_t windowsRead_ = 0;
    // The answer `loaded` gives for a window it does not hold.
    X11WindowProperties unheld_;
};

}  // namespace torvane::os
