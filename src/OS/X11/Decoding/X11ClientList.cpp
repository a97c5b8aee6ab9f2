#include "OS/X11/Decoding/X11ClientList.hpp"

#include <algorithm>
#include <unordered_set>

namespace torvane::os {

namespace {

// Whether `after` is `before` with one id moved from one end to the other (a raise or a lowering
// within the range): the same ids, so nothing is added or gone.
bool isOneMove(std::span<const std::uint32_t> before, std::span<const std::uint32_t> after) {
    if (before.size() != after.size() || before.size() < 2) return false;
    const auto last = before.size() - 1;
    // Raised: the bottom id of the range went to its top.
    if (before.front() == after.back() && std::ranges::equal(before.subspan(1), after.first(last))) return true;
    // Lowered: the top id of the range went to its bottom.
    return before.back() == after.front() && std::ranges::equal(before.first(last), after.subspan(1));
}

}  // namespace

std::size_t X11ClientList::positionOf(std::uint32_t window) const {
    const auto found = positions_.find(window);
    return found == positions_.end() ? stacking_.size() : found->second;
}

void X11ClientList::place(std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) positions_[stacking_[i]] = i;
}

X11ClientList::Change X11ClientList::update(std::span<const std::uint32_t> listed) {
    Change change;
    const std::span<const std::uint32_t> held(stacking_);
    // The ranges both ends share are left as they are.
    const auto shortest = std::min(held.size(), listed.size());
    std::size_t prefix = 0;
    while (prefix < shortest && held[prefix] == listed[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shortest - prefix && held[held.size() - 1 - suffix] == listed[listed.size() - 1 - suffix]) ++suffix;
    const auto heldMiddle = held.subspan(prefix, held.size() - prefix - suffix);
    const auto listedMiddle = listed.subspan(prefix, listed.size() - prefix - suffix);
    if (heldMiddle.empty() && listedMiddle.empty()) return change;
    if (isOneMove(heldMiddle, listedMiddle)) {
        std::ranges::copy(listedMiddle, stacking_.begin() + static_cast<std::ptrdiff_t>(prefix));
        place(prefix, prefix + listedMiddle.size());
        return change;
    }

    // Anything else: the new list is taken whole, each id once, and compared id by id.
    std::vector<std::uint32_t> next;
    next.reserve(listed.size());
    std::unordered_set<std::uint32_t> seen;
    seen.reserve(listed.size());
    for (const auto window : listed) {
        if (!seen.insert(window).second) continue;
        next.push_back(window);
        if (!positions_.contains(window)) change.added.push_back(window);
    }
    for (const auto window : stacking_) {
        if (!seen.contains(window)) change.removed.push_back(window);
    }
    for (const auto window : change.removed) positions_.erase(window);
    stacking_ = std::move(next);
    // Places below the first that differs stay as they were.
    place(std::min(prefix, stacking_.size()), stacking_.size());
    return change;
}

}  // namespace torvane::os
