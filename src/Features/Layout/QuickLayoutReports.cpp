/*
 * Passes activities and summaries to switching, which is looked up again on each call so that one
 * attached later is found, and signals to the telemetry callback, which may be empty and then
 * drops them.
 */
#include "Features/Layout/QuickLayoutReports.hpp"

#include "Settings/Telemetry/TelemetryScreen.hpp"

namespace torvane {

void QuickLayoutReports::publish(AppSwitchCoordinatorActivity::Kind kind) {
    if (auto* switching = switching_()) switching->publishActivity(std::move(kind));
}

void QuickLayoutReports::setSummary(std::string summary) {
    if (auto* switching = switching_()) switching->setLastActionSummary(std::move(summary));
}

void QuickLayoutReports::record(std::string name, TelemetryParameters parameters) {
    if (telemetry_) telemetry_(TelemetrySignal{std::move(name), std::move(parameters)});
}

// The parameter is fixed to false, so a caller cannot use this for another value.
void QuickLayoutReports::recordCancelled() {
    record("layout.quick.cancelled", {{"clearedLayoutCreator", TelemetryValue(false)}});
}

void QuickLayoutReports::recordOverlayScreenView() {
    if (telemetry_) telemetry_(TelemetrySignal::screenView(TelemetryScreen::quickLayoutOverlay()));
}

}  // namespace torvane
