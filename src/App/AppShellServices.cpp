/*
 * Builds the desktop shell's services once, in the constructor, and afterwards only hands them out
 * by reference. The bundle information is read first because the update controller takes it. The
 * autostart service has to exist before the launch-at-login controller, whose dependency is made
 * over it.
 */
#include "App/AppShellServices.hpp"

#include "App/DesktopIntegration.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {

AppShellServices::AppShellServices(const Environment& environment) : mainBundle_(os::mainBundleInfo()) {
    auto& desktop = environment.desktop;
    inputMonitoring_ = std::make_unique<InputMonitoringPermissionClient>(
        InputMonitoringPermissionDependency::live(desktop.permissions(), desktop.workspace()));
    environment.logBuildStep("inputMonitoringPermissionClient");
    // No update framework exists here: a build with the signing key still gets no updater.
    softwareUpdate_ = std::make_unique<SoftwareUpdateController>(mainBundle_, environment.processInfo, environment.telemetry,
                                                                 environment.mainExecutor);
    environment.logBuildStep("softwareUpdateController");
    // The bundle identifier gives both the entry's file name and, through the app variant, its
    // display name, so variants with different identifiers can keep separate entries.
    loginItemService_ = std::make_unique<os::XdgAutostartLoginItemService>(
        os::XdgAutostartLoginItemService::autostartFolder(environment.processInfo) /
            desktopEntryFileName(currentBundleIdentifier()),
        autostartDesktopEntry(appVariantDisplayName(currentBundleIdentifier()), environment.executable));
    // Declared after loginItemService_ in the class, so it is destroyed before the service it
    // works through.
    launchAtLogin_ = std::make_unique<LaunchAtLoginController>(LaunchAtLoginDependency::live(*loginItemService_),
                                                               environment.processInfo, environment.telemetry,
                                                               environment.appLog);
    environment.logBuildStep("launchAtLoginController");
}

}  // namespace torvane
