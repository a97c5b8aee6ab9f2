#include "OS/X11/X11WindowCache.hpp"

#include <algorithm>
#include <utility>

#include "OS/X11/X11Connection.hpp"

namespace torvane::os {

namespace {

// A field added to the properties needs its part below, or the cache would drop it when it merges
// a read into what it holds.
static_assert(sizeof(X11WindowProperties) == 240, "copyParts must copy every field of X11WindowProperties");

void copyParts(X11WindowProperties& to, const X11WindowProperties& from, unsigned parts) {
    if (parts & X11WindowPart::title) to.title = from.title;
    if (parts & X11WindowPart::desktop) to.desktop = from.desktop;
    if (parts & X11WindowPart::state) {
        to.hidden = from.hidden;
        to.sticky = from.sticky;
        to.skipTaskbar = from.skipTaskbar;
        to.modal = from.modal;
    }
    if (parts & X11WindowPart::kind) to.kind = from.kind;
    if (parts & X11WindowPart::frame) {
        to.frame = from.frame;
        to.extentLeft = from.extentLeft;
        to.extentRight = from.extentRight;
        to.extentTop = from.extentTop;
        to.extentBottom = from.extentBottom;
    }
    if (parts & X11WindowPart::opacity) to.opacity = from.opacity;
    if (parts & X11WindowPart::role) to.role = from.role;
    if (parts & X11WindowPart::sizeHints) {
        to.minimumSize = from.minimumSize;
        to.maximumSize = from.maximumSize;
    }
    if (parts & X11WindowPart::focusModel) to.refusesFocus = from.refusesFocus;
}

bool sameParts(const X11WindowProperties& left, const X11WindowProperties& right, unsigned parts) {
    X11WindowProperties leftParts;
    X11WindowProperties rightParts;
    copyParts(leftParts, left, parts);
    copyParts(rightParts, right, parts);
    return leftParts.title == rightParts.title && leftParts.desktop == rightParts.desktop &&
           leftParts.hidden == rightParts.hidden && leftParts.sticky == rightParts.sticky &&
           leftParts.skipTaskbar == rightParts.skipTaskbar && leftParts.modal == rightParts.modal &&
           leftParts.kind == rightParts.kind && leftParts.frame == rightParts.frame &&
           leftParts.extentLeft == rightParts.extentLeft && leftParts.extentRight == rightParts.extentRight &&
           leftParts.extentTop == rightParts.extentTop && leftParts.extentBottom == rightParts.extentBottom &&
           leftParts.opacity == rightParts.opacity && leftParts.role == rightParts.role &&
           leftParts.minimumSize == rightParts.minimumSize && leftParts.maximumSize == rightParts.maximumSize &&
           leftParts.refusesFocus == rightParts.refusesFocus;
}

}  // namespace

bool X11WindowCache::vouches() const { return !connection_.hasFailed(); }

void X11WindowCache::watch(xcb_window_t window, ProcessID owner) {
    auto [entry, added] = entries_.try_emplace(window);
    if (!added && entry->second.owner == owner) return;
    if (!added) moveCount(entry->second.owner);
    entry->second = Entry{owner, X11WindowProperties{}, 0};
    entry->second.properties.window = window;
    withDroppedParts_.erase(window);
    goneOrDesktop_.erase(window);
    moveCount(owner);
}

void X11WindowCache::forget(xcb_window_t window) {
    const auto found = entries_.find(window);
    if (found == entries_.end()) return;
    moveCount(found->second.owner);
    entries_.erase(found);
    withDroppedParts_.erase(window);
    goneOrDesktop_.erase(window);
}

void X11WindowCache::noteListing(xcb_window_t window, const Entry& entry) {
    // A kind never read says nothing yet; one dropped keeps its last value until read again.
    const bool gone = entry.held == heldParts && !entry.properties.exists;
    const bool kindRead = ((entry.held | entry.dropped) & X11WindowPart::kind) != 0;
    if (gone || (kindRead && entry.properties.kind == X11WindowKind::desktop)) {
        goneOrDesktop_.insert(window);
    } else {
        goneOrDesktop_.erase(window);
    }
}

void X11WindowCache::loadDropped(unsigned parts) {
    std::vector<xcb_window_t> dropped;
    for (const auto window : withDroppedParts_) {
        if ((entries_.at(window).dropped & parts) != 0) dropped.push_back(window);
    }
    if (!dropped.empty()) load(dropped, parts);
}

const X11WindowProperties* X11WindowCache::find(xcb_window_t window) const {
    const auto found = entries_.find(window);
    return found == entries_.end() ? nullptr : &found->second.properties;
}

std::optional<std::uint64_t> X11WindowCache::changeCount(ProcessID owner) {
    if (!vouches()) return std::nullopt;
    std::vector<xcb_window_t> unread;
    unsigned parts = 0;
    for (const auto window : withDroppedParts_) {
        const auto& entry = entries_.at(window);
        if (entry.owner != owner) continue;
        unread.push_back(window);
        parts |= entry.dropped;
    }
    if (!unread.empty()) load(unread, parts);
    const auto found = ownerCounts_.find(owner);
    return std::max(found == ownerCounts_.end() ? 0 : found->second, everyOwnerChangedAt_);
}

void X11WindowCache::moveCount(ProcessID owner) { ownerCounts_[owner] = ++sequence_; }

void X11WindowCache::drop(xcb_window_t window, Entry& entry, unsigned parts) {
    // Parts never read have nothing to compare: nobody saw them, so nothing changed for a reader.
    const unsigned seen = entry.held & parts;
    if (seen == 0) return;
    entry.held &= ~seen;
    entry.dropped |= seen;
    withDroppedParts_.insert(window);
}

unsigned X11WindowCache::partsOfProperty(xcb_atom_t atom) {
    const auto& ewmh = connection_.ewmh();
    const auto& atoms = connection_.atoms();
    if (atom == ewmh._NET_WM_NAME || atom == XCB_ATOM_WM_NAME) return X11WindowPart::title;
    if (atom == ewmh._NET_WM_DESKTOP) return X11WindowPart::desktop;
    if (atom == ewmh._NET_WM_STATE) return X11WindowPart::state;
    if (atom == ewmh._NET_WM_WINDOW_TYPE || atom == XCB_ATOM_WM_TRANSIENT_FOR) return X11WindowPart::kind;
    if (atom == ewmh._NET_FRAME_EXTENTS) return X11WindowPart::frame;
    if (atom == atoms.netWmWindowOpacity) return X11WindowPart::opacity;
    if (atom == atoms.wmWindowRole) return X11WindowPart::role;
    if (atom == XCB_ATOM_WM_NORMAL_HINTS) return X11WindowPart::sizeHints;
    if (atom == XCB_ATOM_WM_HINTS || atom == ewmh.WM_PROTOCOLS) return X11WindowPart::focusModel;
    return 0;
}

void X11WindowCache::observe(const xcb_generic_event_t& event) {
    const auto type = static_cast<std::uint8_t>(event.response_type & 0x7F);
    // One lookup an event at most: a window manager showing another desktop sends about one event
    // a window, and the lookups of a big table miss the processor's caches.
    const auto dropFrom = [&](xcb_window_t window, unsigned parts) {
        if (parts == 0) return;
        const auto found = entries_.find(window);
        if (found != entries_.end()) drop(found->first, found->second, parts);
    };
    switch (type) {
    case XCB_PROPERTY_NOTIFY: {
        // Properties that are no part of a window's record ("WM_STATE", rewritten on every window
        // a desktop change hides or shows) are not looked up at all.
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        dropFrom(notify.window, partsOfProperty(notify.atom));
        return;
    }
    // The window manager tells a move of its frame with a configure event of its own (the
    // client's position within the frame stays), so every configure event may move the frame.
    case XCB_CONFIGURE_NOTIFY:
        dropFrom(reinterpret_cast<const xcb_configure_notify_event_t&>(event).window, X11WindowPart::frame);
        return;
    case XCB_REPARENT_NOTIFY:
        dropFrom(reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window, X11WindowPart::frame);
        return;
    case XCB_GRAVITY_NOTIFY:
        dropFrom(reinterpret_cast<const xcb_gravity_notify_event_t&>(event).window, X11WindowPart::frame);
        return;
    case XCB_DESTROY_NOTIFY: {
        const auto found = entries_.find(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
        if (found == entries_.end() || (found->second.held == heldParts && !found->second.properties.exists)) return;
        // Gone for good: every read answers so without asking, until the client list drops it.
        auto& entry = found->second;
        entry.properties = X11WindowProperties{};
        entry.properties.window = found->first;
        entry.held = heldParts;
        entry.dropped = 0;
        withDroppedParts_.erase(found->first);
        goneOrDesktop_.insert(found->first);
        moveCount(entry.owner);
        return;
    }
    default: return;
    }
}

void X11WindowCache::fetch(std::span<const xcb_window_t> windows, unsigned parts, std::vector<X11WindowProperties>* result) {
    const auto fresh = readWindowProperties(connection_, windows, parts);
    windowsRead_ += windows.size();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto found = entries_.find(windows[i]);
        if (found != entries_.end()) {
            auto& entry = found->second;
            if (!fresh[i].exists) {
                // Gone between the client list and this read: answered so until the list drops it.
                const bool wasKnownGone = entry.held == heldParts && !entry.properties.exists;
                entry.properties = fresh[i];
                entry.held = heldParts;
                entry.dropped = 0;
                withDroppedParts_.erase(windows[i]);
                if (!wasKnownGone) moveCount(entry.owner);
            } else {
                const unsigned read = parts & heldParts;
                const unsigned compared = entry.dropped & read;
                if (compared != 0 && !sameParts(entry.properties, fresh[i], compared)) moveCount(entry.owner);
                entry.dropped &= ~read;
                if (entry.dropped == 0) withDroppedParts_.erase(windows[i]);
                entry.properties.exists = true;
                copyParts(entry.properties, fresh[i], read);
                entry.held |= read;
            }
            noteListing(windows[i], entry);
        }
        if (result) (*result)[i] = fresh[i];
    }
}

void X11WindowCache::load(std::span<const xcb_window_t> windows, unsigned parts) {
    if (!vouches()) return;
    // Windows missing the same parts are read together; windows usually miss all or nothing of a
    // read, so there are seldom more than one or two batches.
    std::vector<std::pair<unsigned, std::vector<xcb_window_t>>> batches;
    for (const auto window : windows) {
        const auto found = entries_.find(window);
        if (found == entries_.end()) continue;
        const unsigned missing = parts & heldParts & ~found->second.held;
        if (missing == 0) continue;
        auto batch = std::ranges::find(batches, missing, &std::pair<unsigned, std::vector<xcb_window_t>>::first);
        if (batch == batches.end()) batch = batches.insert(batches.end(), {missing, {}});
        batch->second.push_back(window);
    }
    for (const auto& [missing, batch] : batches) fetch(batch, missing, nullptr);
}

std::vector<X11WindowProperties> X11WindowCache::read(std::span<const xcb_window_t> windows, unsigned parts) {
    std::vector<X11WindowProperties> result(windows.size());
    // Parts the cache does not keep, or a connection whose events stopped: read afresh, and what
    // the cache keeps is taken along.
    if ((parts & ~heldParts) != 0 || !vouches()) {
        fetch(windows, parts, &result);
        return result;
    }
    load(windows, parts);
    std::vector<xcb_window_t> unwatched;
    std::vector<std::size_t> unwatchedAt;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (const auto* held = find(windows[i])) {
            result[i] = *held;
        } else {
            unwatched.push_back(windows[i]);
            unwatchedAt.push_back(i);
        }
    }
    if (!unwatched.empty()) {
        auto fresh = readWindowProperties(connection_, unwatched, parts);
        windowsRead_ += unwatched.size();
        for (std::size_t i = 0; i < unwatched.size(); ++i) result[unwatchedAt[i]] = std::move(fresh[i]);
    }
    return result;
}

X11WindowProperties X11WindowCache::read(xcb_window_t window, unsigned parts) {
    // A press reads its window's parts several times over, nearly always all held: those are
    // answered as the batch would answer them, without its lists.
    if ((parts & ~heldParts) == 0 && vouches()) {
        const auto found = entries_.find(window);
        if (found != entries_.end() && (parts & ~found->second.held) == 0) return found->second.properties;
    }
    return std::move(read(std::span(&window, 1), parts).front());
}

const X11WindowProperties& X11WindowCache::loaded(xcb_window_t window, unsigned parts) {
    if ((parts & ~heldParts) == 0 && vouches()) {
        const auto found = entries_.find(window);
        if (found != entries_.end()) {
            // What the batch of one would do, on the one entry: the missing parts read and kept
            // (a window found gone holds every part), then the entry is the answer.
            if (const unsigned missing = parts & ~found->second.held; missing != 0) {
                fetch(std::span(&found->first, 1), missing, nullptr);
            }
            return found->second.properties;
        }
    }
    unheld_ = std::move(read(std::span(&window, 1), parts).front());
    return unheld_;
}

}  // namespace torvane::os
