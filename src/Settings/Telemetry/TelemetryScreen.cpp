/*
 * Maps each screen kind to a fixed path and title, with the settings page filling in its own slug
 * or title.
 */
#include "Settings/Telemetry/TelemetryScreen.hpp"

namespace torvane {

std::string telemetryScreenPath(const TelemetryScreen& screen) {
    switch (screen.kind()) {
    case TelemetryScreen::Kind::settings:
        // The section can be dereferenced unchecked because the `settings` factory is the one way
        // to build this kind and it requires a section.
        return "/settings/" + screen.settingsSection()->slug;
    case TelemetryScreen::Kind::appLaunch:
        return "/app/launch";
    case TelemetryScreen::Kind::quickLayoutOverlay:
        return "/overlay/quick-layout";
    case TelemetryScreen::Kind::workspaceOverlay:
        return "/overlay/workspace";
    }
    // Reached only for a value outside the enum, since every kind returns above.
    return {};
}

std::string telemetryScreenTitle(const TelemetryScreen& screen) {
    switch (screen.kind()) {
    case TelemetryScreen::Kind::settings:
        return "Settings: " + screen.settingsSection()->title;
    case TelemetryScreen::Kind::appLaunch:
        return "App Launch";
    case TelemetryScreen::Kind::quickLayoutOverlay:
        return "Quick Layout";
    case TelemetryScreen::Kind::workspaceOverlay:
        return "Workspace";
    }
    return {};
}

}  // namespace torvane
