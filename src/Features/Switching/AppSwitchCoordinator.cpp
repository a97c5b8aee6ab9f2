#include "Features/Switching/AppSwitchCoordinator.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

AppSwitchCoordinator::AppSwitchCoordinator(AppSwitchCoordinatorServices services)
    : services_(std::move(services)),
      applicationCatalog_(services_.appProvider, services_.context,
                          [&clock = services_.context.clock()] { return clock.wallNow(); },
                          ApplicationCatalog::defaultInstalledAppsRefreshInterval),
      lastActionSummary_(localized("Ready")),
      windowHistoryInteractionMonitor_(services_.eventMonitors, services_.screens, services_.windowServer,
                                       services_.switchingLog) {}

AppSwitchCoordinator::~AppSwitchCoordinator() {
    // The tasks would find the coordinator gone and stop; cancelling them ends their waits now.
    crossSpaceFocusVerificationTask_.cancel();
    workspaceFocusTask_.cancel();
    windowHistoryNavigationTask_.cancel();
}

Subscription AppSwitchCoordinator::observeRegistrationOutcome(std::function<void(const ShortcutRegistrationOutcome&)> handler) {
    return registrationOutcome_.subscribe(std::move(handler));
}

Subscription AppSwitchCoordinator::observeLastActionSummary(std::function<void(const std::string&)> handler) {
    return lastActionSummary_.subscribe(std::move(handler));
}

Subscription AppSwitchCoordinator::observeLatestActivity(
    std::function<void(const std::optional<AppSwitchCoordinatorActivity>&)> handler) {
    return latestActivity_.subscribe(std::move(handler));
}

Subscription AppSwitchCoordinator::observeExplicitFocusSequence(std::function<void(const std::uint64_t&)> handler) {
    return explicitFocusSequence_.subscribe(std::move(handler));
}

void AppSwitchCoordinator::publishActivity(AppSwitchCoordinatorActivity::Kind kind) {
    // Unsigned arithmetic wraps at the top of the range.
    ++activitySequence_;
    setLatestActivity(AppSwitchCoordinatorActivity{activitySequence_, std::move(kind)});
}

void AppSwitchCoordinator::recordSwitchingResult(std::string_view result) {
    if (services_.telemetry) services_.telemetry(TelemetrySignal{"switching.result", {{"result", result}}});
}

}  // namespace torvane
