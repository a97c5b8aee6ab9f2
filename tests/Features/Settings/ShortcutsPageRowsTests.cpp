/*
 * Checks how settings, conflicts and registration failures turn into the rows of global shortcuts,
 * and how a change to one row reaches the settings store. The row tests pass plain values to
 * globalShortcutRows and need no store. The change test runs changeGlobalShortcut on the fixture's
 * store, with callbacks that log their order. Rows are found by position, so reordering them
 * breaks these tests.
 */
#include "Features/Settings/ShortcutsPageRows.hpp"

#include <gtest/gtest.h>

#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::shortcuts_page_rows_tests {
namespace {

TEST(ShortcutsPageRows, MarksComeFromTheirOwnFlagsAndOwnersOnly) {
    AppSettings settings;
    ShortcutConflict conflict;
    // The conflict belongs to row 2 and the failure to row 0, so a conflict mark spilling onto
    // rows 0, 1 or 3 fails one of the checks below.
    conflict.includesCycleAppWindowsShortcut = true;
    const std::vector<ShortcutRegistrationFailure> failures{
        {ShortcutRegistrationOwner::windowHistoryBack(), "", "", ShortcutRegistrationFailureReason::systemRejected}};
    const auto rows = globalShortcutRows(settings, {conflict}, failures);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].hasRegistrationFailure);
    EXPECT_FALSE(rows[0].isConflicting);
    EXPECT_FALSE(rows[1].isConflicting || rows[1].hasRegistrationFailure);
    EXPECT_TRUE(rows[2].isConflicting);
    EXPECT_FALSE(rows[3].isConflicting);
    EXPECT_EQ(rows[0].title, "Back");
    EXPECT_EQ(rows[2].accessibilityName, "Cycle app windows shortcut");
}

// One setting of the two switches with the expected state of the row. The name ends up in the
// test's own name, so it must be unique and hold just letters, digits or underscores.
struct AvailabilityCase {
    const char* name;
    bool layout;
    bool workspaces;
    bool isEnabled;
};

class WorkspaceRowTest : public ::testing::TestWithParam<AvailabilityCase> {};

TEST_P(WorkspaceRowTest, NeedsLayoutAndWorkspaces) {
    const auto& c = GetParam();
    AppSettings settings;
    settings.isLayoutEnabled = c.layout;
    settings.isLayoutCreatorEnabled = c.workspaces;
    settings.cycleWorkspaceWindowsShortcut = KeyBinding{13, "W"};
    const auto row = globalShortcutRows(settings, {}, {})[3];
    EXPECT_EQ(row.isEnabled, c.isEnabled);
    EXPECT_EQ(row.binding, (KeyBinding{13, "W"})) << "a disabled row still shows its shortcut";
    // A disabled row shows the reason in place of its description, while the accessibility text
    // keeps the description and adds the reason after it.
    if (c.isEnabled) {
        EXPECT_EQ(row.description, "Cycle through windows in the current Workspace.");
        EXPECT_EQ(row.accessibilityDescription, "Cycle through windows in the current Workspace.");
    } else {
        EXPECT_EQ(row.description, "Workspaces are off in Settings.");
        EXPECT_EQ(row.accessibilityDescription, "Cycle through windows in the current Workspace. Workspaces are off in Settings.");
    }
}

// Each disabled case turns off a single switch, so a row that needed just one of the two would
// fail.
INSTANTIATE_TEST_SUITE_P(Cases, WorkspaceRowTest,
                         ::testing::Values(AvailabilityCase{"BothOn", true, true, true}, AvailabilityCase{"LayoutOff", false, true, false},
                                           AvailabilityCase{"WorkspacesOff", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class ChangeGlobalShortcutTest : public testing::SettingsStoreFixture {};

TEST_F(ChangeGlobalShortcutTest, RemovingStoresNoKeyOnTheBaseLayerAndRegistersAgain) {
    makeStore();
    std::vector<std::string> calls;
    const AppShortcutRecorderControl::CoordinatorActions coordinator{.clearPendingShortcutGroupSelection = [&] { calls.push_back("clear"); },
                                                                      .registerHotkeys = [&] { calls.push_back("register"); }};
    // Recording on the second layer first gives the removal something to undo: the layer has to
    // come back from second to base.
    changeGlobalShortcut(*store, coordinator, GlobalShortcutRow::windowHistoryForward, KeyBinding{3, "F"}, HyperShortcutLayer::second);
    EXPECT_EQ(store->settings().windowHistoryForwardShortcut, (KeyBinding{3, "F"}));
    EXPECT_EQ(store->settings().windowHistoryBackShortcut, AppSettings{}.windowHistoryBackShortcut);
    changeGlobalShortcut(*store, coordinator, GlobalShortcutRow::windowHistoryForward, std::nullopt, HyperShortcutLayer::base);
    EXPECT_EQ(store->settings().windowHistoryForwardShortcut, std::nullopt);
    EXPECT_EQ(store->settings().windowHistoryForwardShortcutLayer, HyperShortcutLayer::base);
    // Two changes, each clearing the pending selection before registering, give four entries.
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "register", "clear", "register"}));
    const auto changes = settingsChangedSignals();
    ASSERT_FALSE(changes.empty());
    // Looks at the last signal alone, because the first change may have recorded its own.
    EXPECT_EQ(changes.back().first, "windowHistoryForwardShortcut");
    EXPECT_EQ(changes.back().second, TelemetryValue::string("removed"));
}

}  // namespace
}  // namespace torvane::shortcuts_page_rows_tests
