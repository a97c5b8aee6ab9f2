/*
 * Passes each log line on to the next store first, then keeps a copy in a bounded queue that
 * `entries` filters under the same lock.
 */
#include "Foundation/ProcessLogStore.hpp"

namespace torvane {

ProcessLogStore::ProcessLogStore(std::shared_ptr<LogStore> next, std::size_t capacity)
    : next_(std::move(next)), capacity_(capacity) {}

void ProcessLogStore::append(const LogEntry& entry) {
    next_->append(entry);
    if (capacity_ == 0) return;
    try {
        std::lock_guard lock(mutex_);
        // The oldest line goes before the new one enters: with a capacity of 2, lines A, B and C
        // leave B and C.
        if (entries_.size() == capacity_) entries_.pop_front();
        entries_.push_back(entry);
    } catch (...) {
        // A line kept in memory is never worth failing the code that logged it.
    }
}

std::vector<LogEntry> ProcessLogStore::entries(WallTime since, std::optional<std::set<std::string>> categories) const {
    std::lock_guard lock(mutex_);
    std::vector<LogEntry> result;
    for (const auto& entry : entries_) {
        if (isLogEntryAsked(entry, since, categories)) result.push_back(entry);
    }
    return result;
}

}  // namespace torvane
