#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace torvane::os {

// The window manager's client list as last read, bottom to top, and what each new reading changed.
// The window manager publishes the whole list again after every restack (a window raised on focus,
// so on every switch): a reading is compared with the held list, and only the range that differs is
// looked at. The common case, one window moved to the top or the bottom of that range, costs no
// lookup per window at all; windows added or gone need one lookup per window of the range.
//
// Any client can write the list: an id listed twice is held once (where it is first listed), so
// every id has one place, and the list is bounded by its reader. Nothing here knows whether an id
// names a window; the desktop reads the added ones. Pure, so it is tested without a server.
class X11ClientList {
public:
    struct Change {
        // Listed now and not before, in list order.
        std::vector<std::uint32_t> added;
        // Listed before and not now, in their former list order.
        std::vector<std::uint32_t> removed;
    };

    // Takes a new reading and says what it changed.
    Change update(std::span<const std::uint32_t> listed);

    // Bottom to top, each id once.
    const std::vector<std::uint32_t>& bottomToTop() const { return stacking_; }
    std::size_t size() const { return stacking_.size(); }
    bool contains(std::uint32_t window) const { return positions_.contains(window); }
    // The place of a listed id from the bottom (0), or `size()` for one not listed.
    std::size_t positionOf(std::uint32_t window) const;
    bool isTop(std::uint32_t window) const { return !stacking_.empty() && stacking_.back() == window; }

private:
    // Gives the ids of `stacking_[first, last)` their places.
    void place(std::size_t first, std::size_t last);

    std::vector<std::uint32_t> stacking_;
    std::unordered_map<std::uint32_t, std::size_t> positions_;
};

}  // namespace torvane::os
