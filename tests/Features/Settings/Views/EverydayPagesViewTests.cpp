// The General, Shortcuts, Permissions and Advanced pages in the settings window, on their real view
// models over a simulated Hyper key, login item and Accessibility permission; the permission card
// on the manual clock. With TORVANE_VIEW_SHOTS set to a folder, each page is also saved there.

#include <gtest/gtest.h>

#include <string>

#include "Features/Settings/Views/SettingsPagesModel.hpp"
#include "Features/Settings/Views/SettingsViewFixture.hpp"
#include "OS/Simulated/SimulatedLoginItemService.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/Hotkeys/HyperKeyTestSupport.hpp"
#include "Platform/LaunchAtLogin/LaunchAtLoginController.hpp"

namespace torvane {
namespace {

class EverydayPagesViewTest : public torvane::testing::SettingsViewFixture {
protected:
    void SetUp() override {
        SettingsViewFixture::SetUp();
        makeStore();
        hyperController = std::make_unique<CapsLockHyperKeyController>(CapsLockHyperKeyController::Dependencies{
            .hidRemappingClient = hyper.remapping,
            .eventTap = *hyper.tap,
            .hasAccessibilityPermission = [this] { return permission == PermissionStatus::granted; },
            .isPhysicalKeyDown = [](os::KeyCode) { return false; },
            .workspace = hyper.world.desktop.workspace(),
            .context = TaskContext{hyper.world.executor, hyper.world.clock},
            .isRunningForPreviews = false});
        launchAtLogin = std::make_unique<LaunchAtLoginController>(LaunchAtLoginDependency::live(loginItem), processInfo, telemetry, appLogger);
        AccessibilityPermissionDependency access{.status = [this] { return permission; },
                                                 .requestPrompt = [this] { calls.push_back("requestPrompt"); },
                                                 .openSystemSettings = [this] { calls.push_back("openSystemSettings"); }};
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
        });
    }
    void TearDown() override {
        SettingsViewFixture::TearDown();
        pages.reset();
        hyperController->stop();
        hyper.settle();
    }

    QQuickView& open(SettingsSection section) {
        auto& window = loadAt(section);
        view->rootObject()->setProperty("pagesModel", QVariant::fromValue(pages.get()));
        settle();
        return window;
    }
    testing::HyperKeyWorld hyper;
    std::unique_ptr<CapsLockHyperKeyController> hyperController;
    os::SimulatedLoginItemService loginItem;
    std::unique_ptr<LaunchAtLoginController> launchAtLogin;
    PermissionStatus permission = PermissionStatus::deniedOrNotDetermined;
    std::vector<std::string> signals;
    std::unique_ptr<SettingsPagesModel> pages;
};

TEST_F(EverydayPagesViewTest, ThePermissionCardFollowsThePermissionWithinASecondWhileShown) {
    open(SettingsSection::permissions);
    ASSERT_NE(item("permissionsPage"), nullptr);
    auto* status = pages->permissionStatus();
    EXPECT_TRUE(status->isActive());
    EXPECT_EQ(status->title(), "Accessibility: Not Enabled");
    EXPECT_TRUE(item("accessibilityActions")->isVisible());
    EXPECT_TRUE(item("checkAgainButton")->isVisible());
    shoot("settings-permissions-missing");

    permission = PermissionStatus::granted;
    clock.advance(std::chrono::milliseconds(999));
    executor.runUntilIdle();
    EXPECT_FALSE(status->isGranted());
    clock.advance(std::chrono::milliseconds(1));
    executor.runUntilIdle();
    settle();
    EXPECT_EQ(status->title(), "Accessibility: Enabled");
    EXPECT_FALSE(item("accessibilityActions")->isVisible());
    shoot("settings-permissions");

    permission = PermissionStatus::deniedOrNotDetermined;
    clock.advance(std::chrono::seconds(1));
    executor.runUntilIdle();
    EXPECT_FALSE(status->isGranted()) << "a revoked permission shows too";

    status->checkAgain();
    EXPECT_EQ(signals, std::vector<std::string>{"permission.action"});
    router.selection().set(SettingsSection::general);
    settle();
    EXPECT_FALSE(status->isActive()) << "leaving the page stops the reads";
}

TEST_F(EverydayPagesViewTest, TheShortcutsPageMarksItsRowsAndDisablesTheWorkspaceRow) {
    store->setSettingsThroughKeyPath(&AppSettings::isLayoutCreatorEnabled, false);
    failures.set({{ShortcutRegistrationOwner::windowHistoryBack(), "", "", ShortcutRegistrationFailureReason::systemRejected}});
    open(SettingsSection::shortcuts);
    ASSERT_NE(item("shortcutsPage"), nullptr);
    EXPECT_FALSE(item("globalShortcutRecorder3")->isEnabled());
    EXPECT_TRUE(item("globalShortcutRecorder2")->isEnabled());
    EXPECT_TRUE(item("globalShortcutRecorder0")->property("hasRegistrationFailure").toBool());
    shoot("settings-shortcuts");
    pages->shortcuts()->record(3, 13, "W", 0);
    EXPECT_EQ(store->settings().cycleWorkspaceWindowsShortcut, std::nullopt) << "a disabled row records nothing";
    pages->shortcuts()->record(2, 13, "W", 1);
    EXPECT_EQ(store->settings().cycleAppWindowsShortcut, (KeyBinding{13, "W"}));
}

TEST_F(EverydayPagesViewTest, TheGeneralPageWritesItsSettings) {
    open(SettingsSection::general);
    ASSERT_NE(item("generalPage"), nullptr);
    EXPECT_EQ(calls.back(), "refreshTools") << "the page reads the keyboard tools again";
    shoot("settings-general");
    auto* general = pages->general();

    calls.clear();
    clearRecords();
    general->selectHistoryMode(2);
    EXPECT_EQ(store->settings().hyperHistoryNavigationMode, HyperHistoryNavigationMode::singleTap);
    EXPECT_EQ(calls, (std::vector<std::string>{"clearPendingShortcutGroupSelection", "registerHotkeys"}));
    EXPECT_TRUE(settingsChangedSignals().empty()) << "the history picker records no change";

    general->setShowsDockIcon(false);
    EXPECT_FALSE(store->settings().showsDockIcon);
    EXPECT_EQ(calls.back(), "dock off");
    general->selectWindowSwitching(2);
    EXPECT_EQ(store->settings().focusedAppWindowSwitchingMode, FocusedAppWindowSwitchingMode::cycleAllWindows);

    store->setSettingsThroughKeyPath(&AppSettings::usesInternalHyperKey, true);
    general->selectPhysicalKey(1);
    hyper.settle();
    EXPECT_EQ(store->settings().builtInHyperKeySource, BuiltInHyperKeySource::rightCommand);
    EXPECT_EQ(hyperController->status(), CapsLockHyperKeyStatus::permissionRequired);
    EXPECT_EQ(general->hyperPermissionFooter(), "Allow Accessibility so Torvane can turn your selected key into Hyper.");
    settle();
    shoot("settings-general-permission");

    general->setLaunchesAtLogin(true);
    EXPECT_TRUE(general->launchesAtLogin());
}

TEST_F(EverydayPagesViewTest, TheAdvancedPageValidatesOnShowingAndReloadsTheWholeProfile) {
    open(SettingsSection::advanced);
    ASSERT_NE(item("advancedPage"), nullptr);
    auto* advanced = pages->advanced();
    EXPECT_EQ(advanced->validationStatus(), QString("valid")) << "checked as the page comes on screen";
    EXPECT_EQ(advanced->validationMessage(), QString("Settings file is valid."));
    shoot("settings-advanced");
    // A switch in a row without a description sits at the row's right edge, as with one.
    for (const char* name : {"preciseFocusRow", "shortcutReplayRow"}) {
        auto* row = item(name);
        auto* toggle = item((std::string(name) + "Switch").c_str());
        ASSERT_TRUE(row && toggle) << name;
        const double right = toggle->mapToItem(row, QPointF(toggle->width(), 0)).x();
        EXPECT_NEAR(right, row->width() - 12, 1.0) << name;
    }

    writeSettingsFile(R"({"hasCompletedOnboarding": true, "usesPreciseWindowFocus": false})");
    calls.clear();
    click(item("reloadSettingsFile"));
    EXPECT_FALSE(store->settings().usesPreciseWindowFocus);
    EXPECT_EQ(calls, (std::vector<std::string>{"resetTransientState", "applyActiveProfile"}));
    EXPECT_EQ(advanced->validationMessage(), QString("Settings file is valid."));
    writeSettingsFile("{ not json");
    click(item("validateSettingsFile"));
    EXPECT_EQ(advanced->validationStatus(), QString("invalid"));
}

}  // namespace
}  // namespace torvane
