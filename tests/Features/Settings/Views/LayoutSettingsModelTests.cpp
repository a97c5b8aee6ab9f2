/*
 * Drives the whole Layout page model over a real settings store, with recording callbacks in the
 * place of the coordinator. An edit goes from the page or one of its sections either straight to
 * the store or through a coordinator callback, which stores the value and logs its own name. A
 * parameterised test runs one edit for each row and compares the telemetry, the callback log, the
 * change signal and the setting both in the file and in memory. The remaining tests cover range
 * ends, key conflicts, rows that depend on switches, option lists and preview geometry. The model
 * has to be made first, since making it also creates the store.
 */
#include "Features/Settings/Views/LayoutSettingsModel.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::layout_settings_model_tests {
namespace {

class LayoutSettingsModelTest : public testing::SettingsStoreFixture {
protected:
    // Creates the store only when there is none, then replaces any earlier model. The returned
    // reference stays valid until the next call or the end of the test.
    LayoutSettingsModel& makeModel() {
        if (!store) makeStore();
        // The coordinator's operations store through the store, as the real ones do, and say so.
        model = std::make_unique<LayoutSettingsModel>(
            *store, LayoutSettingsCoordinatorActions{
                        .updateLayoutEnabled =
                            [this](bool on) {
                                // Stored before it is logged, so an entry in calls means the write
                                // has already been made.
                                store->setLayoutEnabled(on);
                                calls.push_back(std::string("updateLayoutEnabled ") + (on ? "true" : "false"));
                            },
                        .updateLayoutCreatorEnabled =
                            [this](bool on) {
                                store->setLayoutCreatorEnabled(on);
                                calls.push_back(std::string("updateLayoutCreatorEnabled ") + (on ? "true" : "false"));
                            },
                        .updateLayoutCreatorFocusBehavior =
                            [this](LayoutCreatorFocusBehavior behavior) {
                                store->setLayoutCreatorFocusBehavior(behavior);
                                calls.push_back("updateLayoutCreatorFocusBehavior " + std::string(rawValue(behavior)));
                            },
                        .updateUsesVimNavigationKeys =
                            [this](bool on) {
                                // The key-path write is followed by an explicit save, because the
                                // row test reads the file back right after the edit.
                                store->setSettingsThroughKeyPath(&AppSettings::usesVimNavigationKeys, on);
                                store->save();
                                calls.push_back(std::string("updateUsesVimNavigationKeys ") + (on ? "true" : "false"));
                            },
                        .clearPendingShortcutGroupSelection = [this] { calls.push_back("clearPendingShortcutGroupSelection"); },
                        .registerHotkeys = [this] { calls.push_back("registerHotkeys"); },
                        .registerModifierOnlyShortcuts = [this] { calls.push_back("registerModifierOnlyShortcuts"); },
                    });
        return *model;
    }

    // The settings as the file holds them now.
    AppSettings savedSettings() const {
        // Reads the first profile together with the global part, so it speaks for the store only
        // while the profile under test is the first one. The document must hold at least one
        // profile, as front() on an empty list is undefined.
        const auto document = readDocument();
        return AppSettings(document.profiles.front().settings, document.global);
    }

    std::vector<std::string> calls;
    // Declared after calls, so the model goes away before the list its callbacks append to.
    std::unique_ptr<LayoutSettingsModel> model;
};

using Change = std::pair<std::string, TelemetryValue>;

// One edit of one row and everything it may cause. Lists left empty are checked too: they state
// that no analytics event or no callback is expected.
struct RowCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    std::string name;
    std::function<void(LayoutSettingsModel&)> edit;
    // The "settings.changed" that reaches analytics (the Vim keys are recorded by the coordinator,
    // and the action key's record has no analytics event).
    std::vector<Change> recorded;
    // The coordinator callbacks in their expected order, with the argument where there is one,
    // such as "updateLayoutEnabled false".
    std::vector<std::string> calls;
    // Asked twice, once of the settings read from the file and once of those in memory.
    std::function<bool(const AppSettings&)> isSaved;
    // The stored state the edit starts from, when not the defaults.
    std::function<void(SettingsStore&)> prepare = [](SettingsStore&) {};
};

// Joins the store and model helpers with the parameter, so the plain tests below can use the same
// base without one.
class LayoutSettingsRowTest : public LayoutSettingsModelTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(LayoutSettingsRowTest, WritesItsOneSettingThroughItsWriter) {
    const auto& c = GetParam();
    auto& page = makeModel();
    // Runs after the model exists but before the records are cleared and the spy is attached, so
    // the starting state counts neither as telemetry nor as a change. It writes to the store
    // directly and therefore adds nothing to calls.
    c.prepare(*store);
    clearRecords();
    QSignalSpy changed(&page, &LayoutSettingsModel::changed);

    c.edit(page);

    // Whole lists are compared, so an extra or repeated event fails just as a missing one does.
    EXPECT_EQ(settingsChangedSignals(), c.recorded);
    EXPECT_EQ(calls, c.calls);
    EXPECT_GE(changed.count(), 1);
    // The file shows that the edit was saved, the store that memory agrees with it.
    EXPECT_TRUE(c.isSaved(savedSettings()));
    EXPECT_TRUE(c.isSaved(store->settings()));
}

const auto string = [](const char* text) { return TelemetryValue::string(text); };
const auto boolean = [](bool value) { return TelemetryValue::boolean(value); };

// Menu edits pass a position, while telemetry carries the option's name: gap position 4 is
// recorded as "generous". Durations are recorded as bands instead of exact values: one step down
// stores a hold of 0.45 s and reports "400-650ms", and one step up stores an animation of 0.25 s
// and reports "200-300ms". The tidy-up case switches off rule 5, the nearby edges, and also checks
// that the split gaps rule stays on, so a write to the wrong rule is noticed.
INSTANTIATE_TEST_SUITE_P(
    Rows, LayoutSettingsRowTest,
    ::testing::Values(
        RowCase{"enableLayouts", [](auto& m) { m.setLayoutEnabled(false); }, {{"layoutEnabled", boolean(false)}},
                {"updateLayoutEnabled false"}, [](const AppSettings& s) { return !s.isLayoutEnabled; }},
        RowCase{"vimNavigation", [](auto& m) { m.setUsesVimNavigationKeys(true); }, {},
                {"updateUsesVimNavigationKeys true"}, [](const AppSettings& s) { return s.usesVimNavigationKeys; }},
        RowCase{"appearance", [](auto& m) { m.setAppearance(0); }, {{"quickLayoutAppearance", string("overlay")}}, {},
                [](const AppSettings& s) { return s.quickLayoutAppearance == QuickLayoutAppearance::overlay; }},
        RowCase{"resizeGrid", [](auto& m) { m.windowResize()->setGridDensity(2); }, {{"windowResizeGridDensity", string("fine")}},
                {}, [](const AppSettings& s) { return s.windowResizeGridDensity == WindowResizeGridDensity::fine; }},
        RowCase{"edgeBehavior", [](auto& m) { m.windowResize()->setEdgeBehavior(0); },
                {{"windowResizeEdgeBehavior", string("adaptive")}}, {},
                [](const AppSettings& s) { return s.windowResizeEdgeBehavior == WindowResizeEdgeBehavior::adaptive; }},
        RowCase{"gap", [](auto& m) { m.setGap(4); }, {{"windowLayoutGap", string("generous")}}, {},
                [](const AppSettings& s) { return s.windowLayoutGap == WindowLayoutGap::generous; }},
        RowCase{"holdDurationStep", [](auto& m) { m.stepHoldDuration(-1); }, {{"quickLayoutHoldDuration", string("400-650ms")}},
                {"registerModifierOnlyShortcuts"}, [](const AppSettings& s) { return s.quickLayoutHoldDuration == 0.45; }},
        RowCase{"animatePlacement", [](auto& m) { m.animation()->setAnimatesPlacement(false); },
                {{"quickLayoutPlacementAnimationEnabled", boolean(false)}}, {},
                [](const AppSettings& s) { return !s.animatesQuickLayoutPlacement; }},
        RowCase{"animationDurationStep", [](auto& m) { m.animation()->stepDuration(1); },
                {{"quickLayoutAnimationDuration", string("200-300ms")}}, {},
                [](const AppSettings& s) { return s.quickLayoutAnimationDuration == 0.25; }},
        RowCase{"enableWorkspaces", [](auto& m) { m.workspaces()->setEnabled(false); },
                {{"layoutCreatorEnabled", boolean(false)}}, {"updateLayoutCreatorEnabled false"},
                [](const AppSettings& s) { return !s.isLayoutCreatorEnabled; }},
        RowCase{"focusBehavior", [](auto& m) { m.workspaces()->setFocusBehavior(2); },
                {{"layoutCreatorFocusBehavior", string("assignNewlyFocusedWindows")}},
                {"updateLayoutCreatorFocusBehavior assignNewlyFocusedWindows"},
                [](const AppSettings& s) {
                    // Position 2 is the last of the three focus options, the one shown as "Assign
                    // newly focused windows".
                    return s.layoutCreatorFocusBehavior == LayoutCreatorFocusBehavior::assignNewlyFocusedWindows;
                }},
        RowCase{"tidyUpRule", [](auto& m) { m.tidyUp()->setRule(5, false); }, {{"tidyUpNearbyEdges", boolean(false)}}, {},
                [](const AppSettings& s) { return !s.tidyUp.nearbyEdges && s.tidyUp.splitGaps; }},
        RowCase{"customActionKey", [](auto& m) { m.actionKey()->setCustomKey(40, QStringLiteral("K")); },
                {}, {"clearPendingShortcutGroupSelection", "registerHotkeys"},
                [](const AppSettings& s) {
                    // Compares the complete binding, so both the key code and the label must have
                    // been stored.
                    return s.layoutActionKey == LayoutActionKeySelection::custom(KeyBinding{.keyCode = 40, .key = "K"});
                }},
        RowCase{"actionKeyBackToShift", [](auto& m) { m.actionKey()->reset(); }, {},
                {"clearPendingShortcutGroupSelection", "registerHotkeys"},
                [](const AppSettings& s) { return !s.layoutActionKey.isCustom(); },
                [](SettingsStore& store) {
                    // Starts from a custom key, because the default is not custom and the check
                    // would then pass even if the reset wrote nothing.
                    store.setSettingsThroughKeyPath(&AppSettings::layoutActionKey,
                                                    LayoutActionKeySelection::custom(KeyBinding{.keyCode = 40, .key = "K"}));
                }}),
    [](const auto& info) { return info.param.name; });

TEST_F(LayoutSettingsModelTest, StepsStopAtTheEndsOfTheirRangesAndReadInMilliseconds) {
    auto& page = makeModel();
    // Puts the hold at the bottom of its range and the animation at the top of its own, so the
    // first step of each points outward.
    store->setQuickLayoutHoldDuration(0.15);
    store->setQuickLayoutAnimationDuration(0.5);
    clearRecords();

    page.stepHoldDuration(-1);
    page.animation()->stepDuration(1);
    // A step that cannot move is no write at all: nothing is recorded and the modifier-only
    // shortcuts are not registered again.
    EXPECT_TRUE(settingsChangedSignals().empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(page.holdDurationText(), "150 ms");
    EXPECT_EQ(page.animation()->durationText(), "500 ms");

    // Climbs from 0.15 s to the upper end at 1.5 s. The exact comparison accepts neither a value
    // past the end nor one that has drifted beside it.
    for (int i = 0; i < 30; ++i) page.stepHoldDuration(1);
    EXPECT_EQ(page.holdDuration(), 1.5);
    EXPECT_EQ(page.holdDurationText(), "1500 ms");
    // One step back from the top shows the step size: 500 ms becomes 450 ms.
    page.animation()->stepDuration(-1);
    EXPECT_EQ(page.animation()->durationText(), "450 ms");
}

TEST_F(LayoutSettingsModelTest, TheCustomActionKeyConflictsOnlyWithTheBaseLayer) {
    auto& page = makeModel();
    EXPECT_FALSE(page.actionKey()->isConflicting());
    // The label is empty while the default key is in use; its name comes from defaultKeyName
    // instead.
    EXPECT_EQ(page.actionKey()->label(), "");
    EXPECT_EQ(page.actionKey()->defaultKeyName(), "Shift");

    const AppIdentity notes{.bundleIdentifier = "com.example.notes", .bundleURL = std::nullopt, .fallbackName = "Notes"};
    // Takes key 40 on the second layer before the action key uses it, so the later checks differ
    // only in the layer.
    store->assignShortcut(notes, 40, "K", HyperShortcutLayer::second);
    EXPECT_FALSE(page.actionKey()->isConflicting()) << "Shift never conflicts";

    page.actionKey()->setCustomKey(40, QStringLiteral("K"));
    EXPECT_EQ(page.actionKey()->label(), "K");
    EXPECT_FALSE(page.actionKey()->isConflicting()) << "the same key on the second layer is no conflict";

    // The action key itself is not touched here. The conflict appears because the base layer now
    // holds the same key code.
    store->assignShortcut(notes, 40, "K", HyperShortcutLayer::base);
    EXPECT_TRUE(page.actionKey()->isConflicting());

    // The base shortcut on key 40 is still assigned; going back to Shift alone ends the conflict.
    page.actionKey()->reset();
    EXPECT_FALSE(page.actionKey()->isConflicting());
}

TEST_F(LayoutSettingsModelTest, RowsAreDisabledByTheSwitchesTheyDependOn) {
    auto& page = makeModel();
    EXPECT_TRUE(page.animation()->isDurationEnabled());
    EXPECT_TRUE(page.workspaces()->isFocusBehaviorEnabled());

    // First each section's own switch is turned off while the layout features stay on.
    page.animation()->setAnimatesPlacement(false);
    page.workspaces()->setEnabled(false);
    EXPECT_FALSE(page.animation()->isDurationEnabled());
    EXPECT_FALSE(page.workspaces()->isFocusBehaviorEnabled());

    // Both own switches are on again before the layout switch goes off, so the disabled rows below
    // can only come from that one.
    page.animation()->setAnimatesPlacement(true);
    page.workspaces()->setEnabled(true);
    page.setLayoutEnabled(false);
    EXPECT_FALSE(page.isLayoutEnabled());
    EXPECT_FALSE(page.animation()->isDurationEnabled());
    EXPECT_FALSE(page.workspaces()->isFocusBehaviorEnabled());
    // The rows still show what is stored.
    EXPECT_TRUE(page.animation()->animatesPlacement());
    // Whether a switch is on and whether its dependent row is enabled are separate answers.
    // Turning the layout features off must not overwrite the stored choice.
    EXPECT_TRUE(page.workspaces()->isEnabled());
}

TEST_F(LayoutSettingsModelTest, ListsOptionsAndRulesInTheirOrder) {
    auto& page = makeModel();
    EXPECT_EQ(page.workspaces()->focusBehaviorOptions(),
              (QStringList{"Focus next window", "Keep placed window focused", "Assign newly focused windows"}));
    EXPECT_EQ(page.gapOptions().at(2), "Standard (16 pt)");
    // The default gap is position 2, the entry labelled "Standard (16 pt)" above.
    EXPECT_EQ(page.gap(), 2);
    const auto rules = page.tidyUp()->rules();
    // Asserted rather than expected, because front() and back() below need a list that is not
    // empty.
    ASSERT_EQ(rules.size(), 7);
    EXPECT_EQ(rules.front().toMap().value("title").toString(), "Fix common layouts");
    const auto last = rules.back().toMap();
    EXPECT_EQ(last.value("infoButtonLabel").toString(), "More about Clear outer screen gaps");
    // The last rule is off by default, so the list carries the stored state and not just titles.
    EXPECT_FALSE(last.value("isOn").toBool());
    EXPECT_TRUE(last.value("explanation").toString().startsWith("Moves freeform windows inward"));
}

TEST_F(LayoutSettingsModelTest, ThePreviewsFollowTheChosenOptions) {
    auto& page = makeModel();
    // Position, cells per side, window and badge. The preview measures 176 by 88, so a cell is 22
    // by 11 at 8 × 8 and 11 by 5.5 at 16 × 16. In cells, each window starts one column in and two
    // rows down and spans 3 by 4, 7 by 12 and 11 by 20.
    const std::vector<std::tuple<int, int, QRectF, QString>> grids{
        {0, 8, QRectF(22, 22, 66, 44), "8 × 8"},
        {1, 16, QRectF(11, 11, 77, 66), "16 × 16"},
        {2, 24, QRectF(176.0 / 24, 2 * 88.0 / 24, 11 * 176.0 / 24, 20 * 88.0 / 24), "24 × 24"}};
    for (const auto& [density, cells, window, badge] : grids) {
        page.windowResize()->setGridDensity(density);
        EXPECT_EQ(page.windowResize()->gridPreviewCellsPerSide(), cells);
        // QRectF compares approximately, which lets the fractions of the 24-cell grid match
        // without being equal to the last bit.
        EXPECT_EQ(page.windowResize()->gridPreviewWindow(), window) << density;
        EXPECT_EQ(page.windowResize()->gridPreviewBadgeText(), badge);
    }
    // Only the left edge tells the behaviours apart here: position 0, adaptive, leaves it in
    // place, and position 2 moves it to the right.
    page.windowResize()->setEdgeBehavior(0);
    EXPECT_EQ(page.windowResize()->edgePreviewAfter().left(), page.windowResize()->edgePreviewBefore().left());
    page.windowResize()->setEdgeBehavior(2);
    EXPECT_GT(page.windowResize()->edgePreviewAfter().left(), page.windowResize()->edgePreviewBefore().left());
}

}  // namespace
}  // namespace torvane::layout_settings_model_tests
