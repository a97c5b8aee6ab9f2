/*
 * Builds log entries and sends them to a store, to standard error or to both, and converts levels
 * and times to and from their text forms. A logger is a category plus a shared, constant
 * destination, so loggers for other categories reuse the same store and time source. Each message
 * passes a level check first, then gets one time stamp that both outputs share. Logging reports no
 * failure to its caller.
 */
#include "Foundation/Logger.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "Foundation/WallTimeRange.hpp"

namespace torvane {
namespace chrono = std::chrono;

namespace {

// Both conversions search this one table, so a level and its text cannot drift apart; a new level
// needs an entry here.
constexpr std::array<std::pair<LogLevel, std::string_view>, 5> levelTexts{{
    {LogLevel::debug, "debug"},
    {LogLevel::info, "info"},
    {LogLevel::defaultLevel, "default"},
    {LogLevel::error, "error"},
    {LogLevel::fault, "fault"},
}};

// Reads exactly `digits` decimal digits at `position`.
std::optional<int> number(std::string_view text, std::size_t position, std::size_t digits) {
    if (position + digits > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = position; i < position + digits; ++i) {
        // Only digits pass, so signs and spaces are refused: "+5" is not a two-digit number here.
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string_view rawValue(LogLevel level) {
    for (const auto& [candidate, text] : levelTexts) {
        if (candidate == level) return text;
    }
    // Reached only for a value that has no entry in the table.
    return "default";
}

std::optional<LogLevel> logLevelFromRawValue(std::string_view text) {
    for (const auto& [level, candidate] : levelTexts) {
        if (candidate == text) return level;
    }
    return std::nullopt;
}

// `since` itself is included. No category set lets every category through, while an empty set lets
// none through.
bool isLogEntryAsked(const LogEntry& entry, WallTime since, const std::optional<std::set<std::string>>& categories) {
    return entry.time >= since && (!categories || categories->contains(entry.category));
}

std::string logTimestampText(WallTime time) {
    // Rounding down, not toward zero, keeps the time of day from going negative before 1970: one
    // millisecond before the epoch falls on the previous day and reads 1969-12-31T23:59:59.999Z.
    const auto milliseconds = chrono::floor<chrono::milliseconds>(time);
    const auto day = chrono::floor<chrono::days>(milliseconds);
    const chrono::year_month_day date{day};
    const chrono::hh_mm_ss clock{milliseconds - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count(), clock.subseconds().count());
}

std::optional<WallTime> parseLogTimestamp(std::string_view text) {
    // 2024-05-01T08:09:10.123Z
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || text[23] != 'Z') {
        // With the length and separators fixed, the digit groups below can be read at constant
        // positions.
        return std::nullopt;
    }
    const auto year = number(text, 0, 4), month = number(text, 5, 2), day = number(text, 8, 2);
    const auto hour = number(text, 11, 2), minute = number(text, 14, 2), second = number(text, 17, 2);
    const auto millisecond = number(text, 20, 3);
    if (!year || !month || !day || !hour || !minute || !second || !millisecond) return std::nullopt;
    const chrono::year_month_day date{chrono::year{*year}, chrono::month{static_cast<unsigned>(*month)},
                                      chrono::day{static_cast<unsigned>(*day)}};
    // `ok` refuses days such as February 30. Second 60 is let through for leap seconds and carries
    // over: 23:59:60 becomes midnight of the next day.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
    const auto sinceMidnight = chrono::hours{*hour} + chrono::minutes{*minute} + chrono::seconds{*second};
    return wallTimeOf(chrono::sys_days{date} + sinceMidnight, chrono::milliseconds{*millisecond});
}

Logger::Logger(std::string category, std::shared_ptr<LogStore> store, WallTimeSource wallTime, bool echoToStandardError)
    : Logger(std::move(category),
             std::make_shared<const Destination>(Destination{std::move(store), std::move(wallTime), echoToStandardError})) {}

// The clock is captured by reference, so it must outlive this logger and also those made from it
// by `withCategory`, which share the same time source.
Logger::Logger(std::string category, std::shared_ptr<LogStore> store, const Clock& clock, bool echoToStandardError)
    : Logger(std::move(category), std::move(store), [&clock] { return clock.wallNow(); }, echoToStandardError) {}

Logger::Logger(std::string category, std::shared_ptr<const Destination> destination)
    : category_(std::move(category)), destination_(std::move(destination)) {}

// Copies only the pointer to the destination, so the new logger writes to the same place.
Logger Logger::withCategory(std::string category) const { return Logger(std::move(category), destination_); }

// Echoing lets each level through without asking the store; otherwise the store decides. Without a
// destination, or with neither output, nothing is recorded.
bool Logger::records(LogLevel level) const noexcept {
    if (!destination_) return false;
    return destination_->echoToStandardError || (destination_->store && destination_->store->records(level));
}

void Logger::log(LogLevel level, std::string_view message) const noexcept {
    // Leaves before the time is read and the strings are copied, so a message nobody records costs
    // little.
    if (!records(level)) return;
    // Covers the time source, the formatting and the store alike; an exception leaving this
    // `noexcept` method would end the program.
    try {
        const WallTime time = destination_->wallTime ? destination_->wallTime() : chrono::system_clock::now();
        LogEntry entry{time, level, subsystem_, category_, std::string(message)};
        if (destination_->echoToStandardError) {
            // One call per line, so lines of different threads do not interleave.
            const std::string line = fmt::format("{} {} [{}] {}\n", logTimestampText(time), rawValue(level),
                                                 category_, message);
            std::fputs(line.c_str(), stderr);
        }
        if (destination_->store) destination_->store->append(entry);
    } catch (...) {
        // A log line is never worth failing the caller for.
    }
}

}  // namespace torvane
