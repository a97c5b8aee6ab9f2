/*
 * Pins down the settings built for a regression run: the fixture shortcuts, the baseline, and what
 * each kind of override does to it. The tests fill in overrides, pass them with a folder reference
 * object to makeSettings(), flatten the result with default global settings, and compare fields;
 * no store or runtime takes part. Expected ids are mostly written out in full, because they are
 * derived from positions and a change in the numbering should show up here.
 */
#include "Features/Regression/RegressionSettingsConfiguration.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/Regression/RegressionTestFolderReferences.hpp"
#include "Settings/AppSettings.hpp"

namespace torvane::regression_settings_configuration_tests {
namespace {

// The global half is the same default each time, so results differ only through the profile
// settings passed in.
AppSettings effective(const ProfileSettings& settings) { return AppSettings(settings, AppGlobalSettings{}); }

// at() throws for a name missing from the table, so a mistyped key fails the test and cannot turn
// into some other key code.
KeyBinding tableKey(const std::string& name) { return KeyBinding{KeyBinding::keyCodesByName().at(name), name}; }

TEST(RegressionSettingsConfigurationTest, TheFixtureBindingsAreTheFourPinnedFixtureShortcuts) {
    const auto& bindings = RegressionSettingsConfiguration::fixtureBindings();
    ASSERT_EQ(bindings.size(), 4u);
    const std::vector<std::string> ids{"00000000-0000-4000-8000-0000000000A1", "00000000-0000-4000-8000-0000000000A2",
                                       "00000000-0000-4000-8000-0000000000A3", "00000000-0000-4000-8000-0000000000A4"};
    const std::vector<std::string> keys{"S", "G", "M", "C"};
    // One index runs through the app enumeration, the ids, the keys and the bindings, so they must
    // all keep the same order. Index 2 is Mail: id ending in A3, key M, display order 2.
    for (std::size_t index = 0; index < bindings.size(); ++index) {
        const auto identity = EnumCases<FixtureIPCAppIdentity>::all[index];
        SCOPED_TRACE(std::string(rawValue(identity)));
        // The parse result is dereferenced without a check, so the literals above have to be
        // well-formed.
        EXPECT_EQ(bindings[index].id, *Uuid::parse(ids[index]));
        EXPECT_EQ(bindings[index].app.bundleIdentifier, "dev.brandvik.Torvane.fixture." + std::string(rawValue(identity)));
        EXPECT_EQ(bindings[index].app.fallbackName, fixtureAppName(identity));
        EXPECT_FALSE(bindings[index].app.bundleURL);
        EXPECT_EQ(bindings[index].keyBinding, tableKey(keys[index]));
        // Guards against a fixture shortcut on a key that the app does not accept.
        EXPECT_TRUE(KeyBinding::isSupportedKeyCode(bindings[index].keyBinding.keyCode));
        EXPECT_EQ(bindings[index].shortcutLayer, HyperShortcutLayer::base);
        EXPECT_TRUE(bindings[index].isPinned);
        EXPECT_EQ(bindings[index].displayOrder, static_cast<std::int64_t>(index));
        // Only Blank Safari cycles through its minimized windows.
        EXPECT_EQ(bindings[index].minimizedWindowPolicy, index == 0 ? MinimizedWindowPolicy::includeWhenCycling
                                                                    : MinimizedWindowPolicy::ignoreWhenCycling);
    }
}

TEST(RegressionSettingsConfigurationTest, NoOverridesGiveTheBaseline) {
    const testing::RegressionTestFolderReferences references;
    const auto settings = RegressionSettingsConfiguration::makeSettings(RegressionSettingsOverrides::none(), references);
    // Equality alone would still hold if the baseline itself changed, so the checks that follow
    // pin its actual values.
    EXPECT_EQ(settings, RegressionSettingsConfiguration::makeBaselineSettings());
    const AppSettings flat = effective(settings);
    EXPECT_EQ(flat.bindings, RegressionSettingsConfiguration::fixtureBindings());
    EXPECT_TRUE(flat.shortcutGroups.empty());
    EXPECT_TRUE(flat.destinationBindings.empty());
    EXPECT_FALSE(flat.cycleAppWindowsShortcut);
    EXPECT_FALSE(flat.cycleWorkspaceWindowsShortcut);
    EXPECT_FALSE(flat.windowHistoryBackShortcut);
    EXPECT_FALSE(flat.windowHistoryForwardShortcut);
    EXPECT_EQ(flat.focusedAppWindowSwitchingMode, FocusedAppWindowSwitchingMode::cycleAllWindows);
    EXPECT_EQ(flat.windowLayoutGap, WindowLayoutGap::none);
    EXPECT_FALSE(flat.usesInternalHyperKey);
    EXPECT_FALSE(flat.isSecondHyperLayerEnabled);
    EXPECT_TRUE(flat.isLayoutEnabled);
    EXPECT_FALSE(flat.animatesQuickLayoutPlacement);
    EXPECT_FALSE(flat.showsFocusedWindowFlash);
    EXPECT_TRUE(flat.isShortcutReplayEnabled);
    EXPECT_EQ(flat.appShortcutModifiers,
              (ShortcutModifierSet{.command = true, .control = true, .option = true, .shift = false}));
    // Everything else keeps its default.
    EXPECT_EQ(flat.layoutActionKey, AppSettings::defaults().layoutActionKey);
    EXPECT_EQ(flat.windowResizeEdgeBehavior, AppSettings::defaults().windowResizeEdgeBehavior);
}

// Sets many single-value overrides in one go and checks that each arrives in its own field, so two
// swapped assignments would show.
TEST(RegressionSettingsConfigurationTest, ScalarOverridesReplaceTheirFields) {
    RegressionSettingsOverrides overrides;
    overrides.directShortcutWindowSelectionMode = DirectShortcutWindowSelectionMode::lastFocused;
    overrides.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::disabled;
    overrides.temporaryShortcutTargetMode = TemporaryShortcutTargetMode::focusedWindow;
    overrides.cycleAppWindowsShortcut = tableKey("A");
    overrides.cycleWorkspaceWindowsShortcut = tableKey("W");
    overrides.layoutActionKey = tableKey("L");
    // The baseline has layouts enabled, so this also shows that an override of `false` counts as
    // set and is not taken for a missing one.
    overrides.isLayoutEnabled = false;
    overrides.usesInternalHyperKey = true;
    overrides.isSecondHyperLayerEnabled = true;
    overrides.usesVimNavigationKeys = true;
    overrides.layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::assignNewlyFocusedWindows;
    overrides.windowResizeEdgeBehavior = WindowResizeEdgeBehavior::adaptive;
    const testing::RegressionTestFolderReferences references;
    const AppSettings flat = effective(RegressionSettingsConfiguration::makeSettings(overrides, references));
    const AppSettings defaults = AppSettings::defaults();
    EXPECT_EQ(flat.directShortcutWindowSelectionMode, DirectShortcutWindowSelectionMode::lastFocused);
    EXPECT_EQ(flat.focusedAppWindowSwitchingMode, FocusedAppWindowSwitchingMode::disabled);
    EXPECT_EQ(flat.temporaryShortcutTargetMode, TemporaryShortcutTargetMode::focusedWindow);
    ASSERT_TRUE(flat.cycleAppWindowsShortcut);
    EXPECT_EQ(*flat.cycleAppWindowsShortcut, tableKey("A"));
    // Only the key was overridden, so the layer belonging to it keeps its default.
    EXPECT_EQ(flat.cycleAppWindowsShortcutLayer, defaults.cycleAppWindowsShortcutLayer);
    EXPECT_EQ(flat.cycleWorkspaceWindowsShortcut, tableKey("W"));
    // The override holds a plain key, while the setting holds a selection, so the key arrives
    // wrapped as a custom one.
    EXPECT_EQ(flat.layoutActionKey, LayoutActionKeySelection::custom(tableKey("L")));
    EXPECT_FALSE(flat.isLayoutEnabled);
    EXPECT_TRUE(flat.usesInternalHyperKey);
    EXPECT_TRUE(flat.isSecondHyperLayerEnabled);
    EXPECT_TRUE(flat.usesVimNavigationKeys);
    EXPECT_EQ(flat.layoutCreatorFocusBehavior, LayoutCreatorFocusBehavior::assignNewlyFocusedWindows);
    EXPECT_EQ(flat.windowResizeEdgeBehavior, WindowResizeEdgeBehavior::adaptive);
    // Single-value overrides leave the four app shortcuts as they were.
    EXPECT_EQ(flat.bindings, RegressionSettingsConfiguration::fixtureBindings());
}

TEST(RegressionSettingsConfigurationTest, ShortcutGroupsAreNumberedAndOpenTheirFirstMember) {
    RegressionSettingsOverrides overrides;
    // One group with members and one without, because the action for an empty group depends on
    // there being a first member.
    overrides.shortcutGroups = {
        {.name = "Talk", .keyBinding = tableKey("T"),
         .members = {FixtureIPCAppIdentity::messages, FixtureIPCAppIdentity::mail}},
        {.name = "Empty", .keyBinding = tableKey("E"), .members = {}},
    };
    const testing::RegressionTestFolderReferences references;
    const AppSettings flat = effective(RegressionSettingsConfiguration::makeSettings(overrides, references));
    ASSERT_EQ(flat.shortcutGroups.size(), 2u);
    const auto& talk = flat.shortcutGroups[0];
    // The number at the end of the id is the position plus one, while the display order is the
    // position itself: `Talk` gets 1 and 0, `Empty` gets 2 and 1. The fourth part, 8001, keeps
    // group ids apart from the fixture bindings (8000) and the destinations (8002).
    EXPECT_EQ(talk.id, *Uuid::parse("00000000-0000-4000-8001-000000000001"));
    EXPECT_EQ(talk.name, "Talk");
    EXPECT_EQ(talk.keyBinding, tableKey("T"));
    EXPECT_EQ(talk.shortcutLayer, HyperShortcutLayer::base);
    EXPECT_EQ(talk.cycleMode, AppShortcutGroupCycleMode::runningApps);
    EXPECT_EQ(talk.members,
              (std::vector<AppIdentity>{RegressionSettingsConfiguration::fixtureAppIdentity(FixtureIPCAppIdentity::messages),
                                        RegressionSettingsConfiguration::fixtureAppIdentity(FixtureIPCAppIdentity::mail)}));
    // Messages is listed before Mail, so it is the app to open; swapping the members would change
    // this action.
    EXPECT_EQ(talk.whenNoAppsAreOpen,
              AppShortcutGroupEmptyAction::open(
                  RegressionSettingsConfiguration::fixtureAppIdentity(FixtureIPCAppIdentity::messages)));
    EXPECT_EQ(talk.displayOrder, 0);
    EXPECT_EQ(flat.shortcutGroups[1].id, *Uuid::parse("00000000-0000-4000-8001-000000000002"));
    // With no first member there is nothing to open, so the action is to do nothing.
    EXPECT_TRUE(flat.shortcutGroups[1].whenNoAppsAreOpen.isDoNothing());
    EXPECT_EQ(flat.shortcutGroups[1].displayOrder, 1);
}

// A folder that cannot be referenced loses its shortcut, but the others keep the ids of their
// positions and the destination map names all three.
TEST(RegressionSettingsConfigurationTest, AnUnreadableDestinationFolderDropsOnlyItsOwnShortcut) {
    RegressionSettingsOverrides overrides;
    // The folder in the middle is the one that fails, so a numbering that closed the gap would
    // show in the third entry. That entry's URL also has a `.` segment and a trailing slash, to be
    // removed on the way.
    overrides.destinationShortcuts = {
        {.application = FixtureIPCAppIdentity::safari, .name = "One", .folderURL = "file:///srv/one", .keyBinding = tableKey("1")},
        {.application = FixtureIPCAppIdentity::mail, .name = "Two", .folderURL = "file:///srv/two", .keyBinding = tableKey("2")},
        {.application = FixtureIPCAppIdentity::calendar, .name = "Three", .folderURL = "file:///srv/./three/",
         .keyBinding = tableKey("3")},
    };
    testing::RegressionTestFolderReferences references;
    references.unreadable = {"/srv/two"};
    const AppSettings flat = effective(RegressionSettingsConfiguration::makeSettings(overrides, references));
    ASSERT_EQ(flat.destinationBindings.size(), 2u);
    EXPECT_EQ(flat.destinationBindings[0].id, *Uuid::parse("00000000-0000-4000-8002-000000000001"));
    EXPECT_EQ(flat.destinationBindings[0].customDisplayName, "One");
    EXPECT_EQ(flat.destinationBindings[0].keyBinding, tableKey("1"));
    EXPECT_EQ(flat.destinationBindings[0].shortcutLayer, HyperShortcutLayer::base);
    // Index 1 in the result but number 3 in the id: the number comes from the position in the
    // overrides, counted before the unreadable folder is dropped.
    EXPECT_EQ(flat.destinationBindings[1].id, *Uuid::parse("00000000-0000-4000-8002-000000000003"));
    // The path is normalized: `/srv/./three/` becomes `/srv/three`.
    EXPECT_EQ(flat.destinationBindings[1].folder.lastKnownURL.path(), "/srv/three");
    // The test references store the path's own bytes as bookmark data, so this shows that the
    // reference was made from the normalized path.
    EXPECT_EQ(std::string(flat.destinationBindings[1].folder.bookmarkData.begin(),
                          flat.destinationBindings[1].folder.bookmarkData.end()),
              "/srv/three");

    // Built from the overrides without the folder references, so an unreadable folder cannot
    // shorten the map. It may hold ids that have no shortcut in the settings.
    const auto applications = RegressionSettingsConfiguration::destinationApplications(overrides);
    EXPECT_EQ(applications.size(), 3u);
    // Positions count from 0 here, so 1 is the second entry, `Two`, the very one whose shortcut
    // was dropped.
    EXPECT_EQ(applications.at(RegressionSettingsConfiguration::destinationBindingID(1)),
              RegressionSettingsConfiguration::fixtureAppIdentity(FixtureIPCAppIdentity::mail));
}

// A later entry for the same app changes the same binding again, field by field.
TEST(RegressionSettingsConfigurationTest, ApplicationOverridesChangeTheFixtureBindingFieldByField) {
    RegressionSettingsOverrides overrides;
    // Both entries name Mail and overlap only in the key. The first also sets the window policy,
    // the second the layer, and each leaves the other's field empty.
    overrides.applications = {
        {.application = FixtureIPCAppIdentity::mail,
         .minimizedWindowPolicy = MinimizedWindowPolicy::includeWhenCycling,
         .keyBinding = tableKey("K"),
         .shortcutLayer = std::nullopt},
        {.application = FixtureIPCAppIdentity::mail,
         .minimizedWindowPolicy = std::nullopt,
         .keyBinding = tableKey("J"),
         .shortcutLayer = HyperShortcutLayer::second},
    };
    const testing::RegressionTestFolderReferences references;
    const AppSettings flat = effective(RegressionSettingsConfiguration::makeSettings(overrides, references));
    const auto& bindings = RegressionSettingsConfiguration::fixtureBindings();
    ASSERT_EQ(flat.bindings.size(), 4u);
    // Set by the first entry and kept, because an empty field in a later entry does not reset it.
    EXPECT_EQ(flat.bindings[2].minimizedWindowPolicy, MinimizedWindowPolicy::includeWhenCycling);
    // Both entries set a key and the later one wins: M becomes K, then J.
    EXPECT_EQ(flat.bindings[2].keyBinding, tableKey("J"));
    EXPECT_EQ(flat.bindings[2].shortcutLayer, HyperShortcutLayer::second);
    // Overrides do not touch the id, so the binding can still be recognized as the same shortcut.
    EXPECT_EQ(flat.bindings[2].id, bindings[2].id);
    // The other three apps have no entry and must equal their fixture bindings in full.
    EXPECT_EQ(flat.bindings[0], bindings[0]);
    EXPECT_EQ(flat.bindings[1], bindings[1]);
    EXPECT_EQ(flat.bindings[3], bindings[3]);
}

}  // namespace
}  // namespace torvane::regression_settings_configuration_tests
