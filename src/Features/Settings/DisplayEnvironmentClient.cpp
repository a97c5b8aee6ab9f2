/*
 * Sorts the connected screens into a built-in-only or an external set-up and offers that, with a
 * battery check, as two callables that query the machine when called.
 */
#include "Features/Settings/DisplayEnvironmentClient.hpp"

#include <algorithm>

#include "OS/PowerSources.hpp"
#include "OS/Screens.hpp"

namespace torvane {

std::optional<AutomaticProfileDisplaySetup> displaySetup(const std::vector<os::Screen>& screens) {
    // Has to come first: all_of is true for an empty range, so no screens would otherwise count as
    // built-in only.
    if (screens.empty()) return std::nullopt;
    const bool allBuiltIn = std::ranges::all_of(screens, [](const os::Screen& screen) { return screen.isBuiltIn; });
    return allBuiltIn ? AutomaticProfileDisplaySetup::builtInDisplayOnly : AutomaticProfileDisplaySetup::externalDisplay;
}

DisplayEnvironmentClient DisplayEnvironmentClient::live(os::PowerSources& powerSources, os::Screens& screens) {
    // Both lambdas capture by reference, so the two services must outlive the client and its
    // copies.
    return DisplayEnvironmentClient{
        .isPortableMac = [&powerSources] { return os::hasInternalBattery(powerSources.powerSources()); },
        .currentDisplaySetup = [&screens] { return displaySetup(screens.screens()); },
    };
}

}  // namespace torvane
