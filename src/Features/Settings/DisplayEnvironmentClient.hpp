#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Features/Settings/AutomaticProfileSwitchingConfiguration.hpp"

namespace torvane {

namespace os {
class PowerSources;
class Screens;
struct Screen;
}  // namespace os

// The two questions automatic profile switching asks of the machine.
struct DisplayEnvironmentClient {
    // Whether the machine runs on a battery of its own (a laptop).
    std::function<bool()> isPortableMac;
    // Absent when the set-up cannot be told (no display connected).
    std::function<std::optional<AutomaticProfileDisplaySetup>()> currentDisplaySetup;

    // Over the machine's power sources and connected screens, both read afresh on every call.
    static DisplayEnvironmentClient live(os::PowerSources& powerSources, os::Screens& screens);
};

// External as soon as one screen is not built in; nothing for no screens.
std::optional<AutomaticProfileDisplaySetup> displaySetup(const std::vector<os::Screen>& screens);

}  // namespace torvane
