#pragma once

#include <mutex>

#include "Foundation/Logger.hpp"

namespace torvane {

// Keeps every entry in memory, for tests.
class MemoryLogStore final : public LogStore {
public:
    void append(const LogEntry& entry) override;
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
};

}  // namespace torvane
