#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "Settings/Telemetry/TelemetryValue.hpp"

namespace torvane {

class TelemetryScreen;

// A named product signal, such as "switching.result" with {"result": "opened"}.
struct TelemetrySignal {
    std::string name;
    TelemetryParameters parameters;

    bool operator==(const TelemetrySignal&) const = default;

    // The few signals that are built in more than one place. "__path" and "__title" name the
    // screen for the analytics service; "screenPath" and "screenTitle" keep it readable in logs.
    static TelemetrySignal screenView(const TelemetryScreen& screen);
    static TelemetrySignal commandAPIRequest(std::string command, std::string source, std::string result);
    // `status` is the permission's raw status text: "granted" or "deniedOrNotDetermined".
    static TelemetrySignal permissionAction(std::string action, std::string permission, std::string status);
    // The names are sorted so that the same set of missing functions always reads the same.
    static TelemetrySignal privateAPIUnavailable(std::vector<std::string> missingSymbols);
};

void PrintTo(const TelemetrySignal& signal, std::ostream* stream);

}  // namespace torvane

template <>
struct std::hash<torvane::TelemetrySignal> {
    std::size_t operator()(const torvane::TelemetrySignal& signal) const {
        return torvane::combineTelemetryHash(std::hash<std::string>{}(signal.name),
                                             torvane::hashTelemetryParameters(signal.parameters));
    }
};
