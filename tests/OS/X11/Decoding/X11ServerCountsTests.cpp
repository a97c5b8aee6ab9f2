/*
 * Checks how numbers that any X11 client may have written are brought into range before use.
 * Desktop counts and lists are held to a bound, and a window's process is chosen from two sources.
 * The absent value is tested apart from zero and from 0xFFFFFFFF, as each of them can arrive.
 */
#include "OS/X11/Decoding/X11ServerCounts.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>
#include <string>

namespace torvane::os::x11_server_counts_tests {
namespace {

TEST(X11ServerCountsTest, TheDesktopCountIsBoundedAndTheCurrentDesktopBelowIt) {
    const struct {
        const char* name;
        std::optional<std::uint32_t> count, current;
        // Count first, then current. The count is bounded before current is compared with it, so
        // 999,999 of a million falls back to 0, not to the last desktop.
        X11DesktopLayout expected;
    } cases[] = {
        {"four, on the third", 4, 2, {4, 2}},
        {"nothing set", std::nullopt, std::nullopt, {1, 0}},
        {"no desktops", 0, 0, {1, 0}},
        {"four billion", 0xFFFFFFFF, 7, {x11MaximumDesktops, 7}},
        {"a million, current beyond the bound", 1'000'000, 999'999, {x11MaximumDesktops, 0}},
        {"current beyond the count", 4, 9, {4, 0}},
        {"current of all desktops", 4, 0xFFFFFFFF, {4, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeDesktopLayout(c.count, c.current), c.expected) << c.name;
}

TEST(X11ServerCountsTest, ListsAreReadToTheirBound) {
    const std::uint32_t values[] = {1, 2, 3, 0xFFFFFFFF};
    // The bytes are in the machine's own order, four to a value, 16 in all. The limit passed below
    // counts values, not bytes, and a remainder too short for a value is dropped.
    std::string bytes(reinterpret_cast<const char*>(values), sizeof values);
    EXPECT_EQ(decodeCardinals(32, bytes, 10), (std::vector<std::uint32_t>{1, 2, 3, 0xFFFFFFFF}));
    EXPECT_EQ(decodeCardinals(32, bytes, 2), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(decodeCardinals(32, bytes + "xy", 10).size(), 4u);
    EXPECT_TRUE(decodeCardinals(8, bytes, 10).empty());
    EXPECT_TRUE(decodeCardinals(32, "abc", 10).empty());
}

TEST(X11ServerCountsTest, TheServersRecordOfAPidWinsAndImpossiblePidsAreIgnored) {
    // With the largest pid running, a claim of 2147483648 that was clamped to it would be found
    // and fail its case.
    const std::set<ProcessID> running{100, 200, std::numeric_limits<ProcessID>::max()};
    const auto exists = [&](ProcessID pid) { return running.contains(pid); };
    const std::uint32_t minusOne = 0xFFFFFFFF;
    const struct {
        const char* name;
        // The server's record is tried first and the claim only when that record is absent or not
        // running: 300 is not in the set, so 200 is taken.
        std::optional<std::uint32_t> server, claimed;
        std::optional<ProcessID> expected;
    } cases[] = {
        {"both agree", 100, 100, 100},
        {"the claim of another process", 100, 200, 100},
        {"no record: the claim", std::nullopt, 200, 200},
        {"claim of -1", std::nullopt, minusOne, std::nullopt},
        {"claim of -1 with a record", 100, minusOne, 100},
        {"claim of 0", std::nullopt, 0, std::nullopt},
        {"claim of a process that does not exist", std::nullopt, 300, std::nullopt},
        {"record of a gone process: the claim", 300, 200, 200},
        {"the largest pid, running", std::nullopt, 2147483647, 2147483647},
        {"beyond the largest pid", std::nullopt, 2147483648u, std::nullopt},
        {"nothing", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseWindowProcess(c.server, c.claimed, exists), c.expected) << c.name;
}

}  // namespace
}  // namespace torvane::os::x11_server_counts_tests
