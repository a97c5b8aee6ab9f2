/*
 * Builds the signals whose names and parameter keys must be identical wherever they are raised,
 * and prints signals in a readable form. Screen views take their path and title from the
 * `TelemetryScreen` helpers.
 */
#include "Settings/Telemetry/TelemetrySignal.hpp"

#include <algorithm>
#include <ostream>

#include "Settings/Telemetry/TelemetryScreen.hpp"

namespace torvane {

TelemetrySignal TelemetrySignal::screenView(const TelemetryScreen& screen) {
    std::string path = telemetryScreenPath(screen);
    std::string title = telemetryScreenTitle(screen);
    // `path` and `title` are each used twice. Braced initializers are evaluated left to right, so
    // the copies are made before the later entries move the strings away.
    return {"screen_view",
            {{"__path", std::string(telemetryProductWebsiteOrigin) + path},
             {"__title", title},
             {"screenPath", std::move(path)},
             {"screenTitle", std::move(title)}}};
}

TelemetrySignal TelemetrySignal::commandAPIRequest(std::string command, std::string source, std::string result) {
    return {"commandAPI.request",
            {{"command", std::move(command)}, {"source", std::move(source)}, {"result", std::move(result)}}};
}

TelemetrySignal TelemetrySignal::permissionAction(std::string action, std::string permission, std::string status) {
    return {"permission.action",
            {{"action", std::move(action)}, {"permission", std::move(permission)}, {"status", std::move(status)}}};
}

// Takes the list by value so that sorting leaves the caller's copy alone. {"b", "a"} gives "a,b",
// duplicates stay, and an empty list gives an empty text.
TelemetrySignal TelemetrySignal::privateAPIUnavailable(std::vector<std::string> missingSymbols) {
    std::sort(missingSymbols.begin(), missingSymbols.end());
    std::string joined;
    for (std::size_t index = 0; index < missingSymbols.size(); ++index) {
        if (index > 0) joined += ',';
        joined += missingSymbols[index];
    }
    return {"windowFocus.privateAPIUnavailable", {{"missingSymbols", std::move(joined)}}};
}

void PrintTo(const TelemetrySignal& signal, std::ostream* stream) {
    *stream << signal.name << " {";
    // Stays true until one entry is written, which puts separators between entries only.
    bool first = true;
    for (const auto& [key, value] : signal.parameters) {
        *stream << (first ? "" : ", ") << key << ": ";
        PrintTo(value, stream);
        first = false;
    }
    *stream << "}";
}

}  // namespace torvane
