/*
 * Maps each guide page to its raw value and its web path through one table, and joins the path to
 * a base address that is worked out on first use and then kept.
 */
#include "Features/Settings/UserGuidePage.hpp"

#include "Features/Shared/ProductLinks.hpp"

namespace torvane {

namespace {

struct PageTexts {
    std::string_view rawValue;
    std::string_view path;
};

// Name and path stand together, so a new page needs just one more case in this function. The views
// point at string literals and stay valid for the whole run.
constexpr PageTexts texts(UserGuidePage page) {
    switch (page) {
    case UserGuidePage::appAndWindowShortcuts: return {"appAndWindowShortcuts", "switching/app-shortcuts"};
    case UserGuidePage::choosingWindows: return {"choosingWindows", "switching/choosing-windows"};
    case UserGuidePage::generalSettings: return {"generalSettings", "customize/general-settings"};
    case UserGuidePage::gettingStarted: return {"gettingStarted", "getting-started"};
    case UserGuidePage::localDataAndTelemetry: return {"localDataAndTelemetry", "privacy/local-data-telemetry"};
    case UserGuidePage::profiles: return {"profiles", "customize/profiles"};
    case UserGuidePage::quickLayout: return {"quickLayout", "layouts/quick-layout"};
    case UserGuidePage::temporaryShortcuts: return {"temporaryShortcuts", "switching/temporary-shortcuts"};
    case UserGuidePage::workspaces: return {"workspaces", "layouts/layout-creator"};
    }
    // A value outside the enumerators leads to the getting started page rather than to an empty
    // path.
    return {"gettingStarted", "getting-started"};
}

}  // namespace

std::string_view rawValue(UserGuidePage page) { return texts(page).rawValue; }

std::string_view userGuidePath(UserGuidePage page) { return texts(page).path; }

const std::string& userGuideBaseURL() {
    static const std::string base = [] {
        // Without the trimming, an origin ending in a slash would give "//guide".
        std::string origin(ProductLinks::webServiceURL());
        while (!origin.empty() && origin.back() == '/') origin.pop_back();
        return origin + "/guide";
    }();
    return base;
}

std::string userGuideURL(UserGuidePage page) { return userGuideBaseURL() + "/" + std::string(userGuidePath(page)); }

}  // namespace torvane
