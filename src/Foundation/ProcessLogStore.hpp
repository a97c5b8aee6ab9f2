#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "Foundation/Logger.hpp"

namespace torvane {

// The lines this process wrote, kept in memory as they pass on to the store behind it (the log
// file): the diagnostics export's second source, read when the file store cannot be (a rotated
// file that something replaced with a folder, say). Only the newest `capacity` lines are kept, so
// a long run costs a bounded few megabytes. Thread-safe.
class ProcessLogStore final : public LogStore {
public:
    static constexpr std::size_t defaultCapacity = 20'000;

    explicit ProcessLogStore(std::shared_ptr<LogStore> next, std::size_t capacity = defaultCapacity);

    void append(const LogEntry& entry) override;
    // Lines the store behind keeps; this one keeps those too.
    bool records(LogLevel level) const noexcept override { return next_->records(level); }
    std::vector<LogEntry> entries(WallTime since,
                                  std::optional<std::set<std::string>> categories = std::nullopt) const override;

private:
    std::shared_ptr<LogStore> next_;
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<LogEntry> entries_;
};

}  // namespace torvane
