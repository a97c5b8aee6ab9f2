/*
 * Checks how the shortcut recorder's model turns the practice's facts into the values a view
 * reads. A fresh recorder is read first for its empty state, then `show` is given one set of facts
 * and the same properties are read again.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Features/AppShortcuts/Bindings/AppShortcutsListTestSupport.hpp"
#include "Features/Onboarding/Views/WelcomeShortcutRecorderModel.hpp"

namespace torvane::welcome_shortcut_recorder_model_tests {
namespace {

// Derives the identifier from the name, so "Mail" becomes "org.example.Mail" and different names
// give different apps.
InstalledAppSnapshot installedApp(const std::string& name) { return testing::installed(name, "org.example." + name); }

TEST(WelcomeShortcutRecorderModelTest, ShowsTheChosenAppsShortcutOrNone) {
    WelcomeShortcutRecorderModel recorder;
    EXPECT_EQ(recorder.keyCode(), -1);
    EXPECT_EQ(recorder.keyName(), "");
    EXPECT_FALSE(recorder.canRecordKey());
    EXPECT_FALSE(recorder.isConflicting());
    EXPECT_EQ(recorder.accessibilityName(), "");

    WelcomeShortcutPracticeFacts facts;
    facts.selectedApp = installedApp("Mail");
    // The binding has to be assigned before the next lines set its fields through `->`.
    facts.selectedBinding = AppBinding{};
    facts.selectedBinding->keyBinding = KeyBinding{.keyCode = 12, .key = "Q"};
    facts.selectedBinding->shortcutLayer = HyperShortcutLayer::second;
    facts.selectedBindingHasRegistrationFailure = true;
    facts.canRecordKey = true;
    // Attached before `show`, so it counts that call's signals: key, layer, conflict and notice
    // all change, yet `changed` is emitted once.
    QSignalSpy changes(&recorder, &WelcomeShortcutRecorderModel::changed);
    recorder.show(facts, "Key unavailable", ShortcutModifierSet{});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(recorder.keyCode(), 12);
    EXPECT_EQ(recorder.keyName(), "Q");
    EXPECT_EQ(recorder.shortcutLayer(), "second");
    EXPECT_TRUE(recorder.isConflicting()) << "a refused key shows as a clash";
    EXPECT_TRUE(recorder.canRecordKey());
    EXPECT_FALSE(recorder.accessibilityName().isEmpty());
    // Compared with a fresh recorder's placeholder, so the test requires a difference without
    // fixing the wording.
    EXPECT_NE(recorder.placeholderValue(), WelcomeShortcutRecorderModel().placeholderValue());
    EXPECT_EQ(recorder.recordKeyNotice(), "Key unavailable");
}

}  // namespace
}  // namespace torvane::welcome_shortcut_recorder_model_tests
