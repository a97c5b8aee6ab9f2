/*
 * Creates the profile controllers at first use and connects them to settings, switching, the Hyper
 * key and telemetry. Each accessor returns the same object on later calls. Manual and automatic
 * profile changes meet in switchTo(), which hands the switch to switchToProfile with callbacks
 * that lead back to the switching object and to runtime(). Those callbacks hold `this`, so they
 * must not run after this object is gone.
 */
#include "App/AppProfileServices.hpp"

#include "Settings/AppVariant.hpp"
#include "Settings/Telemetry/TelemetrySettingsSnapshotFactory.hpp"

namespace torvane {

ProfileRuntimeController& AppProfileServices::runtime() {
    if (runtime_) return *runtime_;
    // The result is dropped: the call is made for what switching() does, before the controller is
    // created.
    environment_.switching();
    runtime_ = std::make_unique<ProfileRuntimeController>(ProfileRuntimeController::Dependencies{
        .settingsStore = environment_.settings,
        .shortcutReplay = environment_.shortcutReplay,
        .applyDockIconVisibility =
            [&policy = environment_.activationPolicy](bool isVisible) { policy.setDockIconRequested(isVisible); },
        .hyperKeyController = environment_.hyperKey.controller(),
        .hyperKeyEventTap = environment_.hyperKey.eventTap(),
        .registerShortcuts = [this] { environment_.switching().registerHotkeys(); },
    });
    return *runtime_;
}

AutomaticProfileSwitchingController& AppProfileServices::automaticSwitching() {
    if (automaticSwitching_) return *automaticSwitching_;
    auto& desktop = environment_.desktop;
    automaticSwitching_ = std::make_unique<AutomaticProfileSwitchingController>(
        AutomaticProfileSwitchingController::Dependencies{
            .settingsStore = environment_.settings,
            .userDefaults = environment_.userDefaults,
            .displayEnvironment = DisplayEnvironmentClient::live(desktop.powerSources(), desktop.screens()),
            .screens = desktop.screens(),
            .context = TaskContext(environment_.mainExecutor, environment_.clock),
            .switchProfile = [this](const std::string& profileID) { return switchTo(profileID); },
            .recordEnabledChange =
                [&telemetry = environment_.telemetry](bool isEnabled) {
                    // Without permission for telemetry neither the snapshot nor the signal goes
                    // out. Otherwise the snapshot is synced first: turning the switch on sets
                    // `automatic_profile_switching_enabled` to true, then sends `settings.changed`
                    // with the value true.
                    if (!telemetry.isTelemetryAllowedInProcess()) return;
                    telemetry.syncTelemetrySettingsSnapshot(TelemetrySettingsSnapshot::filteredProperties(
                        {{"automatic_profile_switching_enabled", isEnabled}}));
                    telemetry.recordTelemetrySignal("settings.changed",
                                                    {{"setting", std::string("automaticProfileSwitching")}, {"value", isEnabled}});
                },
        });
    return *automaticSwitching_;
}

void AppProfileServices::stop() {
    // Checks the pointer instead of calling automaticSwitching(), which would build the controller
    // just to stop it.
    if (automaticSwitching_) automaticSwitching_->stop();
}

ProfileSwitchActions AppProfileServices::switchActions() {
    // Both callbacks look up their object when they run, so making the actions builds nothing; the
    // runtime controller may first be created in the middle of a switch.
    return ProfileSwitchActions{.resetTransientState = [this] { environment_.switching().resetTransientState(); },
                                .applyActiveProfile = [this] { runtime().applyActiveProfile(); }};
}

bool AppProfileServices::switchTo(std::string_view profileID) {
    return switchToProfile(environment_.settings, profileID, switchActions());
}

RegressionRuntime& AppProfileServices::regressionRuntime() {
    if (regressionRuntime_) return *regressionRuntime_;
    // Built before the regression runtime, whose callback keeps this reference. It stays valid
    // because runtime() does not replace a controller it has made.
    auto& profileRuntime = runtime();
    regressionRuntime_ = std::make_unique<RegressionRuntime>(RegressionRuntime::Dependencies{
        .settingsStore = environment_.settings,
        .userDefaults = environment_.userDefaults,
        .variant = environment_.variant,
        .resetTransientState = [this] { environment_.switching().resetTransientState(); },
        .applyActiveProfile = [&profileRuntime] { profileRuntime.applyActiveProfile(); },
        .clearTemporaryShortcuts = [this] { static_cast<void>(environment_.switching().clearTemporaryShortcuts()); },
        .folderReferences = environment_.folderReferences(),
    });
    return *regressionRuntime_;
}

}  // namespace torvane
