#include "App/AppContainer.hpp"

#include "Features/Diagnostics/DiagnosticLogExporter.hpp"
#include "Settings/Telemetry/TelemetrySettingsSnapshotFactory.hpp"

namespace torvane {

// What the program tells about itself: the launch's telemetry and the diagnostic log export.
std::string AppContainer::exportDiagnosticLog(double lookbackSeconds) {
    const DiagnosticLogExporter::Context context{clock_.wallNow(), mainBundle_,
                                                 DiagnosticLogRedaction(processInfo_.homeDirectory().string())};
    return DiagnosticLogExporter::exportText({{"system", logStore_.get()}}, *metricKitDiagnosticsRecorder_->store(),
                                             lookbackSeconds, context);
}

void AppContainer::recordLaunchTelemetry() {
    const AppSettings& settings = settings_.settings();
    const bool launchAtLoginEnabled = launchAtLoginController_->status() == os::LoginItemStatus::enabled;
    TelemetryParameters properties =
        telemetrySettingsSnapshot(settings, static_cast<std::int64_t>(settings_.document().profiles.size()),
                                  launchAtLoginEnabled)
            .properties;
    const auto automatic = TelemetrySettingsSnapshot::filteredProperties(
        {{"automatic_profile_switching_enabled", automaticProfileSwitchingController().isEnabled()}});
    for (const auto& [name, value] : automatic) properties.insert_or_assign(name, value);
    if (!telemetry_.isTelemetryAllowedInProcess()) return;
    const auto statusText = [](PermissionStatus status) { return std::string(rawValue(status)); };
    properties.insert_or_assign("onboardingCompleted", settings.hasCompletedOnboarding);
    properties.insert_or_assign("accessibilityStatus",
                                statusText(permissionClient_->accessibilityPermission().status()));
    properties.insert_or_assign("inputMonitoringStatus",
                                statusText(inputMonitoringPermissionClient_->inputMonitoringPermission().status()));
    properties.insert_or_assign("assignedShortcutCount",
                                static_cast<std::int64_t>(settings.bindings.size() +
                                                          settings_.shortcuts().assignedDestinationBindings().size()));
    telemetry_.recordTelemetryAppLaunch(std::move(properties));
}

}  // namespace torvane
