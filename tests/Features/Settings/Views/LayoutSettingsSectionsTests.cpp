// The sections of the Layout page, each built on its own over a settings store: what each writes,
// what it leaves alone, and when it tells its rows to read again.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

#include "Features/Settings/Views/LayoutActionKeyModel.hpp"
#include "Features/Settings/Views/LayoutAnimationSettingsModel.hpp"
#include "Features/Settings/Views/TidyUpRulesModel.hpp"
#include "Features/Settings/Views/WindowResizeSettingsModel.hpp"
#include "Features/Settings/Views/WorkspaceSettingsModel.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::layout_settings_sections_tests {
namespace {

// Makes only the store. Each test builds the sections it needs and passes its own callbacks, so
// calls holds just what those log.
class LayoutSettingsSectionsTest : public testing::SettingsStoreFixture {
protected:
    void SetUp() override { makeStore(); }
    std::vector<std::string> calls;
};

TEST_F(LayoutSettingsSectionsTest, TheActionKeyIsSavedBetweenForgettingTheCycleAndRegisteringTheHotKeys) {
    // Each callback logs the stored state at the moment it runs, as 0 or 1. "clear 0" followed by
    // "register 1" therefore proves that the key was saved between the two.
    LayoutActionKeyModel actionKey(
        *store, [this] { calls.push_back("clear " + std::to_string(store->settings().layoutActionKey.isCustom())); },
        [this] { calls.push_back("register " + std::to_string(store->settings().layoutActionKey.isCustom())); });
    // -1 stands for no custom key, and the same value is refused as input below.
    EXPECT_EQ(actionKey.keyCode(), -1);

    actionKey.setCustomKey(-1, QStringLiteral("K"));
    EXPECT_TRUE(calls.empty()) << "no key, no write";
    EXPECT_FALSE(store->settings().layoutActionKey.isCustom());

    actionKey.setCustomKey(40, QStringLiteral("K"));
    EXPECT_EQ(calls, (std::vector<std::string>{"clear 0", "register 1"}));
    EXPECT_EQ(actionKey.keyCode(), 40);
    EXPECT_EQ(actionKey.label(), "K");
}

TEST_F(LayoutSettingsSectionsTest, MenuPositionsOutsideTheMenusWriteNothing) {
    WindowResizeSettingsModel resize(*store);
    TidyUpRulesModel tidyUp(*store);
    // Both callbacks only log, so a position that slipped through would show up in calls although
    // the store stayed the same.
    WorkspaceSettingsModel workspaces(
        *store, [this](bool) { calls.push_back("enabled"); }, [this](LayoutCreatorFocusBehavior) { calls.push_back("behavior"); });
    const auto before = store->settings();
    clearRecords();
    // The three menus have positions 0 to 2, so -1 and 3 lie just outside and 99 far beyond.
    for (const int position : {-1, 3, 99}) {
        resize.setGridDensity(position);
        resize.setEdgeBehavior(position);
        workspaces.setFocusBehavior(position);
    }
    // There are seven rules, 0 to 6, which makes -1 and 7 the nearest invalid ones.
    for (const int rule : {-1, 7}) tidyUp.setRule(rule, false);
    EXPECT_EQ(store->settings(), before);
    EXPECT_TRUE(settingsChangedSignals().empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(resize.gridDensityOptions().size(), 3);
    EXPECT_EQ(tidyUp.rules().size(), 7);
}

TEST_F(LayoutSettingsSectionsTest, EachSectionFollowsTheStoreAndItsOwnSwitches) {
    LayoutAnimationSettingsModel animation(*store);
    // The focus behaviour callback is left empty on purpose for the last check of this test, while
    // the enabled callback really writes to the store.
    WorkspaceSettingsModel workspaces(*store, [this](bool on) { store->setLayoutCreatorEnabled(on); }, {});
    QSignalSpy animationChanged(&animation, &LayoutAnimationSettingsModel::changed);
    QSignalSpy workspacesChanged(&workspaces, &WorkspaceSettingsModel::changed);

    // Written to the store directly, not through either section, so both signals must come from
    // watching the store.
    store->setLayoutEnabled(false);
    EXPECT_GE(animationChanged.count(), 1);
    EXPECT_GE(workspacesChanged.count(), 1);
    EXPECT_FALSE(animation.isDurationEnabled()) << "the layout features are off";
    EXPECT_FALSE(workspaces.isFocusBehaviorEnabled());
    EXPECT_TRUE(animation.animatesPlacement()) << "the rows still show what is stored";

    // With the layout features back on, only the workspace switch is off. Its own row is disabled
    // and the animation row is not.
    store->setLayoutEnabled(true);
    workspaces.setEnabled(false);
    EXPECT_FALSE(workspaces.isEnabled());
    EXPECT_FALSE(workspaces.isFocusBehaviorEnabled());
    EXPECT_TRUE(animation.isDurationEnabled());
    // Position 1 is a valid choice, so the value stays at 0 only because the callback is empty.
    workspaces.setFocusBehavior(1);
    EXPECT_EQ(workspaces.focusBehavior(), 0) << "without the coordinator's operation nothing is written";
}

TEST_F(LayoutSettingsSectionsTest, TheAnimationStepperStaysOnItsGrid) {
    LayoutAnimationSettingsModel animation(*store);
    // 0.1 s is the lower end of the range, so the step down has nowhere to go.
    animation.setDuration(0.1);
    clearRecords();
    animation.stepDuration(-1);
    EXPECT_TRUE(settingsChangedSignals().empty()) << "nothing below the range";
    // Steps of 50 ms lead from 0.10 over 0.15 and 0.20 to 0.25. The exact comparison would fail if
    // rounding errors added up along the way.
    for (int i = 0; i < 3; ++i) animation.stepDuration(1);
    EXPECT_EQ(animation.duration(), 0.25);
    EXPECT_EQ(animation.durationText(), "250 ms");
}

}  // namespace
}  // namespace torvane::layout_settings_sections_tests
