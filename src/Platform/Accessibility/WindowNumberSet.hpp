#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <set>
#include <vector>

#include "OS/PlatformIdentifiers.hpp"

namespace torvane {

// Window numbers in ascending order, each once, in one flat block: a discovery pass builds several
// such sets for every app it reads, and a tree set would allocate a node for every window of each.
// A plain value; building one sorts what it is given.
class WindowNumberSet {
public:
    using value_type = os::WindowID;
    using const_iterator = std::vector<os::WindowID>::const_iterator;
    using iterator = const_iterator;

    WindowNumberSet() = default;
    WindowNumberSet(std::initializer_list<os::WindowID> numbers) : numbers_(numbers) { settle(); }
    explicit WindowNumberSet(std::vector<os::WindowID> numbers) : numbers_(std::move(numbers)) { settle(); }

    bool contains(os::WindowID number) const { return std::ranges::binary_search(numbers_, number); }
    bool empty() const { return numbers_.empty(); }
    std::size_t size() const { return numbers_.size(); }
    const_iterator begin() const { return numbers_.begin(); }
    const_iterator end() const { return numbers_.end(); }
    // Whether every number of `other` is here too.
    bool includes(const WindowNumberSet& other) const { return std::ranges::includes(numbers_, other.numbers_); }

    // The numbers here that `other` does not hold.
    WindowNumberSet without(const WindowNumberSet& other) const& {
        if (other.empty()) return *this;
        WindowNumberSet result;
        std::ranges::set_difference(numbers_, other.numbers_, std::back_inserter(result.numbers_));
        return result;
    }
    // The same, in this set's own block: a chain of differences allocates once.
    WindowNumberSet without(const WindowNumberSet& other) && {
        auto theirs = other.numbers_.begin();
        auto kept = numbers_.begin();
        for (const auto number : numbers_) {
            while (theirs != other.numbers_.end() && *theirs < number) ++theirs;
            if (theirs != other.numbers_.end() && *theirs == number) continue;
            *kept++ = number;
        }
        numbers_.erase(kept, numbers_.end());
        return std::move(*this);
    }
    // The numbers here or in `other`.
    WindowNumberSet unitedWith(const WindowNumberSet& other) const {
        if (other.empty()) return *this;
        WindowNumberSet result;
        result.numbers_.reserve(numbers_.size() + other.numbers_.size());
        std::ranges::set_union(numbers_, other.numbers_, std::back_inserter(result.numbers_));
        return result;
    }
    // For the few calls that take a tree set (a scan, the cache's restore).
    std::set<os::WindowID> toSet() const { return {numbers_.begin(), numbers_.end()}; }

    bool operator==(const WindowNumberSet&) const = default;

private:
    void settle() {
        // Often given in order already (numbers taken from another set).
        if (!std::ranges::is_sorted(numbers_)) std::ranges::sort(numbers_);
        numbers_.erase(std::unique(numbers_.begin(), numbers_.end()), numbers_.end());
    }

    std::vector<os::WindowID> numbers_;
};

}  // namespace torvane
