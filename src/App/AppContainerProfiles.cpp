// The container's profiles: the runtime that applies the active profile, automatic switching by
// display set-up and power source, and the regression runtime that borrows a profile of its own.
#include "App/AppContainer.hpp"
#include "Features/Settings/ProfileSwitching.hpp"
#include "Settings/AppVariant.hpp"
#include "Settings/Telemetry/TelemetrySettingsSnapshotFactory.hpp"

namespace torvane {

// Built on the first call and kept, so later calls return the same controller. The shortcut
// callback asks for the coordinator each time it runs and does not hold on to a reference.
ProfileRuntimeController& AppContainer::profileRuntimeController() {
    if (profileRuntimeController_) return *profileRuntimeController_;
    // The result is dropped on purpose. This call comes before the dependencies are put together,
    // where the replay and hyper key members are dereferenced, so keep it first.
    coordinator();
    profileRuntimeController_ = std::make_unique<ProfileRuntimeController>(ProfileRuntimeController::Dependencies{
        .settingsStore = settings_,
        .shortcutReplay = shortcutReplay_->controller(),
        .applyDockIconVisibility = [this](bool isVisible) { activationPolicy_->setDockIconRequested(isVisible); },
        .hyperKeyController = hyperKey_->controller(),
        .hyperKeyEventTap = hyperKey_->eventTap(),
        .registerShortcuts = [this] { coordinator().registerHotkeys(); },
    });
    return *profileRuntimeController_;
}

// Built on the first call and kept. A switch it decides on goes through switchToProfile, the
// container's own path, so the transient state reset and the profile runtime are the same as for
// other callers of that method.
AutomaticProfileSwitchingController& AppContainer::automaticProfileSwitchingController() {
    if (automaticProfileSwitchingController_) return *automaticProfileSwitchingController_;
    automaticProfileSwitchingController_ = std::make_unique<AutomaticProfileSwitchingController>(
        AutomaticProfileSwitchingController::Dependencies{
            .settingsStore = settings_,
            .userDefaults = userDefaults_,
            .displayEnvironment = DisplayEnvironmentClient::live(desktopBackend_->powerSources(), desktopBackend_->screens()),
            .screens = desktopBackend_->screens(),
            .context = TaskContext(mainExecutor_, clock_),
            .switchProfile = [this](const std::string& profileID) { return switchToProfile(profileID); },
            .recordEnabledChange =
                [this](bool isEnabled) {
                    // Without permission neither the snapshot nor the change signal is sent.
                    if (!telemetry_.isTelemetryAllowedInProcess()) return;
                    // The launch telemetry uses this same property name, so rename both together
                    // or the launch value and later changes will no longer line up.
                    telemetry_.syncTelemetrySettingsSnapshot(TelemetrySettingsSnapshot::filteredProperties(
                        {{"automatic_profile_switching_enabled", isEnabled}}));
                    telemetry_.recordTelemetrySignal("settings.changed",
                                                     {{"setting", std::string("automaticProfileSwitching")}, {"value", isEnabled}});
                },
        });
    return *automaticProfileSwitchingController_;
}

// Both actions look up their target when they run, so making this pair builds neither the
// coordinator nor the profile runtime.
ProfileSwitchActions AppContainer::profileSwitchActions() {
    return ProfileSwitchActions{.resetTransientState = [this] { coordinator().resetTransientState(); },
                                .applyActiveProfile = [this] { profileRuntimeController().applyActiveProfile(); }};
}

// The namespace qualifier is needed: inside the class the member's name hides the free function,
// and the call with three arguments would not compile. The free function's result is passed back
// unchanged, also to automatic switching.
bool AppContainer::switchToProfile(std::string_view profileID) {
    return torvane::switchToProfile(settings_, profileID, profileSwitchActions());
}

RegressionRuntime& AppContainer::regressionRuntime() {
    if (!regressionRuntime_) {
        // The lambda below captures the controller itself through this reference, not the local
        // name, so it stays usable after this method returns for as long as the container keeps
        // that controller.
        auto& runtime = profileRuntimeController();
        regressionRuntime_ = std::make_unique<RegressionRuntime>(RegressionRuntime::Dependencies{
            .settingsStore = settings_,
            .userDefaults = userDefaults_,
            .variant = currentAppVariant(),
            .resetTransientState = [this] { coordinator().resetTransientState(); },
            .applyActiveProfile = [&runtime] { runtime.applyActiveProfile(); },
            .clearTemporaryShortcuts = [this] { static_cast<void>(coordinator().clearTemporaryShortcuts()); },
            .folderReferences = folderReferences(),
        });
    }
    return *regressionRuntime_;
}

}  // namespace torvane
