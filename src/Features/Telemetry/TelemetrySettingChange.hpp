#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Settings/Telemetry/TelemetryValue.hpp"

namespace torvane {

// A "settings.changed" signal as analytics sees it: the snake_case key, the reported value and,
// for settings that are part of the settings context, the context property to update.
struct TelemetrySettingChange {
    struct SnapshotUpdate {
        std::string name;
        TelemetryValue value;
        bool operator==(const SnapshotUpdate&) const = default;
    };

    std::string name;
    TelemetryValue value;
    std::optional<SnapshotUpdate> snapshotUpdate;

    bool operator==(const TelemetrySettingChange&) const = default;

    // Nothing for a setting that is not reported (e.g. "anonymousTelemetry") or a value outside
    // what that setting may report; such a change never leaves the process.
    static std::optional<TelemetrySettingChange> make(std::string_view setting, const TelemetryValue& value);
};

}  // namespace torvane
