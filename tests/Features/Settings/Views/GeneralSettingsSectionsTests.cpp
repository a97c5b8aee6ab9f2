// The Hyper key rows and the start-up and presence rows of the General page, each built on its own
// over a settings store, a simulated Hyper key and a simulated login item.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <string>
#include <vector>

#include "Features/Settings/Views/HyperKeySettingsModel.hpp"
#include "Features/Settings/Views/PresenceSettingsModel.hpp"
#include "OS/Simulated/SimulatedLoginItemService.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/Hotkeys/HyperKeyTestSupport.hpp"
#include "Platform/LaunchAtLogin/LaunchAtLoginController.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::general_settings_sections_tests {
namespace {

// Each test builds one settings model over the same store, Hyper key world and login item. The
// controller gets a predicate that holds in every test, and calls logs the callbacks in the order
// they run.
class GeneralSettingsSectionsTest : public testing::SettingsStoreFixture {
protected:
    void SetUp() override {
        makeStore();
        controller = world.makeController([] { return true; });
    }
    void TearDown() override {
        // Stopped before settling, so that work the stop leaves pending runs while the world and
        // the store still exist.
        controller->stop();
        world.settle();
    }

    // Dereferences the store and the controller, so it works only after SetUp has made both. The
    // callbacks capture the fixture, and only the clear and register ones leave a trace in calls.
    HyperKeySetupControls::Dependencies hyperKeyDependencies() {
        return {.store = *store,
                .controller = *controller,
                .setTapModifiers = [this](const ShortcutModifierSet& modifiers) { world.tap->setModifiers(modifiers); },
                .clearPendingShortcutGroupSelection = [this] { calls.push_back("clear"); },
                .registerHotkeys = [this] { calls.push_back("register"); }};
    }

    testing::HyperKeyWorld world;
    // Declared after the world it was made from, so it is destroyed first.
    std::unique_ptr<CapsLockHyperKeyController> controller;
    os::SimulatedLoginItemService loginItem;
    std::vector<std::string> calls;
};

TEST_F(GeneralSettingsSectionsTest, TheHyperKeyRowsWriteThroughTheSetupControlsAndIgnoreUnknownPositions) {
    HyperKeySettingsModel hyperKey(hyperKeyDependencies(), ShortcutNaming{ShortcutNamingStyle::desktopNames});
    EXPECT_EQ(hyperKey.appShortcutsIncludeShiftDescription(),
              "Turn this on when your Hyper key sends Ctrl+Alt+Super+Shift instead of Ctrl+Alt+Super.");
    // Both menus take positions 0 and 1, so -1 and 2 fall just outside. Comparing the whole
    // settings value also catches a stray write to some unrelated setting.
    const auto before = store->settings();
    hyperKey.selectAuthority(-1);
    hyperKey.selectAuthority(2);
    hyperKey.selectPhysicalKey(2);
    EXPECT_EQ(store->settings(), before);
    EXPECT_TRUE(calls.empty());

    QSignalSpy changed(&hyperKey, &HyperKeySettingsModel::changed);
    hyperKey.selectAuthority(0);
    // The status is read only after the simulated world has run its pending work.
    world.settle();
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(hyperKey.usesInternalHyperKey());
    EXPECT_EQ(hyperKey.authority(), 0);
    // The exact list proves the order as well as the count: the pending selection is cleared once,
    // then the hotkeys are registered once.
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "register"}));
    EXPECT_EQ(controller->status(), CapsLockHyperKeyStatus::active);
    EXPECT_EQ(hyperKey.physicalKeyNote(), "") << "an active key needs no note";

    hyperKey.selectPhysicalKey(1);
    world.settle();
    EXPECT_EQ(store->settings().builtInHyperKeySource, BuiltInHyperKeySource::rightCommand);
    EXPECT_EQ(hyperKey.physicalKey(), 1);
}

TEST_F(GeneralSettingsSectionsTest, ThePresenceRowsFollowTheLoginItemAndApplyTheTaskbarIcon) {
    LaunchAtLoginController launchAtLogin(LaunchAtLoginDependency::live(loginItem), processInfo, telemetry, appLogger);
    std::vector<bool> applied;
    // The callback holds a reference to the applied list, which is declared earlier and so
    // outlives the model.
    PresenceSettingsModel presence(*store, launchAtLogin, [&applied](bool shows) { applied.push_back(shows); });
    QSignalSpy changed(&presence, &PresenceSettingsModel::changed);

    presence.setShowsDockIcon(false);
    EXPECT_FALSE(store->settings().showsDockIcon);
    EXPECT_FALSE(presence.showsDockIcon());
    EXPECT_EQ(applied, std::vector<bool>{false}) << "applied once it is stored";

    // Drops the signals of the icon change, so the count below belongs to the login switch alone.
    changed.clear();
    loginItem.setRequiresApproval(true);
    presence.setLaunchesAtLogin(true);
    EXPECT_GE(changed.count(), 1) << "the switch reads the status again even when it did not change";
    EXPECT_FALSE(presence.launchesAtLogin()) << "waiting for approval is not on";
    EXPECT_EQ(presence.launchAtLoginApprovalText(), "Launch at login needs approval in your desktop's settings.");

    // With approval no longer required the same request succeeds, and the approval text goes back
    // to empty.
    loginItem.setRequiresApproval(false);
    presence.setLaunchesAtLogin(true);
    EXPECT_TRUE(presence.launchesAtLogin());
    EXPECT_EQ(presence.launchAtLoginApprovalText(), "");
}

}  // namespace
}  // namespace torvane::general_settings_sections_tests
