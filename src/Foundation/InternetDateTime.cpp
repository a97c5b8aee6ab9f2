/*
 * Converts between wall times and fixed-position UTC date texts. Both writers share `dateTimeText`
 * and differ only in the separators they pass. The parser checks the fixed first 19 characters,
 * then walks through the optional fraction and the zone, and accepts the text only if nothing is
 * left over.
 */
#include "Foundation/InternetDateTime.hpp"

#include <chrono>

#include <fmt/format.h>

#include "Foundation/WallTimeRange.hpp"

namespace torvane {

namespace chrono = std::chrono;

namespace {

// Reads exactly `count` ASCII digits; a sign, a space or too short a text gives nothing, so
// callers may ask for positions past the end.
std::optional<int> digits(std::string_view text, std::size_t offset, std::size_t count) {
    if (offset + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = offset; i < offset + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

namespace {

std::string dateTimeText(WallTime time, std::string_view dateSeparator, std::string_view timeSeparator) {
    // `floor` rounds towards the past even before 1970: half a second before the epoch becomes
    // 23:59:59 on 31 December 1969, where a plain cast would give 00:00:00.
    const auto seconds = chrono::floor<chrono::seconds>(time);
    const auto day = chrono::floor<chrono::days>(seconds);
    const chrono::year_month_day date{day};
    const chrono::hh_mm_ss clock{seconds - day};
    return fmt::format("{:04}{}{:02}{}{:02}T{:02}{}{:02}{}{:02}Z", static_cast<int>(date.year()), dateSeparator,
                       static_cast<unsigned>(date.month()), dateSeparator, static_cast<unsigned>(date.day()),
                       clock.hours().count(), timeSeparator, clock.minutes().count(), timeSeparator,
                       clock.seconds().count());
}

}  // namespace

std::string internetDateTimeText(WallTime time) { return dateTimeText(time, "-", ":"); }

std::string compactInternetDateTimeText(WallTime time) { return dateTimeText(time, "", ""); }

std::optional<WallTime> parseInternetDateTime(std::string_view text) {
    // 2024-05-01T08:09:10[.123](Z|+01:00)
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    const chrono::year_month_day date{chrono::year{*year}, chrono::month{static_cast<unsigned>(*month)},
                                      chrono::day{static_cast<unsigned>(*day)}};
    // `ok()` rejects days the month lacks, such as 30 February; a leap second written as 60 is
    // rejected too.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

    std::size_t position = 19;
    chrono::nanoseconds fraction{0};
    if (text[position] == '.') {
        ++position;
        const std::size_t start = position;
        // Nanoseconds for the first decimal place: ".123" adds 100,000,000, 20,000,000 and
        // 3,000,000. After nine digits the scale is 0, so further digits are accepted but add
        // nothing.
        std::int64_t scale = 100'000'000;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            fraction += chrono::nanoseconds{(text[position] - '0') * scale};
            scale /= 10;
            ++position;
        }
        if (position == start) return std::nullopt;
    }
    chrono::minutes offset{0};
    if (position < text.size() && text[position] == 'Z') {
        ++position;
    } else if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        // Reading the minutes first proves that the text reaches past the colon's position.
        const auto offsetHours = digits(text, position + 1, 2), offsetMinutes = digits(text, position + 4, 2);
        if (!offsetHours || !offsetMinutes || position + 3 >= text.size() || text[position + 3] != ':' ||
            *offsetHours > 23 || *offsetMinutes > 59) {
            return std::nullopt;
        }
        offset = chrono::hours{*offsetHours} + chrono::minutes{*offsetMinutes};
        if (text[position] == '-') offset = -offset;
        position += 6;
    } else {
        return std::nullopt;
    }
    if (position != text.size()) return std::nullopt;
    const auto local = chrono::sys_days{date} + chrono::hours{*hour} + chrono::minutes{*minute} + chrono::seconds{*second};
    // The offset is how far local time is ahead of UTC, so it is subtracted: 10:00+01:00 becomes
    // 09:00 UTC.
    return wallTimeOf(local - offset, fraction);
}

}  // namespace torvane
