#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "App/AppActivationPolicy.hpp"
#include "App/DesktopBackend.hpp"
#include "App/HyperKeyServices.hpp"
#include "Features/Regression/RegressionRuntime.hpp"
#include "Features/Settings/AutomaticProfileSwitchingController.hpp"
#include "Features/Settings/ProfileRuntimeController.hpp"
#include "Features/Settings/ProfileSwitching.hpp"
#include "Features/ShortcutReplay/ShortcutReplayController.hpp"
#include "Features/Switching/AppSwitchCoordinator.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/FolderReferences.hpp"
#include "OS/UserDefaults.hpp"
#include "Settings/AppVariant.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// The profiles at run time, each part built on first use: the runtime that applies the active
// profile to the running services, automatic switching by display set-up and power source, one
// switch for every place that switches profiles (the menu, the settings window, automatic
// switching and the command router), and the regression runner's borrowed profile. Main thread.
class AppProfileServices {
public:
    struct Environment {
        SettingsStore& settings;
        os::UserDefaults& userDefaults;
        DesktopBackend& desktop;
        TelemetryRecorder& telemetry;
        MainExecutor& mainExecutor;
        Clock& clock;
        ShortcutReplayController& shortcutReplay;
        AppActivationPolicy& activationPolicy;
        HyperKeyServices& hyperKey;
        // The variant the container runs as (an optimized build may run as a development one).
        AppVariant variant;
        // The switching hub, which the container builds on first use.
        std::function<AppSwitchCoordinator&()> switching;
        // How destination folders are found; built by the container on first use.
        std::function<const os::FolderReferences&()> folderReferences;
    };

    explicit AppProfileServices(Environment environment) : environment_(std::move(environment)) {}
    AppProfileServices(const AppProfileServices&) = delete;
    AppProfileServices& operator=(const AppProfileServices&) = delete;

    ProfileRuntimeController& runtime();
    AutomaticProfileSwitchingController& automaticSwitching();
    // Automatic switching stops, if it was ever built.
    void stop();
    // What a profile change does to the running services.
    ProfileSwitchActions switchActions();
    // Makes a profile active; false for an unknown id. See `switchToProfile` of the profile switching.
    bool switchTo(std::string_view profileID);
    // The regression runner's switch to its managed profile and back.
    RegressionRuntime& regressionRuntime();

private:
    Environment environment_;
    std::unique_ptr<ProfileRuntimeController> runtime_;
    std::unique_ptr<AutomaticProfileSwitchingController> automaticSwitching_;
    std::unique_ptr<RegressionRuntime> regressionRuntime_;
};

}  // namespace torvane
