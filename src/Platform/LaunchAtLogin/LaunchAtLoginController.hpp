#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Foundation/Logger.hpp"
#include "Foundation/Observable.hpp"
#include "Platform/LaunchAtLogin/LaunchAtLoginDependency.hpp"
#include "Settings/Telemetry/TelemetryRecording.hpp"

namespace torvane {

namespace os {
class ProcessInfo;
}

// Starts the program when the user logs in: registers or unregisters its login item, keeps the
// registration status observable for the settings page that shows the switch, and keeps the text of
// the last failed change. In preview processes it touches nothing and reads as not registered.
// Main thread.
class LaunchAtLoginController {
public:
    // Reads the status once (outside previews). `processInfo` and `telemetry` must outlive it.
    LaunchAtLoginController(LaunchAtLoginDependency launchAtLogin, const os::ProcessInfo& processInfo,
                            TelemetryRecording& telemetry, Logger appLogger);

    os::LoginItemStatus status() const { return status_.value(); }
    // The system's sentence for the last failed change; cleared by the next successful one.
    const std::optional<std::string>& lastError() const { return lastError_.value(); }
    // Each tells of real changes only.
    Subscription observeStatus(std::function<void(os::LoginItemStatus)> handler);
    Subscription observeLastError(std::function<void(const std::optional<std::string>&)> handler);

    // Reads the status again (a change made in the system's settings shows here); leaves the last
    // error as it is.
    void refresh();
    // Registers or unregisters, records the change (or its failure) and then refreshes, so the
    // status shows what the system really did.
    void setEnabled(bool enabled);

private:
    bool isRunningForPreviews() const;
    // The previews' state: not registered, no error.
    void resetForPreviews();

    LaunchAtLoginDependency launchAtLogin_;
    const os::ProcessInfo& processInfo_;
    TelemetryRecording& telemetry_;
    Logger appLogger_;
    Observable<os::LoginItemStatus> status_{os::LoginItemStatus::notRegistered};
    Observable<std::optional<std::string>> lastError_{std::nullopt};
};

}  // namespace torvane
