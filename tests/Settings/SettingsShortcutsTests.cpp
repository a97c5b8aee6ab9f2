/*
 * Checks that shortcut edits and queries go through the owner of the settings. An edit that
 * changes something stores new settings, saves and records, in that order, while queries read what
 * the owner holds at that moment. A recording owner stands in for the real one, so the order of
 * calls can be compared as a list.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Settings/RecordingEditableSettings.hpp"
#include "Settings/SettingsShortcuts.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::settings_shortcuts_tests {
namespace {

using Calls = std::vector<std::string>;
using testing::exampleApp;
using testing::numbered;
constexpr auto base = HyperShortcutLayer::base;

// Starts from the defaults and replaces the first profile's bindings with a single one for Mail,
// on key A of the base layer, under the id numbered(1) that the edits refer to.
SettingsDocument documentWithMail() {
    SettingsDocument document = SettingsDocument::defaults();
    document.profiles.front().settings.bindings = {
        AppBinding{numbered(1), exampleApp("Mail"), {0, "A"}, base, true, 4, MinimizedWindowPolicy::ignoreWhenCycling}};
    return document;
}

TEST(SettingsShortcutsTest, PlaysAnEditsStepsOnTheOwnerInOrder) {
    testing::RecordingEditableSettings settings(documentWithMail());
    SettingsShortcuts shortcuts(settings);

    shortcuts.setMinimizedWindowPolicy(MinimizedWindowPolicy::includeWhenCycling, numbered(1));
    EXPECT_EQ(settings.settings().bindings.front().minimizedWindowPolicy, MinimizedWindowPolicy::includeWhenCycling);
    EXPECT_EQ(settings.calls, (Calls{"settings", "save", "record minimizedWindowPolicy=includeWhenCycling"}));

    // An unknown id changes nothing, so nothing is saved or recorded.
    settings.calls.clear();
    shortcuts.setMinimizedWindowPolicy(MinimizedWindowPolicy::includeWhenCycling, numbered(9));
    EXPECT_TRUE(settings.calls.empty());
}

TEST(SettingsShortcutsTest, AnswersFromTheOwnersCurrentSettings) {
    testing::RecordingEditableSettings settings(documentWithMail());
    const SettingsShortcuts shortcuts(settings);
    EXPECT_TRUE(shortcuts.shortcutConflicts().empty());

    AppSettings clashing = settings.settings();
    // Notes has its own id but the same key and layer as Mail, which is what makes the two
    // conflict.
    clashing.bindings.push_back(
        AppBinding{numbered(2), exampleApp("Notes"), {0, "A"}, base, true, 5, MinimizedWindowPolicy::ignoreWhenCycling});
    // The settings change after the shortcuts object was built, so a copy taken at construction
    // would still report no conflict. The names are expected in the order of the bindings.
    settings.setSettings(clashing);
    ASSERT_EQ(shortcuts.shortcutConflicts().size(), 1u);
    EXPECT_EQ(shortcuts.shortcutConflicts().front().appNames, (std::vector<std::string>{"Mail", "Notes"}));
}

}  // namespace
}  // namespace torvane::settings_shortcuts_tests
