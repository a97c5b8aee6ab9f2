#include "Features/Regression/FixtureIPCAppIdentity.hpp"

namespace torvane {

std::string_view rawValue(FixtureIPCAppIdentity identity) {
    switch (identity) {
        case FixtureIPCAppIdentity::safari: return "safari";
        case FixtureIPCAppIdentity::messages: return "messages";
        case FixtureIPCAppIdentity::mail: return "mail";
        case FixtureIPCAppIdentity::calendar: return "calendar";
    }
    return "";
}

std::string fixtureBundleIdentifier(FixtureIPCAppIdentity identity) {
    return "dev.brandvik.Torvane.fixture." + std::string(rawValue(identity));
}

std::string_view fixtureAppName(FixtureIPCAppIdentity identity) {
    switch (identity) {
        case FixtureIPCAppIdentity::safari: return "Blank Safari";
        case FixtureIPCAppIdentity::messages: return "Blank Messages";
        case FixtureIPCAppIdentity::mail: return "Blank Mail";
        case FixtureIPCAppIdentity::calendar: return "Blank Calendar";
    }
    return "";
}

std::string_view fixtureShortName(FixtureIPCAppIdentity identity) {
    return fixtureAppName(identity).substr(std::string_view("Blank ").size());
}

std::string fixtureIconName(FixtureIPCAppIdentity identity) {
    const char letter = static_cast<char>('A' + static_cast<int>(identity));
    return std::string("Blank") + letter + "AppIcon";
}

std::optional<FixtureIPCAppIdentity> fixtureIdentity(std::string_view bundleIdentifier) {
    for (const FixtureIPCAppIdentity identity : allCases<FixtureIPCAppIdentity>()) {
        if (fixtureBundleIdentifier(identity) == bundleIdentifier) return identity;
    }
    return std::nullopt;
}

}  // namespace torvane
