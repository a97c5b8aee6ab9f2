/*
 * Checks the conversion between wall times and date-time text such as `2024-05-01T08:09:10Z`, in
 * both directions. Writing gives UTC in whole seconds, in a dashed and a compact form; reading
 * returns an optional that is empty for refused text. The expected instants are built by `at` from
 * calendar fields.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "Foundation/InternetDateTime.hpp"

namespace torvane::internet_date_time_tests {
namespace {

using namespace std::chrono;

WallTime at(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    // The sum is in whole seconds, so the cast brings it to the unit of `WallTime`.
    return time_point_cast<WallTime::duration>(sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss});
}

TEST(InternetDateTimeTests, WritesWholeSecondsInUTC) {
    // The fraction is cut off, not rounded: 10.999 s is written as 10.
    EXPECT_EQ(internetDateTimeText(at(2024, 5, 1, 8, 9, 10) + milliseconds(999)), "2024-05-01T08:09:10Z");
    EXPECT_EQ(internetDateTimeText(at(1999, 12, 31, 23, 59, 59)), "1999-12-31T23:59:59Z");
    EXPECT_EQ(compactInternetDateTimeText(at(2024, 5, 1, 8, 9, 10) + milliseconds(999)), "20240501T080910Z");
}

TEST(InternetDateTimeTests, ReadsTheInternetFormOnly) {
    struct Case {
        const char* text;
        std::optional<WallTime> expected;
    };
    // An offset is taken off to reach UTC, so 10:09:10+02:00 is 08:09:10Z. The range applies to
    // the result: 2262-04-11T23:00:00-01:00 is midnight UTC of the next day and is refused, though
    // the time as written lies before the last accepted one.
    const Case cases[] = {
        {"2024-05-01T08:09:10Z", at(2024, 5, 1, 8, 9, 10)},
        {"2024-05-01T08:09:10.5Z", at(2024, 5, 1, 8, 9, 10) + milliseconds(500)},
        {"2024-05-01T10:09:10+02:00", at(2024, 5, 1, 8, 9, 10)},
        {"2024-05-01T00:09:10-08:00", at(2024, 5, 1, 8, 9, 10)},
        {"2024-02-29T00:00:00Z", at(2024, 2, 29, 0, 0, 0)},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-05-01T24:00:00Z", std::nullopt},
        {"2024-05-01T08:09:10", std::nullopt},
        {"2024-05-01 08:09:10Z", std::nullopt},
        {"2024-05-01T08:09:10.Z", std::nullopt},
        {"2024-05-01T08:09:10Z ", std::nullopt},
        {"2024-05-01T08:09:10+0200", std::nullopt},
        {"2024-5-01T08:09:10Z", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
        // Well-formed, but outside the years a wall time holds: refused, never wrapped around.
        {"2262-04-11T23:47:15Z", at(2262, 4, 11, 23, 47, 15)},
        {"2262-04-11T23:47:17Z", std::nullopt},
        {"2262-04-11T23:00:00-01:00", std::nullopt},
        {"9999-12-31T23:59:59Z", std::nullopt},
        {"1677-09-21T00:12:45Z", at(1677, 9, 21, 0, 12, 45)},
        {"1000-01-01T00:00:00Z", std::nullopt},
        {"0000-01-01T00:00:00+01:00", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInternetDateTime(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace torvane::internet_date_time_tests
