/*
 * Appends the entries it keeps to one vector under a mutex, and hands readers copies in append
 * order.
 */
#include "Foundation/MemoryLogStore.hpp"

namespace torvane {

void MemoryLogStore::append(const LogEntry& entry) {
    // The threshold is atomic, so it is checked without the lock; raising it later leaves entries
    // already stored in place.
    if (!records(entry.level)) return;
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> MemoryLogStore::entries(WallTime since, std::optional<std::set<std::string>> categories) const {
    std::lock_guard lock(mutex_);
    std::vector<LogEntry> result;
    for (const auto& entry : entries_) {
        if (isLogEntryAsked(entry, since, categories)) result.push_back(entry);
    }
    return result;
}

std::vector<LogEntry> MemoryLogStore::allEntries() const {
    std::lock_guard lock(mutex_);
    // The copy is made before the lock is released, so later appends cannot touch the caller's
    // vector.
    return entries_;
}

std::vector<std::string> MemoryLogStore::messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_) result.push_back(entry.message);
    return result;
}

void MemoryLogStore::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace torvane
