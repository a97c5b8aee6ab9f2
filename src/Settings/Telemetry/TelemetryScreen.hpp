#pragma once

#include <optional>
#include <string>

namespace torvane {

// The settings window page that a screen view names. The settings window owns the real section
// type; this carries only what telemetry reads of it: the path component and the shown title.
struct TelemetrySettingsSection {
    std::string slug;   // e.g. "general"
    std::string title;  // localized, e.g. "General"

    bool operator==(const TelemetrySettingsSection&) const = default;
};

// What a screen view names.
class TelemetryScreen {
public:
    enum class Kind { settings, appLaunch, quickLayoutOverlay, workspaceOverlay };

    static TelemetryScreen settings(TelemetrySettingsSection section) {
        return TelemetryScreen(Kind::settings, std::move(section));
    }
    static TelemetryScreen appLaunch() { return TelemetryScreen(Kind::appLaunch, std::nullopt); }
    static TelemetryScreen quickLayoutOverlay() { return TelemetryScreen(Kind::quickLayoutOverlay, std::nullopt); }
    static TelemetryScreen workspaceOverlay() { return TelemetryScreen(Kind::workspaceOverlay, std::nullopt); }

    Kind kind() const { return kind_; }
    // Present exactly for the settings case.
    const std::optional<TelemetrySettingsSection>& settingsSection() const { return section_; }

    bool operator==(const TelemetryScreen&) const = default;

private:
    TelemetryScreen(Kind kind, std::optional<TelemetrySettingsSection> section)
        : kind_(kind), section_(std::move(section)) {}

    Kind kind_;
    std::optional<TelemetrySettingsSection> section_;
};

// The origin that screen views put in front of their path. Screen views never leave the process,
// so this only has to be a well-formed https origin without a trailing slash.
inline constexpr const char* telemetryProductWebsiteOrigin = "https://torvane.app";

// "/settings/<slug>", "/app/launch", "/overlay/quick-layout" or "/overlay/workspace".
std::string telemetryScreenPath(const TelemetryScreen& screen);
// "Settings: <title>", "App Launch", "Quick Layout" or "Workspace".
std::string telemetryScreenTitle(const TelemetryScreen& screen);

}  // namespace torvane
