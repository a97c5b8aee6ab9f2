#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "App/DesktopBackend.hpp"
#include "App/SoftwareUpdateController.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/Linux/XdgAutostartLoginItemService.hpp"
#include "OS/MainBundle.hpp"
#include "OS/ProcessInfo.hpp"
#include "Platform/Hotkeys/InputMonitoringPermissionClient.hpp"
#include "Platform/LaunchAtLogin/LaunchAtLoginController.hpp"

namespace torvane {

// What the program asks of the desktop shell: its own bundle information, Input Monitoring, the
// software update check and launch at login (an XDG autostart entry that starts `executable`).
// Main thread; `processInfo`, `telemetry` and `mainExecutor` must outlive it.
class AppShellServices {
public:
    struct Environment {
        DesktopBackend& desktop;
        const os::ProcessInfo& processInfo;
        TelemetryRecorder& telemetry;
        MainExecutor& mainExecutor;
        Logger appLog;
        // The program the login item starts.
        std::filesystem::path executable;
        // Called with each service's name as it is built, in order.
        std::function<void(std::string_view)> logBuildStep;
    };

    explicit AppShellServices(const Environment& environment);
    AppShellServices(const AppShellServices&) = delete;
    AppShellServices& operator=(const AppShellServices&) = delete;

    const os::BundleInfo& mainBundle() const { return mainBundle_; }
    InputMonitoringPermissionClient& inputMonitoring() { return *inputMonitoring_; }
    SoftwareUpdateController& softwareUpdate() { return *softwareUpdate_; }
    LaunchAtLoginController& launchAtLogin() { return *launchAtLogin_; }

private:
    os::BundleInfo mainBundle_;
    std::unique_ptr<os::XdgAutostartLoginItemService> loginItemService_;
    std::unique_ptr<InputMonitoringPermissionClient> inputMonitoring_;
    std::unique_ptr<SoftwareUpdateController> softwareUpdate_;
    std::unique_ptr<LaunchAtLoginController> launchAtLogin_;
};

}  // namespace torvane
