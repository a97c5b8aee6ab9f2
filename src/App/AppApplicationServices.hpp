#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "App/DesktopBackend.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"

namespace torvane {

// Other apps as the program sees them: the running and installed apps over the desktop (installed
// apps are scanned on a queue of their own, off the main thread), the Accessibility permission and
// the catalog the settings window lists apps from. Main thread; the desktop must outlive it, and
// the scan queue finishes its scans (which read the desktop's folders) before it goes.
class AppApplicationServices {
public:
    struct Environment {
        DesktopBackend& desktop;
        MainExecutor& mainExecutor;
        Clock& clock;
        Logger switchingLog;
        // Called with each service's name as it is built, in order.
        std::function<void(std::string_view)> logBuildStep;
    };

    explicit AppApplicationServices(const Environment& environment);
    AppApplicationServices(const AppApplicationServices&) = delete;
    AppApplicationServices& operator=(const AppApplicationServices&) = delete;

    ApplicationProvider& provider() { return *provider_; }
    AccessibilityPermissionClient& permissionClient() { return *permissionClient_; }
    ApplicationCatalog& catalog() { return *catalog_; }
    // Whether the program may read and move other apps' windows now.
    bool isAccessibilityGranted();

private:
    SerialQueue scanQueue_;
    std::unique_ptr<ApplicationProvider> provider_;
    std::unique_ptr<AccessibilityPermissionClient> permissionClient_;
    std::unique_ptr<ApplicationCatalog> catalog_;
};

}  // namespace torvane
