#pragma once

#include <atomic>
#include <mutex>

#include "Foundation/Logger.hpp"

namespace torvane {

// Keeps every entry in memory, for tests.
class MemoryLogStore final : public LogStore {
public:
    void append(const LogEntry& entry) override;
    bool records(LogLevel level) const noexcept override { return level >= lowestKept_.load(); }
    // From now on keeps only lines of `level` and above, as a store set up so would.
    void keepFrom(LogLevel level) { lowestKept_ = level; }
    std::vector<LogEntry> entries(WallTime since,
                                  std::optional<std::set<std::string>> categories = std::nullopt) const override;

    // Everything appended, in order.
    std::vector<LogEntry> allEntries() const;
    // Just the messages, in order: what most tests assert.
    std::vector<std::string> messages() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    std::atomic<LogLevel> lowestKept_{LogLevel::debug};
};

}  // namespace torvane
