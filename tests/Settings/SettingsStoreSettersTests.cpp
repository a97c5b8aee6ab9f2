/*
 * Checks that changing a setting reaches the effective settings, the observers, the file and the
 * telemetry alike. A table pairs each setter call with the edit it should cause and the change it
 * should record, and one loop runs every row against a newly made store. Onboarding and the reset
 * to defaults have tests of their own, since the first records only one transition and the second
 * touches many fields under a single signal.
 */
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::settings_store_setters_tests {
namespace {

using testing::SettingsStoreFixture;
using Change = std::pair<std::string, TelemetryValue>;

class SettingsStoreSettersTest : public SettingsStoreFixture {
protected:
    // The file as the store would write it for its current state.
    void expectSaved(const SettingsStore& store) {
        // The assertion leaves only this helper, before it would read a missing file; the calling
        // test goes on.
        ASSERT_TRUE(settingsFileExists());
        const SettingsDocument saved = readDocument();
        const AppSettings& s = store.settings();
        // The effective settings are one flat value merged from a global and a profile part. These
        // three fields go back into the global part, the rest is compared as profile settings
        // below, so a field that moves between the parts has to move here too.
        EXPECT_EQ(saved.global, (AppGlobalSettings{s.hasCompletedOnboarding, s.showsDockIcon, s.isAnonymousTelemetryEnabled}));
        // Looks the profile up by the active id rather than by position, so the check holds
        // whichever profile is active.
        EXPECT_EQ(saved.resolvedProfile(store.activeProfileID()).settings, ProfileSettings(s));
    }
};

// One row of the setter table. The call acts on the store, while expectedChange makes the same
// edit by hand on a copy of the settings. The two are written separately because a setter may
// store something other than what it was given.
struct SetterCase {
    const char* label;
    std::function<void(SettingsStore&)> call;
    std::function<void(AppSettings&)> expectedChange;
    std::optional<Change> recorded;  // what analytics receives; nothing for a setting it never reports
};

// The duration rows probe the limits and the edges of the reported ranges. Animation is held
// within 0.1 to 0.5, so 0.05 is stored as 0.1 and 0.9 as 0.5; hold is kept within 0.15 to 1.5. The
// ranges are wider than their labels suggest: 0.3 still reports "200-300ms", but 0.31 already
// reports "350ms+", and a hold of 0.36 reports "400-650ms".
std::vector<SetterCase> setterCases() {
    using S = SettingsStore;
    using A = AppSettings;
    // Rows with an empty expected edit pass the value the store already has. For the layout row
    // that still means a save and a recorded change, only without a notification.
    return {
        {"hyper key source", [](S& s) { s.setBuiltInHyperKeySource(BuiltInHyperKeySource::rightCommand); },
         [](A& a) { a.builtInHyperKeySource = BuiltInHyperKeySource::rightCommand; }, Change{"builtInHyperKeySource", "rightCommand"}},
        {"appearance", [](S& s) { s.setQuickLayoutAppearance(QuickLayoutAppearance::overlay); },
         [](A& a) { a.quickLayoutAppearance = QuickLayoutAppearance::overlay; }, Change{"quickLayoutAppearance", "overlay"}},
        {"grid density", [](S& s) { s.setWindowResizeGridDensity(WindowResizeGridDensity::fine); },
         [](A& a) { a.windowResizeGridDensity = WindowResizeGridDensity::fine; }, Change{"windowResizeGridDensity", "fine"}},
        {"edge behavior", [](S& s) { s.setWindowResizeEdgeBehavior(WindowResizeEdgeBehavior::resizeBothDimensions); },
         [](A& a) { a.windowResizeEdgeBehavior = WindowResizeEdgeBehavior::resizeBothDimensions; },
         Change{"windowResizeEdgeBehavior", "resizeBothDimensions"}},
        {"placement animation", [](S& s) { s.setAnimatesQuickLayoutPlacement(false); },
         [](A& a) { a.animatesQuickLayoutPlacement = false; }, Change{"quickLayoutPlacementAnimationEnabled", false}},
        {"animation 0.05", [](S& s) { s.setQuickLayoutAnimationDuration(0.05); },
         [](A& a) { a.quickLayoutAnimationDuration = 0.1; }, Change{"quickLayoutAnimationDuration", "100-150ms"}},
        {"animation 0.15", [](S& s) { s.setQuickLayoutAnimationDuration(0.15); },
         [](A& a) { a.quickLayoutAnimationDuration = 0.15; }, Change{"quickLayoutAnimationDuration", "100-150ms"}},
        {"animation 0.2", [](S& s) { s.setQuickLayoutAnimationDuration(0.2); },
         [](A& a) { a.quickLayoutAnimationDuration = 0.2; }, Change{"quickLayoutAnimationDuration", "200-300ms"}},
        {"animation 0.3", [](S& s) { s.setQuickLayoutAnimationDuration(0.3); },
         [](A& a) { a.quickLayoutAnimationDuration = 0.3; }, Change{"quickLayoutAnimationDuration", "200-300ms"}},
        {"animation 0.31", [](S& s) { s.setQuickLayoutAnimationDuration(0.31); },
         [](A& a) { a.quickLayoutAnimationDuration = 0.31; }, Change{"quickLayoutAnimationDuration", "350ms+"}},
        {"animation 0.9", [](S& s) { s.setQuickLayoutAnimationDuration(0.9); },
         [](A& a) { a.quickLayoutAnimationDuration = 0.5; }, Change{"quickLayoutAnimationDuration", "350ms+"}},
        {"gap", [](S& s) { s.setWindowLayoutGap(WindowLayoutGap::generous); },
         [](A& a) { a.windowLayoutGap = WindowLayoutGap::generous; }, Change{"windowLayoutGap", "generous"}},
        {"tidy up split gaps", [](S& s) { s.setTidyUpRule(TidyUpRule::splitGaps, false); },
         [](A& a) { a.tidyUp.splitGaps = false; }, Change{"tidyUpSplitGaps", false}},
        {"tidy up outer gaps", [](S& s) { s.setTidyUpRule(TidyUpRule::outerScreenGaps, true); },
         [](A& a) { a.tidyUp.outerScreenGaps = true; }, Change{"tidyUpOuterScreenGaps", true}},
        {"precise focus", [](S& s) { s.setUsesPreciseWindowFocus(false); },
         [](A& a) { a.usesPreciseWindowFocus = false; }, Change{"usesPreciseWindowFocus", false}},
        {"replay", [](S& s) { s.setShortcutReplayEnabled(true); }, [](A& a) { a.isShortcutReplayEnabled = true; },
         Change{"shortcutReplayEnabled", true}},
        {"dock icon", [](S& s) { s.setShowsDockIcon(false); }, [](A& a) { a.showsDockIcon = false; },
         Change{"showsDockIcon", false}},
        // Switching off silences the record step at once; switching on is no setting analytics reports.
        {"telemetry off", [](S& s) { s.setAnonymousTelemetryEnabled(false); },
         [](A& a) { a.isAnonymousTelemetryEnabled = false; }, std::nullopt},
        {"telemetry on", [](S& s) { s.setAnonymousTelemetryEnabled(true); }, [](A&) {}, std::nullopt},
        {"window selection", [](S& s) { s.setDirectShortcutWindowSelectionMode(DirectShortcutWindowSelectionMode::lastFocused); },
         [](A& a) { a.directShortcutWindowSelectionMode = DirectShortcutWindowSelectionMode::lastFocused; },
         Change{"directShortcutWindowSelectionMode", "lastFocused"}},
        {"focused app switching", [](S& s) { s.setFocusedAppWindowSwitchingMode(FocusedAppWindowSwitchingMode::followPointer); },
         [](A& a) { a.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::followPointer; },
         Change{"focusedAppWindowSwitchingMode", "followPointer"}},
        {"temporary target", [](S& s) { s.setTemporaryShortcutTargetMode(TemporaryShortcutTargetMode::app); },
         [](A& a) { a.temporaryShortcutTargetMode = TemporaryShortcutTargetMode::app; }, Change{"temporaryShortcutTargetMode", "app"}},
        {"flash", [](S& s) { s.setShowsFocusedWindowFlash(true); }, [](A& a) { a.showsFocusedWindowFlash = true; },
         Change{"showsFocusedWindowFlash", true}},
        {"reopened windows", [](S& s) { s.setMovesReopenedWindowsToPointerDisplay(true); },
         [](A& a) { a.movesReopenedWindowsToPointerDisplay = true; }, Change{"movesReopenedWindowsToPointerDisplay", true}},
        {"layout creator", [](S& s) { s.setLayoutCreatorEnabled(false); }, [](A& a) { a.isLayoutCreatorEnabled = false; },
         Change{"layoutCreatorEnabled", false}},
        {"layout creator focus",
         [](S& s) { s.setLayoutCreatorFocusBehavior(LayoutCreatorFocusBehavior::assignNewlyFocusedWindows); },
         [](A& a) { a.layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::assignNewlyFocusedWindows; },
         Change{"layoutCreatorFocusBehavior", "assignNewlyFocusedWindows"}},
        {"layout", [](S& s) { s.setLayoutEnabled(false); }, [](A& a) { a.isLayoutEnabled = false; }, Change{"layoutEnabled", false}},
        {"layout, value it already has", [](S& s) { s.setLayoutEnabled(true); }, [](A&) {}, Change{"layoutEnabled", true}},
        {"hold 0.1", [](S& s) { s.setQuickLayoutHoldDuration(0.1); }, [](A& a) { a.quickLayoutHoldDuration = 0.15; },
         Change{"quickLayoutHoldDuration", "150-350ms"}},
        {"hold 0.35", [](S& s) { s.setQuickLayoutHoldDuration(0.35); }, [](A& a) { a.quickLayoutHoldDuration = 0.35; },
         Change{"quickLayoutHoldDuration", "150-350ms"}},
        {"hold 0.36", [](S& s) { s.setQuickLayoutHoldDuration(0.36); }, [](A& a) { a.quickLayoutHoldDuration = 0.36; },
         Change{"quickLayoutHoldDuration", "400-650ms"}},
        {"hold 0.65", [](S& s) { s.setQuickLayoutHoldDuration(0.65); }, [](A& a) { a.quickLayoutHoldDuration = 0.65; },
         Change{"quickLayoutHoldDuration", "400-650ms"}},
        {"hold 2.0", [](S& s) { s.setQuickLayoutHoldDuration(2.0); }, [](A& a) { a.quickLayoutHoldDuration = 1.5; },
         Change{"quickLayoutHoldDuration", "700ms+"}},
    };
}

// Runs each row from the same starting point, so rows can be added or reordered without affecting
// one another.
TEST_F(SettingsStoreSettersTest, EverySetterWritesItsFieldSavesAndRecordsItsChange) {
    for (const auto& c : setterCases()) {
        SCOPED_TRACE(c.label);
        // Keeps a row from starting with the settings that the previous one saved.
        std::filesystem::remove(settingsPath());
        auto& store = makeStore();
        clearRecords();
        // A copy taken before the call, then edited by the row, so the expectation doesn't depend
        // on what the setter does.
        AppSettings expected = store.settings();
        c.expectedChange(expected);
        // Has to be worked out before the call; afterwards the store holds the new settings and
        // the comparison would say nothing about a change.
        const bool differs = expected != store.settings();
        int notifications = 0;
        // Kept in a variable so that the subscription lasts through the call. Registering doesn't
        // itself invoke the observer, or the rows expecting 0 would fail. The counter is declared
        // first and so outlives the subscription that refers to it.
        auto subscription = store.observeSettings([&](const AppSettings&) { ++notifications; });

        c.call(store);
        EXPECT_EQ(store.settings(), expected);
        // Observers hear only of real differences, and a setter that changes one field notifies
        // them once.
        EXPECT_EQ(notifications, differs ? 1 : 0);
        // Checked for every row, including those that leave the value as it was: a setter saves
        // regardless.
        expectSaved(store);
        // Compares the complete list, so an extra signal fails the test just as a missing one
        // does.
        EXPECT_EQ(settingsChangedSignals(), c.recorded ? std::vector{*c.recorded} : std::vector<Change>{});
    }
}

// Of the four combinations of stored and given value, only the step from false to true is
// recorded. Repeating true or going back to false is saved silently.
TEST_F(SettingsStoreSettersTest, OnboardingIsRecordedOnlyWhenItCompletes) {
    struct Case {
        bool stored;
        bool given;
        bool records;
    };
    for (const auto& c : {Case{false, true, true}, Case{true, true, false}, Case{true, false, false}, Case{false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.stored << " -> " << c.given);
        SettingsDocument document = SettingsDocument::defaults();
        document.global.hasCompletedOnboarding = c.stored;
        writeDocument(document);
        auto& store = makeStore();
        clearRecords();
        // Removed only after the store has read it. The file found by expectSaved is then one the
        // setter wrote, even where the value stays the same, as from true to true.
        std::filesystem::remove(settingsPath());

        store.setHasCompletedOnboarding(c.given);
        EXPECT_EQ(store.settings().hasCompletedOnboarding, c.given);
        expectSaved(store);
        // Takes all signals instead of just the settings changes, because completing onboarding is
        // reported under a name of its own and without parameters.
        const auto signals = recordedSignals();
        const std::vector<TelemetrySignal> expected =
            c.records ? std::vector{TelemetrySignal{"onboarding.completed", {}}} : std::vector<TelemetrySignal>{};
        EXPECT_EQ(signals, expected);
    }
}

// The reset works on the active profile and part of the global settings. Folder destinations, the
// onboarding flag and the telemetry choice stay as they are, while the dock icon is expected back
// at its default although it is a global setting too.
TEST_F(SettingsStoreSettersTest, ResetRestoresTheActiveProfileButKeepsFoldersOnboardingAndTelemetry) {
    SettingsDocument document = documentWithProfiles({{"work", "Work"}, {"home", "Home"}});
    document.global = AppGlobalSettings{.hasCompletedOnboarding = true, .showsDockIcon = false, .isAnonymousTelemetryEnabled = true};
    // Both profiles are filled with records, so the active one has something to lose and the other
    // something that must survive.
    for (auto& profile : document.profiles) profile.settings = testing::profileUsingEveryRecord();
    writeDocument(document);
    auto& store = makeStore();
    clearRecords();
    int notifications = 0;
    auto subscription = store.observeSettings([&](const AppSettings&) { ++notifications; });

    store.resetToDefaults();

    AppSettings expected = AppSettings::defaults();
    // The kept values are put back on top of the defaults. Telemetry needs no line here: it was on
    // before, and on is also its default, as the "telemetry on" row with its empty edit shows.
    expected.destinationBindings = testing::profileUsingEveryRecord().destinationBindings;
    expected.hasCompletedOnboarding = true;
    EXPECT_EQ(store.settings(), expected);
    // Observers are told after each field and so see partly reset settings in between. The count
    // is exact: adding a field to the reset or combining its stores changes this number.
    EXPECT_EQ(notifications, 36);  // one store per field
    expectSaved(store);
    EXPECT_EQ(readDocument().profiles[1], document.profiles[1]);  // other profiles are not touched
    // However many fields are stored, the reset is reported once as a whole instead of field by
    // field.
    EXPECT_EQ(settingsChangedSignals(), (std::vector<Change>{{"resetDefaults", "completed"}}));
}

}  // namespace
}  // namespace torvane::settings_store_setters_tests
