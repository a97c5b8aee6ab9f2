/*
 * Builds the settings pages on simulated parts and gives view tests the means to steer and observe
 * them. SetUp makes the store, then the controllers, then the pages model that is built on them,
 * and open() loads the window at one section and hands it that model. Tests steer through fields
 * such as `permission`, `failures` and `exportFailure`, which the callbacks read at the time of
 * the call, and then look at `calls`, `signals` and `exportLookbacks`.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Features/Settings/Views/SettingsPagesModel.hpp"
#include "Features/Settings/Views/SettingsViewFixture.hpp"
#include "OS/Simulated/SimulatedLoginItemService.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/Hotkeys/HyperKeyTestSupport.hpp"
#include "Platform/LaunchAtLogin/LaunchAtLoginController.hpp"

namespace torvane::testing {

// The settings window with the General, Shortcuts, Permissions and Advanced pages on their real
// view models over a simulated Hyper key, login item and Accessibility permission; the
// coordinator's operations and the pages' actions are recorded in `calls`.
class EverydayPagesFixture : public SettingsViewFixture {
protected:
    // The order matters: the store and both controllers are dereferenced while the model's
    // dependencies are filled in, so they must exist by then.
    void SetUp() override {
        SettingsViewFixture::SetUp();
        makeStore();
        // Reads the field on each call, so a test can grant or revoke the permission after SetUp.
        hyperController = hyper.makeController([this] { return permission == PermissionStatus::granted; });
        launchAtLogin = std::make_unique<LaunchAtLoginController>(LaunchAtLoginDependency::live(loginItem), processInfo, telemetry, appLogger);
        AccessibilityPermissionDependency access{.status = [this] { return permission; },
                                                 .requestPrompt = [this] { calls.push_back("requestPrompt"); },
                                                 .openSystemSettings = [this] { calls.push_back("openSystemSettings"); }};
        // The Shortcuts, General and Advanced pages get these same callbacks, so an entry in
        // `calls` tells what was asked for but not which page asked.
        const AppShortcutRecorderControl::CoordinatorActions coordinator{
            .clearPendingShortcutGroupSelection = [this] { calls.push_back("clearPendingShortcutGroupSelection"); },
            .registerHotkeys = [this] { calls.push_back("registerHotkeys"); }};
        pages = std::make_unique<SettingsPagesModel>(SettingsPagesModel::Dependencies{
            .store = *store,
            .permission = {.permission = access, .clock = clock, .recordSignal = [this](TelemetrySignal s) { signals.push_back(s.name); }},
            .shortcuts = {.store = *store, .coordinator = coordinator, .registrationFailures = [this] { return failures.value(); },
                          .observeRegistrationFailures = {}},
            .general = {.hyperKey = {.store = *store, .controller = *hyperController,
                                     .setTapModifiers = [this](const ShortcutModifierSet& m) { hyper.tap->setModifiers(m); },
                                     .clearPendingShortcutGroupSelection = coordinator.clearPendingShortcutGroupSelection,
                                     .registerHotkeys = coordinator.registerHotkeys},
                        .launchAtLogin = *launchAtLogin, .permission = access,
                        .applyDockIconVisibility = [this](bool shows) { calls.push_back(shows ? "dock on" : "dock off"); },
                        .refreshExternalShortcutTools = [this] { calls.push_back("refreshTools"); }, .recordSignal = {}},
            .advanced = {.store = *store, .clearPendingShortcutGroupSelection = coordinator.clearPendingShortcutGroupSelection,
                         .profileSwitch = {.resetTransientState = [this] { calls.push_back("resetTransientState"); },
                                           .applyActiveProfile = [this] { calls.push_back("applyActiveProfile"); }},
                         .isReplayPlaying = [] { return false; }, .stopReplay = {}, .revealFile = {}},
            .diagnosticLogs = {.exportLog =
                                   [this](double lookbackSeconds) {
                                       // Noted before the possible throw, so failed exports count
                                       // too. One failed and two readable exports in each of two
                                       // appearances leave six entries.
                                       exportLookbacks.push_back(lookbackSeconds);
                                       if (exportFailure) throw LogStoreError(*exportFailure);
                                       return exportText;
                                   },
                               .logger = appLogger},
        });
    }
    // The model goes before the controller it was built on is stopped, so no page is left working
    // with a stopped one.
    void TearDown() override {
        SettingsViewFixture::TearDown();
        pages.reset();
        hyperController->stop();
        hyper.settle();
    }

    QQuickView& open(SettingsSection section, int height = 620) {
        auto& window = loadAt(section, height);
        // The root object exists only after loading, so the model is set now and the page settles
        // with it before a test looks up items. QML gets a bare pointer; `pages` keeps the
        // ownership.
        view->rootObject()->setProperty("pagesModel", QVariant::fromValue(pages.get()));
        settle();
        return window;
    }
    // Members are destroyed in reverse order, so hyperController goes before the simulated key it
    // was made from, and launchAtLogin before loginItem. Keep each simulated part above its
    // controller.
    testing::HyperKeyWorld hyper;
    std::unique_ptr<CapsLockHyperKeyController> hyperController;
    os::SimulatedLoginItemService loginItem;
    std::unique_ptr<LaunchAtLoginController> launchAtLogin;
    PermissionStatus permission = PermissionStatus::deniedOrNotDetermined;
    std::vector<std::string> signals;
    std::unique_ptr<SettingsPagesModel> pages;
    // What the diagnostic log export gives, or why it cannot.
    std::string exportText = "Torvane diagnostics\n";
    // While this is set, each export throws an error with this text; resetting it makes exports
    // return exportText again.
    std::optional<std::string> exportFailure;
    std::vector<double> exportLookbacks;
};

}  // namespace torvane::testing
