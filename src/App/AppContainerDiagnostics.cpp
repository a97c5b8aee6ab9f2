/*
 * Gathers the properties of one launch event and hands them to telemetry in a single call. The
 * settings snapshot forms the base, the automatic switching flag is laid over it, and the
 * onboarding, permission and shortcut values are added only once in-process telemetry is known to
 * be allowed.
 */
#include "App/AppContainer.hpp"

#include "Settings/Telemetry/TelemetrySettingsSnapshotFactory.hpp"

namespace torvane {

// The launch's telemetry: the settings snapshot with the permissions and the shortcut count.
void AppContainer::recordLaunchTelemetry() {
    const AppSettings& settings = settings_.settings();
    const bool launchAtLoginEnabled = shell_->launchAtLogin().status() == os::LoginItemStatus::enabled;
    TelemetryParameters properties =
        telemetrySettingsSnapshot(settings, static_cast<std::int64_t>(settings_.document().profiles.size()),
                                  launchAtLoginEnabled)
            .properties;
    const auto automatic = TelemetrySettingsSnapshot::filteredProperties(
        {{"automatic_profile_switching_enabled", profiles_->automaticSwitching().isEnabled()}});
    // A value from the second map replaces one of the same name already in the snapshot.
    for (const auto& [name, value] : automatic) properties.insert_or_assign(name, value);
    // Leaving here skips the permission queries below as well as the recording.
    if (!telemetry_.isTelemetryAllowedInProcess()) return;
    const auto statusText = [](PermissionStatus status) { return std::string(rawValue(status)); };
    properties.insert_or_assign("onboardingCompleted", settings.hasCompletedOnboarding);
    properties.insert_or_assign("accessibilityStatus",
                                statusText(applications_->permissionClient().accessibilityPermission().status()));
    properties.insert_or_assign("inputMonitoringStatus",
                                statusText(shell_->inputMonitoring().inputMonitoringPermission().status()));
    // Two sources are added into one count: 3 bindings and 2 assigned destinations are reported as
    // 5.
    properties.insert_or_assign("assignedShortcutCount",
                                static_cast<std::int64_t>(settings.bindings.size() +
                                                          settings_.assignedDestinationBindings().size()));
    telemetry_.recordTelemetryAppLaunch(std::move(properties));
}

}  // namespace torvane
