/*
 * Checks what the Hyper key's setup controls say and what they change. The functions that produce
 * descriptions and notes are called on the class itself with plain settings or a status, so they
 * need no fixture. The fixture test drives a real controls object wired to a settings store, a
 * Caps Lock controller and the simulated world's tap. A choice made there is then looked for in
 * the saved settings, the controller's status or source, the tap's modifiers and the list of
 * recorded callbacks.
 */
#include "Platform/Hotkeys/HyperKeySetupControls.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "HyperKeyTestSupport.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::hyper_key_setup_controls_tests {
namespace {

struct SecondLayerCase {
    // Becomes the suffix of the generated test name, so it must be unique among the cases and hold
    // only characters that GoogleTest accepts in a name.
    const char* name;
    bool usesInternal;
    bool shift;
    bool layerOn;
    const char* description;
    // Kept apart from the text because the two Shift cases expect the same description, yet only
    // the one with the layer switched on expects a warning.
    bool isWarning;
};

class SecondLayerDescriptionTest : public ::testing::TestWithParam<SecondLayerCase> {};

// The ExternalApp case also has Shift and the layer on, but expects the ownership text and no
// warning. Ownership therefore has to be decided before Shift is looked at.
TEST_P(SecondLayerDescriptionTest, FollowsTheHyperKeyAndShift) {
    const auto& c = GetParam();
    AppSettings settings;
    settings.usesInternalHyperKey = c.usesInternal;
    settings.appShortcutModifiers.shift = c.shift;
    settings.isSecondHyperLayerEnabled = c.layerOn;
    EXPECT_EQ(HyperKeySetupControls::secondLayerDescription(settings), c.description);
    EXPECT_EQ(HyperKeySetupControls::secondLayerDescriptionIsWarning(settings), c.isWarning);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondLayerDescriptionTest,
    ::testing::Values(
        SecondLayerCase{"ExternalApp", false, true, true, "Requires Torvane to own the Hyper key. Saved second-layer shortcuts stay assigned.", false},
        SecondLayerCase{"ShiftIncludedAndOn", true, true, true,
                        "Unavailable while app shortcuts include Shift. Saved second-layer shortcuts stay assigned.", true},
        SecondLayerCase{"ShiftIncludedAndOff", true, true, false,
                        "Unavailable while app shortcuts include Shift. Saved second-layer shortcuts stay assigned.", false},
        SecondLayerCase{"Available", true, false, true,
                        "Hold Left Shift with Hyper for a second set of shortcuts. The default Layout action moves to Right Shift.", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty argument selects the default naming, which writes the chords as symbols, while
// desktopNames spells out the same modifiers as words.
TEST(HyperKeySetupControlsRules, TheIncludeShiftRowNamesTheChordsAsTheDesktopDoes) {
    EXPECT_EQ(HyperKeySetupControls::includeShiftDescription({}), "Turn this on when your Hyper key sends ⌘⌃⌥⇧ instead of ⌘⌃⌥.");
    EXPECT_EQ(HyperKeySetupControls::includeShiftDescription({ShortcutNamingStyle::desktopNames}),
              "Turn this on when your Hyper key sends Ctrl+Alt+Super+Shift instead of Ctrl+Alt+Super.");
}

// No note is nullopt rather than an empty string. A conflicting remap passes on the status's own
// detail text, so the wording is not repeated here.
TEST(HyperKeySetupControlsRules, OnlyStatusesThatNeedTheUserGetANote) {
    EXPECT_EQ(HyperKeySetupControls::physicalKeyNote(CapsLockHyperKeyStatus::permissionRequired), std::nullopt);
    EXPECT_EQ(HyperKeySetupControls::physicalKeyNote(CapsLockHyperKeyStatus::active), std::nullopt);
    EXPECT_EQ(HyperKeySetupControls::physicalKeyNote(CapsLockHyperKeyStatus::conflictingRemap),
              detailText(CapsLockHyperKeyStatus::conflictingRemap));
}

// Members are destroyed in reverse order, so the controls go before the controller, and the
// controller before the world whose parts it was built from.
class HyperKeySetupControlsTest : public testing::SettingsStoreFixture {
protected:
    void SetUp() override {
        // Has to come first, because the controls' dependencies dereference the store.
        makeStore();
        controller = std::make_unique<CapsLockHyperKeyController>(CapsLockHyperKeyController::Dependencies{
            .hidRemappingClient = world.remapping,
            .eventTap = *world.tap,
            .hasAccessibilityPermission = [] { return true; },
            .isPhysicalKeyDown = [](os::KeyCode) { return false; },
            .workspace = world.world.desktop.workspace(),
            .context = TaskContext{world.world.executor, world.world.clock},
            .isRunningForPreviews = false});
        // Modifiers go straight to the simulated tap, while the other two callbacks only log a
        // word, which lets a test check both that they ran and in which order.
        controls = std::make_unique<HyperKeySetupControls>(HyperKeySetupControls::Dependencies{
            .store = *store,
            .controller = *controller,
            .setTapModifiers = [this](const ShortcutModifierSet& modifiers) { world.tap->setModifiers(modifiers); },
            .clearPendingShortcutGroupSelection = [this] { calls.push_back("clear"); },
            .registerHotkeys = [this] { calls.push_back("register"); }});
    }
    // Stops the controller while its world still exists, then drains whatever work is queued
    // before the members are destroyed.
    void TearDown() override {
        controller->stop();
        world.settle();
    }

    testing::HyperKeyWorld world;
    std::unique_ptr<CapsLockHyperKeyController> controller;
    std::unique_ptr<HyperKeySetupControls> controls;
    std::vector<std::string> calls;
};

TEST_F(HyperKeySetupControlsTest, AuthorityAndShiftAreSavedReportedRegisteredAndApplied) {
    controls->selectAuthority(HyperKeyAuthority::torvane);
    // Runs the queued work first, so the status read below is the settled one.
    world.settle();
    EXPECT_TRUE(store->settings().usesInternalHyperKey);
    EXPECT_EQ(controller->status(), CapsLockHyperKeyStatus::active);
    // A pending group selection is dropped before the hotkeys are registered again.
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "register"}));

    // Starts from Option alone to show that the switch writes a whole set. Turning Shift on gives
    // Command, Control, Option and Shift, not just Option and Shift.
    store->setSettingsThroughKeyPath(&AppSettings::appShortcutModifiers, ShortcutModifierSet{.option = true});
    controls->setAppShortcutsIncludeShift(true);
    EXPECT_EQ(store->settings().appShortcutModifiers,
              (ShortcutModifierSet{.command = true, .control = true, .option = true, .shift = true}));
    controls->setAppShortcutsIncludeShift(false);
    EXPECT_EQ(store->settings().appShortcutModifiers, (ShortcutModifierSet{.command = true, .control = true, .option = true}));
    // The tap has to follow the saved set, or it would send a chord that the registered shortcuts
    // do not use.
    EXPECT_EQ(world.tap->modifiers(), (ShortcutModifierSet{.command = true, .control = true, .option = true}));

    controls->selectAuthority(HyperKeyAuthority::externalApp);
    world.settle();
    EXPECT_EQ(controller->status(), CapsLockHyperKeyStatus::disabled);
    const auto changes = settingsChangedSignals();
    ASSERT_FALSE(changes.empty());
    // Only the newest signal is compared, since the earlier steps changed settings too.
    EXPECT_EQ(changes.back().first, "usesInternalHyperKey");

    // Empties the log so that the next comparison sees only the callbacks of the second-layer
    // switch.
    calls.clear();
    controls->setSecondLayerEnabled(true);
    EXPECT_TRUE(store->settings().isSecondHyperLayerEnabled);
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "register"}));
    calls.clear();
    controls->selectPhysicalKey(BuiltInHyperKeySource::rightCommand);
    EXPECT_TRUE(calls.empty()) << "the physical key registers nothing";
    EXPECT_EQ(controller->source(), BuiltInHyperKeySource::rightCommand);
}

}  // namespace
}  // namespace torvane::hyper_key_setup_controls_tests
