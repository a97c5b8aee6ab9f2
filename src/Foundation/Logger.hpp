#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "Foundation/Clock.hpp"

namespace torvane {

// The logging subsystem of every logger, in every build variant.
inline constexpr std::string_view loggingSubsystem = "dev.brandvik.Torvane";

enum class LogLevel { debug, info, defaultLevel, error, fault };

// "debug", "info", "default", "error", "fault".
std::string_view rawValue(LogLevel level);
std::optional<LogLevel> logLevelFromRawValue(std::string_view text);

struct LogEntry {
    WallTime time;
    LogLevel level = LogLevel::defaultLevel;
    std::string subsystem;
    std::string category;
    std::string message;

    bool operator==(const LogEntry&) const = default;
};

// ISO 8601 in UTC with milliseconds, e.g. "2024-05-01T08:09:10.123Z" (the time is truncated to
// the millisecond).
std::string logTimestampText(WallTime time);
// Reads exactly the form `logTimestampText` writes.
std::optional<WallTime> parseLogTimestamp(std::string_view text);

// The log store could not be read.
class LogStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where log lines go, and where the diagnostics export reads them back. Implementations are
// thread-safe.
class LogStore {
public:
    virtual ~LogStore() = default;

    // Never throws: logging must not be able to break the code that logs.
    virtual void append(const LogEntry& entry) = 0;
    // Whether lines of this level are kept at all; a logger formats no line that no sink keeps.
    virtual bool records(LogLevel /*level*/) const noexcept { return true; }
    // The entries at or after `since`, oldest first; only those of the given categories when a set
    // is given. Throws `LogStoreError` when the store exists but cannot be read.
    virtual std::vector<LogEntry> entries(WallTime since,
                                          std::optional<std::set<std::string>> categories = std::nullopt) const = 0;
};

// Whether `LogStore::entries(since, categories)` returns this entry: at or after `since`, and of one
// of the categories when a set is given. The stores keep to it.
bool isLogEntryAsked(const LogEntry& entry, WallTime since, const std::optional<std::set<std::string>>& categories);

using WallTimeSource = std::function<WallTime()>;

// Writes lines of one category to a log store, and to standard error when asked (development).
// A cheap value: copies share the store. A default-constructed logger drops everything. Writing a
// line never fails and never throws.
class Logger {
public:
    Logger() = default;
    Logger(std::string category, std::shared_ptr<LogStore> store, WallTimeSource wallTime,
           bool echoToStandardError = false);
    // `clock` must outlive the logger and its copies.
    Logger(std::string category, std::shared_ptr<LogStore> store, const Clock& clock,
           bool echoToStandardError = false);

    // The same store, time source and echo, for another category.
    Logger withCategory(std::string category) const;

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    void debug(std::string_view message) const noexcept { log(LogLevel::debug, message); }
    void info(std::string_view message) const noexcept { log(LogLevel::info, message); }
    // The platform's default level, raw value "default".
    void notice(std::string_view message) const noexcept { log(LogLevel::defaultLevel, message); }
    void error(std::string_view message) const noexcept { log(LogLevel::error, message); }
    void fault(std::string_view message) const noexcept { log(LogLevel::fault, message); }
    void log(LogLevel level, std::string_view message) const noexcept;

    // The same with a format and its arguments (fmt's syntax), formatted only when some sink keeps
    // lines of that level: a line nobody reads costs no formatting. The arguments are still
    // evaluated, so a costly one is computed under `records` by the caller.
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    void debug(fmt::format_string<Args...> format, Args&&... args) const noexcept {
        logFormatted(LogLevel::debug, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    void info(fmt::format_string<Args...> format, Args&&... args) const noexcept {
        logFormatted(LogLevel::info, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    void notice(fmt::format_string<Args...> format, Args&&... args) const noexcept {
        logFormatted(LogLevel::defaultLevel, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    void error(fmt::format_string<Args...> format, Args&&... args) const noexcept {
        logFormatted(LogLevel::error, format, std::forward<Args>(args)...);
    }

    // Whether a line of this level would be kept anywhere (the store or standard error).
    bool records(LogLevel level) const noexcept;

private:
    template <typename... Args>
    void logFormatted(LogLevel level, fmt::format_string<Args...> format, Args&&... args) const noexcept {
        if (!records(level)) return;
        try {
            log(level, fmt::vformat(format, fmt::make_format_args(args...)));
        } catch (...) {
            // A log line is never worth failing the caller for.
        }
    }

    struct Destination {
        std::shared_ptr<LogStore> store;
        WallTimeSource wallTime;
        bool echoToStandardError = false;
    };

    Logger(std::string category, std::shared_ptr<const Destination> destination);

    std::string subsystem_{loggingSubsystem};
    std::string category_;
    std::shared_ptr<const Destination> destination_;
};

}  // namespace torvane
