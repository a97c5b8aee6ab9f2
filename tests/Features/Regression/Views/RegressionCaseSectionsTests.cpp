// The detail page's rows of a case: the replay timeline, the fixture set-up with its badges and
// settings, and the expectation blocks.

#include <gtest/gtest.h>

#include "Features/Regression/Views/RegressionCaseSections.hpp"

namespace torvane::regression_case_sections_tests {
namespace {

// The press time goes into the scenario's defaults, not into the steps, so it only reaches a press
// that names no time of its own.
ShortcutReplayScenario scenario(std::vector<ShortcutReplayStep> steps, std::int64_t pressMs = 120) {
    ShortcutReplayScenario replay;
    replay.defaults.pressMs = pressMs;
    replay.steps = std::move(steps);
    return replay;
}

// The id counts from 0 and the shown number from 1, so the third step has id 2 and number 3. The
// scenario uses 200 ms rather than the helper's 120, which shows that the item takes its press
// time from the scenario and not from a fixed value.
TEST(RegressionCaseSectionsTests, StepsAreNumberedFromOneAndCarryTheScenarioPressTime) {
    const auto items = RegressionReplayStepItem::items(
        scenario({ShortcutReplayStep::down("hyper"), ShortcutReplayStep::press({"k"}), ShortcutReplayStep::releaseAll()}, 200));
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0].id, 0);
    EXPECT_EQ(items[0].number, 1);
    EXPECT_EQ(items[2].number, 3);
    EXPECT_EQ(items[1].defaultPressMilliseconds, 200);
    EXPECT_TRUE(RegressionReplayStepItem::items(scenario({})).empty());
}

TEST(RegressionCaseSectionsTests, EachStepKindReadsAsItsOwnSentence) {
    // One row gives a step and all that its description must hold. The same sentence is expected
    // twice: once with ** around the keys and once as HTML with <b>, where literal text has to be
    // escaped.
    struct Case {
        ShortcutReplayStep step;
        std::string symbol;
        RegressionTint tint;
        std::string marked;
        std::string rich;
        bool emphasised;
    };
    const std::vector<Case> cases{
        {ShortcutReplayStep::wait(250), "clock", RegressionTint::secondary, "Wait 250 ms", "Wait 250 ms", false},
        {ShortcutReplayStep::down("hyper"), "arrow.down.to.line", RegressionTint::accent, "Hold **Hyper**", "Hold <b>Hyper</b>", true},
        {ShortcutReplayStep::up("UP"), "arrow.up.to.line", RegressionTint::accent, "Release **\u2191**", "Release <b>\u2191</b>", true},
        {ShortcutReplayStep::press({"cmd", "shift", "left"}), "keyboard", RegressionTint::accent,
         "Press **Command + Shift + \u2190** for 120 ms", "Press <b>Command + Shift + \u2190</b> for 120 ms", true},
        {ShortcutReplayStep::press({"rightshift"}, 300), "keyboard", RegressionTint::accent, "Press **RIGHTSHIFT** for 300 ms",
         "Press <b>RIGHTSHIFT</b> for 300 ms", true},
        {ShortcutReplayStep::note("a *star* & <tag>"), "note.text", RegressionTint::accent, "a *star* & <tag>",
         "a *star* &amp; &lt;tag&gt;", false},
        {ShortcutReplayStep::releaseAll(), "hand.raised", RegressionTint::accent, "Release all held keys", "Release all held keys", true},
    };
    for (const auto& entry : cases) {
        // The 120 is the scenario's default press time; in the table it shows up only in the row
        // whose press has no time.
        const auto description = RegressionReplayStepDescription::of(entry.step, 120);
        EXPECT_EQ(description.symbol, entry.symbol) << entry.marked;
        EXPECT_EQ(description.tint, entry.tint) << entry.marked;
        EXPECT_EQ(description.markedText, entry.marked);
        EXPECT_EQ(description.richText, entry.rich);
        EXPECT_EQ(description.emphasisedText, entry.emphasised) << entry.marked;
    }
    // The circle behind the symbol is a little stronger for releasing all keys than for a wait, so
    // the two values are checked apart from the table.
    EXPECT_DOUBLE_EQ(RegressionReplayStepDescription::of(ShortcutReplayStep::wait(1), 120).circleOpacity, 0.12);
    EXPECT_DOUBLE_EQ(RegressionReplayStepDescription::of(ShortcutReplayStep::releaseAll(), 120).circleOpacity, 0.14);
    // "opt" is no known alias and falls back to upper case, while "Alt" is recognised despite its
    // capital and reads as Option. "f18" takes the same upper-case route as "opt".
    EXPECT_EQ(RegressionReplayStepDescription::displayName("opt"), "OPT");
    EXPECT_EQ(RegressionReplayStepDescription::displayName("Alt"), "Option");
    EXPECT_EQ(RegressionReplayStepDescription::displayName("f18"), "F18");
}

TEST(RegressionCaseSectionsTests, PreparedWindowsShowFocusedMinimizedAndHiddenBadgesInOrder) {
    // The focus is stated once, on the application, by window id; minimized and visible are stated
    // on each window. The row has to bring both together into the badges of the right window.
    RegressionFixturePreparation preparation;
    preparation.application = FixtureIPCAppIdentity::mail;
    preparation.focusedWindowID = "inbox";
    preparation.activateApplication = true;
    RegressionFixtureWindowPreparation inbox;
    inbox.id = "inbox";
    RegressionFixtureWindowPreparation draft;
    draft.id = "draft";
    draft.minimized = true;
    draft.visible = false;
    preparation.windows = {inbox, draft};

    const auto row = RegressionFixturePreparationRow::of(preparation);
    EXPECT_EQ(row.applicationName, "Blank Mail");
    EXPECT_TRUE(row.activatesApplication);
    ASSERT_EQ(row.windows.size(), 2U);
    // The inbox sets neither minimized nor visible, and their defaults add no badge, so Focused
    // stands alone.
    EXPECT_EQ(row.windows[0].badges, (std::vector<RegressionCaseBadge>{{"Focused", "scope", RegressionTint::accent}}));
    // The lists are compared as vectors, so the order counts as well: Minimized comes before
    // Hidden when a window is both.
    EXPECT_EQ(row.windows[1].badges, (std::vector<RegressionCaseBadge>{{"Minimized", "minus.square", RegressionTint::orange},
                                                                       {"Hidden", "eye.slash", RegressionTint::secondary}}));

    // A focused id that names none of the windows brings no Focused badge.
    preparation.focusedWindowID = "elsewhere";
    preparation.activateApplication = false;
    const auto unfocused = RegressionFixturePreparationRow::of(preparation);
    // The inbox had only the Focused badge, so without a matching id its list is empty.
    EXPECT_TRUE(unfocused.windows[0].badges.empty());
    EXPECT_FALSE(unfocused.activatesApplication);
}

TEST(RegressionCaseSectionsTests, ScenarioSettingsShowOnlyTheOverridesThePageDraws) {
    // Shortcut groups are an override, but one the page does not draw. The check for visible
    // overrides and the list of rows must agree on that, or the page could show a settings block
    // with nothing in it.
    RegressionSettingsOverrides onlyGroups;
    onlyGroups.shortcutGroups.push_back({.name = "Work", .keyBinding = {}, .members = {}});
    EXPECT_FALSE(RegressionSettingsOverridesView::hasVisibleOverrides(onlyGroups));
    EXPECT_TRUE(RegressionSettingsOverridesView::rows(onlyGroups, {}).empty());

    // Sets four general overrides and two applications. Safari gives every optional value,
    // Calendar leaves out the window policy and the layer, so the rows show both what is drawn and
    // what is left out.
    RegressionSettingsOverrides settings;
    settings.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::cycleAllWindows;
    settings.usesInternalHyperKey = false;
    settings.usesVimNavigationKeys = true;
    settings.layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::keepPlacedWindowFocused;
    settings.applications.push_back({.application = FixtureIPCAppIdentity::safari,
                                     .minimizedWindowPolicy = MinimizedWindowPolicy::includeWhenCycling,
                                     .keyBinding = KeyBinding{.keyCode = 1, .key = "S"},
                                     .shortcutLayer = HyperShortcutLayer::second});
    // Without a policy there is no minimized-windows row for Calendar, and without a layer its
    // shortcut is named in the base layer.
    settings.applications.push_back({.application = FixtureIPCAppIdentity::calendar,
                                     .minimizedWindowPolicy = std::nullopt,
                                     .keyBinding = KeyBinding{.keyCode = 8, .key = "C"},
                                     .shortcutLayer = std::nullopt});
    EXPECT_TRUE(RegressionSettingsOverridesView::hasVisibleOverrides(settings));
    const ShortcutNaming naming{.style = ShortcutNamingStyle::desktopNames};
    // The rows are given no modifier set, so the expected texts name the one they must use for
    // Hyper: Command, Control and Option, without Shift.
    const ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = false};
    // The whole list is compared, order included: the general settings first, then for each
    // application its shortcut followed by its minimized-windows policy. A false setting is still
    // an override and gets its row, as "External app" shows for the internal Hyper key.
    EXPECT_EQ(RegressionSettingsOverridesView::rows(settings, naming),
              (std::vector<RegressionLabelledValue>{
                  {"Focused app switching", "Cycle All Windows"},
                  {"Hyper key authority", "External app"},
                  {"Vim navigation", "Enabled"},
                  {"Workspace filling", "Keep placed window focused"},
                  {"Blank Safari shortcut", naming.text(hyper, HyperShortcutLayer::second, KeyBinding{.keyCode = 1, .key = "S"})},
                  {"Blank Safari minimized windows", "Include When Cycling"},
                  {"Blank Calendar shortcut", naming.text(hyper, HyperShortcutLayer::base, KeyBinding{.keyCode = 8, .key = "C"})},
              }));
    // Guards the comparison above: if both layers were named alike, the expected Safari row would
    // match even when the view used the wrong layer.
    EXPECT_NE(naming.text(hyper, HyperShortcutLayer::second, KeyBinding{.keyCode = 1, .key = "S"}),
              naming.text(hyper, HyperShortcutLayer::base, KeyBinding{.keyCode = 1, .key = "S"}));
}

TEST(RegressionCaseSectionsTests, ExpectationBlocksShowBadgesOnlyForAssertedFlags) {
    // Unset, true and false are three different things in an expectation. Unset draws nothing,
    // while false is an assertion of its own and must show.
    RegressionExpectations expectations;
    expectations.activationOrder = {FixtureIPCAppIdentity::safari, FixtureIPCAppIdentity::mail};
    expectations.preserveUnassertedWindows = true;
    RegressionApplicationExpectation safari;
    safari.application = FixtureIPCAppIdentity::safari;
    safari.active = false;
    // This window is expected to be absent and asserts nothing else, so its block carries no flag
    // badges, not even one for its presence.
    RegressionWindowExpectation onlyPresence;
    onlyPresence.id = "gone";
    onlyPresence.presence = RegressionWindowPresence::absent;
    // Presence is left at its default here, and the block still starts with a "Present" badge. The
    // visible flag is asserted as false and so gives a badge marked false.
    RegressionWindowExpectation flags;
    flags.id = "main";
    flags.key = true;
    flags.visible = false;
    flags.screen = RegressionScreenExpectation::named(RegressionScreenExpectation::Kind::changed);
    safari.windows = {onlyPresence, flags};
    RegressionApplicationExpectation mail;  // windowless: adds no block
    mail.application = FixtureIPCAppIdentity::mail;
    mail.active = true;
    expectations.applications = {safari, mail};

    const auto section = RegressionCaseExpectationsSection::of(expectations);
    EXPECT_EQ(section.activationOrder, "Blank Safari \u2192 Blank Mail");
    EXPECT_TRUE(section.preservesUnassertedWindows);
    // Both blocks come from Safari's two windows. Mail is active but has no windows, so it appears
    // in the activation order only.
    ASSERT_EQ(section.windows.size(), 2U);
    EXPECT_TRUE(section.windows[0].badges.empty());
    // Whether the application is active is stated once for Safari, but it is shown on the window's
    // block, beside the window's own badges.
    EXPECT_EQ(section.windows[0].activeBadge, (RegressionCaseBadge{"Inactive", "circle", RegressionTint::secondary}));
    EXPECT_EQ(section.windows[1].badges,
              (std::vector<RegressionExpectationBadge>{{"Present", true}, {"Key Window", true}, {"Visible", false}}));
    // No frame was asserted for this window, so that part stays empty, while the screen
    // expectation set above is carried over.
    EXPECT_FALSE(section.windows[1].frame);
    EXPECT_TRUE(section.windows[1].screen);

    // Default expectations give no activation text at all, rather than an empty one, and no
    // blocks.
    const auto empty = RegressionCaseExpectationsSection::of({});
    EXPECT_FALSE(empty.activationOrder);
    EXPECT_FALSE(empty.preservesUnassertedWindows);
    EXPECT_TRUE(empty.windows.empty());
    // A single application reads as its bare name, since the arrow only stands between two names.
    RegressionExpectations single;
    single.activationOrder = {FixtureIPCAppIdentity::calendar};
    EXPECT_EQ(RegressionCaseExpectationsSection::of(single).activationOrder, "Blank Calendar");
}

}  // namespace
}  // namespace torvane::regression_case_sections_tests
