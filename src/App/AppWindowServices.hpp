#pragma once

#include <filesystem>
#include <memory>

#include "App/DesktopBackend.hpp"
#include "Features/Telemetry/AppLoggers.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/SerialQueue.hpp"
#include "OS/ProcessInfo.hpp"
#include "Platform/Accessibility/AXWindowAnimationAttributeClient.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/PrivateSpaceDiagnostics.hpp"
#include "Platform/Accessibility/PrivateWindowFocusBackend.hpp"
#include "Platform/Accessibility/SpaceWindowCacheStore.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane {

// Other apps' windows as the composition root builds them: the window server's Space and focus
// functions, the Space window cache (written beside the settings file, on a queue of its own) and
// the window provider over them. Main thread; the desktop, clock, process information and loggers
// must outlive it.
class AppWindowServices {
public:
    struct Environment {
        DesktopBackend& desktop;
        const Clock& clock;
        const os::ProcessInfo& processInfo;
        const AppLoggers& loggers;
        TelemetrySignalSink telemetry;
        // The settings file the Space window cache is kept beside.
        std::filesystem::path settingsFileURL;
    };

    explicit AppWindowServices(const Environment& environment);
    AppWindowServices(const AppWindowServices&) = delete;
    AppWindowServices& operator=(const AppWindowServices&) = delete;

    AccessibilityWindowProvider& provider() { return *provider_; }
    PrivateSpaceDiagnostics& spaceDiagnostics() { return *spaceDiagnostics_; }
    SpaceWindowCacheStore& spaceWindowCache() { return *spaceWindowCache_; }

private:
    SerialQueue spaceWindowCacheQueue_{"dev.brandvik.Torvane.space-window-cache"};
    std::unique_ptr<PrivateSpaceDiagnostics> spaceDiagnostics_;
    std::unique_ptr<PrivateWindowFocusBackend> privateFocusBackend_;
    std::unique_ptr<SpaceWindowCacheStore> spaceWindowCache_;
    std::unique_ptr<AXWindowAnimationAttributeClient> animationAttributeClient_;
    std::unique_ptr<AccessibilityWindowProvider> provider_;
};

}  // namespace torvane
