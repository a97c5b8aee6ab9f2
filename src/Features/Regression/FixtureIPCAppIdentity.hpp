#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// The four fixture apps that regression cases run against. The raw value names an app in fixture
// messages, in case files and in reports.
enum class FixtureIPCAppIdentity { safari, messages, mail, calendar };

// "safari", "messages", "mail", "calendar".
std::string_view rawValue(FixtureIPCAppIdentity identity);

template <>
struct EnumCases<FixtureIPCAppIdentity> {
    static constexpr std::array all{FixtureIPCAppIdentity::safari, FixtureIPCAppIdentity::messages,
                                    FixtureIPCAppIdentity::mail, FixtureIPCAppIdentity::calendar};
};

// "dev.brandvik.Torvane.fixture." followed by the raw value.
std::string fixtureBundleIdentifier(FixtureIPCAppIdentity identity);
// "Blank Safari", "Blank Messages", "Blank Mail", "Blank Calendar".
std::string_view fixtureAppName(FixtureIPCAppIdentity identity);
// The app name without "Blank ".
std::string_view fixtureShortName(FixtureIPCAppIdentity identity);
// "BlankAAppIcon" … "BlankDAppIcon", by case order.
std::string fixtureIconName(FixtureIPCAppIdentity identity);
// The identity whose bundle identifier equals `bundleIdentifier` exactly, letter case included.
std::optional<FixtureIPCAppIdentity> fixtureIdentity(std::string_view bundleIdentifier);

}  // namespace torvane
