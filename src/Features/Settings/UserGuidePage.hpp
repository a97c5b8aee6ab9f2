#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// The pages of the product's web user guide that the settings link to.
enum class UserGuidePage {
    appAndWindowShortcuts,
    choosingWindows,
    generalSettings,
    gettingStarted,
    localDataAndTelemetry,
    profiles,
    quickLayout,
    temporaryShortcuts,
    workspaces,
};

std::string_view rawValue(UserGuidePage page);

template <>
struct EnumCases<UserGuidePage> {
    static constexpr std::array all{UserGuidePage::appAndWindowShortcuts, UserGuidePage::choosingWindows,
                                    UserGuidePage::generalSettings,       UserGuidePage::gettingStarted,
                                    UserGuidePage::localDataAndTelemetry, UserGuidePage::profiles,
                                    UserGuidePage::quickLayout,           UserGuidePage::temporaryShortcuts,
                                    UserGuidePage::workspaces};
};

// The page's path below the guide, e.g. "layouts/quick-layout". Workspaces are explained on the
// Layout Creator's page.
std::string_view userGuidePath(UserGuidePage page);

// The guide's base: the web service's origin followed by "/guide".
const std::string& userGuideBaseURL();

// The base URL with the page's path appended: ".../guide/layouts/quick-layout".
std::string userGuideURL(UserGuidePage page);

}  // namespace torvane
