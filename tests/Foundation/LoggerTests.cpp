/*
 * Covers the way of a log line from Logger to a LogStore and standard error, then the choice of
 * locale and translated text. The logger tests hand in a store and a clock, so entries can be
 * compared whole, times included. Small stores stand in for a failing destination and for one with
 * a level threshold, and a counting argument shows whether a message was formatted at all. The
 * last test changes the process environment and puts it back at its end.
 */
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Foundation/Localization.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/MemoryLogStore.hpp"

namespace torvane::logger_tests {

using namespace torvane;
using namespace std::chrono_literals;

namespace {

WallTime at(std::chrono::milliseconds sinceEpoch) { return WallTime(sinceEpoch); }

class ThrowingLogStore final : public LogStore {
public:
    void append(const LogEntry&) override { throw std::runtime_error("disk on fire"); }
    std::vector<LogEntry> entries(WallTime, std::optional<std::set<std::string>>) const override { return {}; }
};

// Keeps errors and faults only, as a store with a level threshold does.
class ErrorsOnlyLogStore final : public LogStore {
public:
    // Does not check the level itself, so a line that got past records would show up in kept.
    void append(const LogEntry& entry) override { kept.push_back(entry.message); }
    // Compares enumerators, so the order of the levels in LogLevel decides what passes.
    bool records(LogLevel level) const noexcept override { return level >= LogLevel::error; }
    std::vector<LogEntry> entries(WallTime, std::optional<std::set<std::string>>) const override { return {}; }
    std::vector<std::string> kept;
};

// Counts how often it is formatted.
struct CountedArgument {
    // A pointer, so that a const argument and its copies all add to the one counter in the test.
    int* formatted;
};

}  // namespace
}  // namespace torvane::logger_tests

// A specialization of fmt::formatter cannot be declared inside the test namespace, which therefore
// closes above and opens again below. Parsing of the format spec is inherited from the string_view
// formatter.
template <>
struct fmt::formatter<torvane::logger_tests::CountedArgument> : fmt::formatter<std::string_view> {
    auto format(const torvane::logger_tests::CountedArgument& argument, fmt::format_context& context) const {
        ++*argument.formatted;
        return fmt::formatter<std::string_view>::format("counted", context);
    }
};

namespace torvane::logger_tests {

TEST(LogLevel, RawValuesRoundTrip) {
    const std::pair<LogLevel, std::string_view> cases[] = {{LogLevel::debug, "debug"},
                                                           {LogLevel::info, "info"},
                                                           {LogLevel::defaultLevel, "default"},
                                                           {LogLevel::error, "error"},
                                                           {LogLevel::fault, "fault"}};
    for (const auto& [level, text] : cases) {
        EXPECT_EQ(rawValue(level), text);
        EXPECT_EQ(logLevelFromRawValue(text), level);
    }
    // notice is the name of a Logger method; the level it writes has the raw value "default".
    EXPECT_EQ(logLevelFromRawValue("notice"), std::nullopt);
    EXPECT_EQ(logLevelFromRawValue("Info"), std::nullopt);
}

TEST(LogTimestamp, FormatsUtcWithMillisecondsAndParsesBack) {
    struct Case {
        WallTime time;
        std::string text;
    };
    // The last row lies before the epoch: -1 ms must round down to the previous second and leave
    // 999 ms, where rounding toward zero would land in 1970.
    const Case cases[] = {
        {at(0ms), "1970-01-01T00:00:00.000Z"},
        {at(1714550950123ms), "2024-05-01T08:09:10.123Z"},
        {at(951782400999ms), "2000-02-29T00:00:00.999Z"},
        {at(-1ms), "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& [time, text] : cases) {
        EXPECT_EQ(logTimestampText(time), text);
        EXPECT_EQ(parseLogTimestamp(text), time) << text;
    }
    // Finer than a millisecond is cut off, never rounded up into the next millisecond.
    EXPECT_EQ(logTimestampText(at(1714550950123ms) + 999us), "2024-05-01T08:09:10.123Z");

    // These fail in turn for being empty, lacking milliseconds, a space in place of T, a day that
    // even a leap February lacks, hour 24, a missing Z and a letter among the digits.
    for (const char* bad : {"", "2024-05-01T08:09:10Z", "2024-05-01 08:09:10.123Z", "2024-02-30T08:09:10.123Z",
                            "2024-05-01T24:09:10.123Z", "2024-05-01T08:09:10.123", "2024-05-01T08:09:1x.123Z",
                            // Beyond the years a wall time holds: refused, never wrapped around.
                            "9999-12-31T23:59:59.999Z", "1000-01-01T00:00:00.000Z", "0000-01-01T00:00:00.000Z",
                            "1600-06-15T12:00:00.000Z", "2300-01-01T00:00:00.000Z"}) {
        EXPECT_EQ(parseLogTimestamp(bad), std::nullopt) << bad;
    }
}

TEST(Logger, WritesEachLevelWithSubsystemCategoryAndTime) {
    auto store = std::make_shared<MemoryLogStore>();
    WallTime now = at(1000ms);
    // The clock captures now by reference, so moving now forward changes the time of later lines:
    // "d" gets 1000 ms and the rest 1005 ms.
    const Logger logger("Switching", store, [&] { return now; });

    logger.debug("d");
    now += 5ms;
    logger.info("i");
    logger.notice("n");
    logger.error("e");
    logger.fault("f");
    // The derived logger writes to the same store with the same clock; the original keeps its own
    // category, as checked at the end.
    logger.withCategory("Hotkeys").info("other category");

    const std::vector<LogEntry> expected = {
        {at(1000ms), LogLevel::debug, "dev.brandvik.Torvane", "Switching", "d"},
        {at(1005ms), LogLevel::info, "dev.brandvik.Torvane", "Switching", "i"},
        {at(1005ms), LogLevel::defaultLevel, "dev.brandvik.Torvane", "Switching", "n"},
        {at(1005ms), LogLevel::error, "dev.brandvik.Torvane", "Switching", "e"},
        {at(1005ms), LogLevel::fault, "dev.brandvik.Torvane", "Switching", "f"},
        {at(1005ms), LogLevel::info, "dev.brandvik.Torvane", "Hotkeys", "other category"},
    };
    EXPECT_EQ(store->allEntries(), expected);
    EXPECT_EQ(logger.category(), "Switching");
}

TEST(Logger, NeverThrowsAndEchoesOneLineToStandardError) {
    const Logger silent;
    EXPECT_NO_THROW(silent.error("nobody listens"));

    // The store throws on every append, and the exception must not reach the caller that logs.
    const Logger failing("App", std::make_shared<ThrowingLogStore>(), [] { return at(0ms); });
    EXPECT_NO_THROW(failing.fault("still fine"));

    auto store = std::make_shared<MemoryLogStore>();
    const Logger echoing("App", store, [] { return at(1714550950123ms); }, /*echoToStandardError=*/true);
    ::testing::internal::CaptureStderr();
    echoing.notice("Started");
    // The echoed line holds time, level, category and message, but not the subsystem.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "2024-05-01T08:09:10.123Z default [App] Started\n");
    EXPECT_EQ(store->messages(), std::vector<std::string>{"Started"});
}

TEST(Logger, FormatsNoLineThatNoSinkKeeps) {
    int formatted = 0;
    const CountedArgument argument{&formatted};
    auto store = std::make_shared<ErrorsOnlyLogStore>();
    const Logger logger("App", store, [] { return at(0ms); });
    logger.debug("d {}", argument);
    logger.info("i {}", argument);
    logger.notice("n {}", argument);
    EXPECT_FALSE(logger.records(LogLevel::info));
    // The store refuses all three levels, so the arguments must not have been formatted even once.
    EXPECT_EQ(formatted, 0);
    logger.error("e {}", argument);
    EXPECT_EQ(formatted, 1);
    EXPECT_EQ(store->kept, std::vector<std::string>{"e counted"});

    // No destination keeps nothing; standard error keeps every level.
    Logger().info("i {}", argument);
    EXPECT_EQ(formatted, 1);
    const Logger echoing("App", store, [] { return at(0ms); }, /*echoToStandardError=*/true);
    ::testing::internal::CaptureStderr();
    echoing.debug("d {}", argument);
    ::testing::internal::GetCapturedStderr();
    // The store still refuses debug, but the echo needs the text, so the count goes from 1 to 2.
    EXPECT_EQ(formatted, 2);
}

TEST(MemoryLogStore, FiltersBySinceAndCategories) {
    MemoryLogStore store;
    store.append({at(10ms), LogLevel::info, "dev.brandvik.Torvane", "App", "old"});
    store.append({at(20ms), LogLevel::info, "dev.brandvik.Torvane", "Telemetry", "telemetry"});
    store.append({at(30ms), LogLevel::error, "dev.brandvik.Torvane", "App", "new"});

    auto messages = [](const std::vector<LogEntry>& entries) {
        std::vector<std::string> result;
        for (const auto& entry : entries) result.push_back(entry.message);
        return result;
    };
    // The start time is inclusive: the entry at exactly 20 ms is returned.
    EXPECT_EQ(messages(store.entries(at(20ms))), (std::vector<std::string>{"telemetry", "new"}));
    EXPECT_EQ(messages(store.entries(at(0ms), std::set<std::string>{"App"})), (std::vector<std::string>{"old", "new"}));
    // An empty set matches no category, unlike leaving the argument out, which returns every
    // category.
    EXPECT_TRUE(store.entries(at(0ms), std::set<std::string>{}).empty());
}

TEST(Localization, LooksUpFullLocaleThenLanguageAndFallsBackToEnglish) {
    constexpr LocalizedText german[] = {{"Untitled Window", "Unbenanntes Fenster"}};
    constexpr LocalizedText swissGerman[] = {{"Untitled Window", "Unbenannts Fänschter"}};
    const LocalizationCatalog catalogs[] = {{"de", german}, {"de_CH", swissGerman}};

    EXPECT_EQ(localized("Untitled Window", "de_CH", catalogs), "Unbenannts Fänschter");
    // There is no de_AT catalog, so the part before the underscore, de, is tried next.
    EXPECT_EQ(localized("Untitled Window", "de_AT", catalogs), "Unbenanntes Fenster");
    EXPECT_EQ(localized("Untitled Window", "de", catalogs), "Unbenanntes Fenster");
    EXPECT_EQ(localized("Untitled Window", "fr_FR", catalogs), "Untitled Window");
    // The German catalog exists but lacks this text, so the English key itself comes back.
    EXPECT_EQ(localized("Export Failed", "de", catalogs), "Export Failed");
    EXPECT_EQ(localized("Untitled Window"), "Untitled Window");
}

TEST(Localization, CurrentLocaleComesFromTheEnvironmentInPosixOrder) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The value is copied because the setenv calls below may invalidate the pointer from
        // getenv.
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        std::string expected;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG; encoding and modifier are cut off, so
    // de_DE@euro gives de_DE. C and POSIX mean "en" and end the search: C.UTF-8 in LC_ALL hides
    // de_DE. An empty LC_ALL counts as unset, so in the last row POSIX decides and nb_NO is not
    // reached.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "nb_NO.UTF-8", "nb_NO"},
        {nullptr, "de_DE@euro", "nb_NO.UTF-8", "de_DE"},
        {"C.UTF-8", "de_DE", "nb_NO", "en"},
        {"", "POSIX", "nb_NO", "en"},
    };
    for (const auto& [all, messages, lang, expected] : cases) {
        for (const auto& [name, value] : {std::pair{"LC_ALL", all}, {"LC_MESSAGES", messages}, {"LANG", lang}}) {
            // A null pointer stands for an unset variable, which setenv cannot express.
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        }
        EXPECT_EQ(currentLocaleIdentifier(), expected) << (lang ? lang : "-");
    }
    // Variables that were unset before are removed again rather than left empty, so later tests in
    // this process find the environment as it was.
    for (const auto& [name, value] : saved) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
}

}  // namespace torvane::logger_tests
