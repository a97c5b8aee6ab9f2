/*
 * Builds the provider, the permission client and the catalog over one desktop. The scan queue
 * comes first because the provider is handed it, and the provider precedes the catalog, which is
 * built over it.
 */
#include "App/AppApplicationServices.hpp"

#include <fmt/format.h>

#include "Foundation/ErrorDescription.hpp"
#include "Platform/Applications/LiveApplicationProvider.hpp"

namespace torvane {

AppApplicationServices::AppApplicationServices(const Environment& environment)
    : scanQueue_("dev.brandvik.Torvane.installed-applications",
                 [logger = environment.switchingLog](const std::string& queueName, std::exception_ptr error) {
                     // The handler has its own copy of the logger, so it needs nothing from the
                     // environment when work fails later.
                     logger.error(fmt::format("Work on the queue \"{}\" failed: {}", queueName, describeError(error)));
                 }) {
    auto& desktop = environment.desktop;
    provider_ = std::make_unique<ApplicationProvider>(
        ApplicationProviderDependency::live(LiveApplicationProvider::make(LiveApplicationProviderServices{
            .workspace = desktop.workspace(),
            .privateWindowServer = desktop.privateWindowServer(),
            .applicationFolders = desktop.applicationFolders(),
            .bundleReader = desktop.bundleReader(),
            .keyEvents = desktop.keyEvents(),
            .eventMonitors = desktop.eventMonitors(),
            .scanQueue = scanQueue_,
            .logger = environment.switchingLog,
        })));
    environment.logBuildStep("applicationProvider");
    permissionClient_ = std::make_unique<AccessibilityPermissionClient>(
        AccessibilityPermissionDependency::live(desktop.permissions(), desktop.workspace()));
    environment.logBuildStep("permissionClient");
    // The capture binds to the clock itself, not to the environment, which need not outlive this
    // constructor.
    catalog_ = std::make_unique<ApplicationCatalog>(*provider_, TaskContext(environment.mainExecutor, environment.clock),
                                                    [&clock = environment.clock] { return clock.wallNow(); });
}

// Asks the client at each call; a status other than granted counts as no.
bool AppApplicationServices::isAccessibilityGranted() {
    return permissionClient_->currentPermissionStatus() == PermissionStatus::granted;
}

}  // namespace torvane
