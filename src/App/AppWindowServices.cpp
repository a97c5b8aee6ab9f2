/*
 * Builds the window provider and the helpers it reads through, from the desktop's services and the
 * loggers. The helpers come first and the provider last, since it takes references to all four of
 * them; being declared last as well, it is destroyed before them.
 */
#include "App/AppWindowServices.hpp"

namespace torvane {

AppWindowServices::AppWindowServices(const Environment& environment) {
    auto& desktop = environment.desktop;
    const AppLoggers& loggers = environment.loggers;
    spaceDiagnostics_ = std::make_unique<PrivateSpaceDiagnostics>(desktop.privateWindowServer(), desktop.screens(),
                                                                  loggers.spaceDiagnostics);
    privateFocusBackend_ = std::make_unique<PrivateWindowFocusBackend>(
        desktop.privateWindowServer(), desktop.accessibility(), environment.clock, loggers.accessibility,
        loggers.spaceDiagnostics, environment.telemetry);
    // The callback lets the store wait for its own queue to empty. It captures this, which stays
    // valid because the class cannot be copied, and the queue is declared first, so it outlives
    // the store.
    spaceWindowCache_ = std::make_unique<SpaceWindowCacheStore>(
        SpaceWindowCacheStore::defaultFileURL(environment.settingsFileURL), spaceWindowCacheQueue_,
        [this] { spaceWindowCacheQueue_.drain(); }, environment.clock, environment.processInfo, loggers.spaceDiagnostics);
    animationAttributeClient_ =
        std::make_unique<AXWindowAnimationAttributeClient>(desktop.accessibility(), "AXEnhancedUserInterface");
    provider_ = std::make_unique<AccessibilityWindowProvider>(AccessibilityWindowProviderServices{
        desktop.accessibility(), desktop.windowServer(), desktop.screens(), desktop.workspace(), *privateFocusBackend_,
        *spaceDiagnostics_, *spaceWindowCache_, *animationAttributeClient_, environment.clock, loggers.accessibility,
        loggers.spaceDiagnostics, environment.telemetry});
}

}  // namespace torvane
