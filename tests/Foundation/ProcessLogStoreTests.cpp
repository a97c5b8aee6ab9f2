/*
 * Checks a log store that forwards appended entries to a second store while holding a bounded tail
 * of recent ones for queries. A single loop feeds both, then the tail is read back by start time
 * and by category. Last, raising the inner store's level threshold must change what the outer
 * store says it records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/MemoryLogStore.hpp"
#include "Foundation/ProcessLogStore.hpp"

namespace torvane::process_log_store_tests {
namespace {

using namespace std::chrono_literals;

LogEntry line(int second, std::string category) {
    return {WallTime(std::chrono::seconds(second)), LogLevel::info, "dev.brandvik.Torvane", std::move(category),
            "line " + std::to_string(second)};
}

std::vector<std::string> messages(const std::vector<LogEntry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.message);
    return result;
}

// Every line goes on to the file's store; the newest few stay in memory, read back like a store.
TEST(ProcessLogStoreTest, PassesEveryLineOnAndKeepsTheNewestToReadBack) {
    auto file = std::make_shared<MemoryLogStore>();
    ProcessLogStore store(file, 3);
    // Seconds 1, 3 and 5 get App, 2 and 4 get Telemetry, so the tail of three holds App,
    // Telemetry, App.
    for (int second = 1; second <= 5; ++second) store.append(line(second, second % 2 == 0 ? "Telemetry" : "App"));

    EXPECT_EQ(file->messages().size(), 5u);
    EXPECT_EQ(messages(store.entries(WallTime{})), (std::vector<std::string>{"line 3", "line 4", "line 5"}));
    // The start time is inclusive: the entry at second 4 itself comes back.
    EXPECT_EQ(messages(store.entries(WallTime(4s))), (std::vector<std::string>{"line 4", "line 5"}));
    EXPECT_EQ(messages(store.entries(WallTime{}, std::set<std::string>{"App"})), (std::vector<std::string>{"line 3", "line 5"}));

    file->keepFrom(LogLevel::error);
    EXPECT_FALSE(store.records(LogLevel::info));
    EXPECT_TRUE(store.records(LogLevel::fault));
}

}  // namespace
}  // namespace torvane::process_log_store_tests
