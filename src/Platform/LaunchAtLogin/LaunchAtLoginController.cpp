/*
 * Carries the launch-at-login switch to the system and publishes the result through two
 * observables, the status and the last error. A change goes to the dependency first, is then
 * recorded as a success or a failure, and ends with a fresh read of the status. Preview processes
 * turn back before the dependency is called.
 */
#include "Platform/LaunchAtLogin/LaunchAtLoginController.hpp"

#include <fmt/format.h>

#include <exception>

#include "Settings/Telemetry/TelemetryProcessGate.hpp"

namespace torvane {

LaunchAtLoginController::LaunchAtLoginController(LaunchAtLoginDependency launchAtLogin,
                                                 const os::ProcessInfo& processInfo, TelemetryRecording& telemetry,
                                                 Logger appLogger)
    : launchAtLogin_(std::move(launchAtLogin)),
      processInfo_(processInfo),
      telemetry_(telemetry),
      appLogger_(std::move(appLogger)) {
    // In a preview the status keeps its initial notRegistered.
    if (!isRunningForPreviews()) status_.set(launchAtLogin_.status());
}

Subscription LaunchAtLoginController::observeStatus(std::function<void(os::LoginItemStatus)> handler) {
    return status_.subscribe([handler = std::move(handler)](const os::LoginItemStatus& status) { handler(status); });
}

Subscription LaunchAtLoginController::observeLastError(std::function<void(const std::optional<std::string>&)> handler) {
    return lastError_.subscribe(std::move(handler));
}

// The qualifier is needed: without it the name would find this member, which takes no argument,
// and not the free function.
bool LaunchAtLoginController::isRunningForPreviews() const { return torvane::isRunningForPreviews(processInfo_); }

void LaunchAtLoginController::resetForPreviews() {
    status_.set(os::LoginItemStatus::notRegistered);
    lastError_.set(std::nullopt);
}

void LaunchAtLoginController::refresh() {
    if (isRunningForPreviews()) {
        resetForPreviews();
        return;
    }
    status_.set(launchAtLogin_.status());
}

void LaunchAtLoginController::setEnabled(bool enabled) {
    if (isRunningForPreviews()) {
        resetForPreviews();
        return;
    }
    try {
        // Throws when the system refuses, so the lines below it run only for an accepted change
        // and the settings snapshot keeps its old value after a refusal.
        launchAtLogin_.setEnabled(enabled);
        lastError_.set(std::nullopt);
        telemetry_.mergeSettingsSnapshot({{"launch_at_login_enabled", enabled}});
        telemetry_.recordTelemetrySignal("settings.changed", {{"setting", std::string("launchAtLogin")}, {"value", enabled}});
    } catch (const std::exception& error) {
        lastError_.set(std::string(error.what()));
        appLogger_.error(fmt::format("Failed to update launch-at-login setting: {}", error.what()));
        // The value is the text "failed" here but a Boolean on success, so a consumer of this
        // signal meets both types.
        telemetry_.recordTelemetrySignal("settings.changed",
                                         {{"setting", std::string("launchAtLogin")}, {"value", std::string("failed")}});
    }
    // Runs after both outcomes. It leaves the last error alone, so after a refusal the status is
    // the system's own and the error text is still there.
    refresh();
}

}  // namespace torvane
