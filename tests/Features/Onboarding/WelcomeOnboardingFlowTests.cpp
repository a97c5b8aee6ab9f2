/*
 * Exercises the logic of the welcome pages without showing them: the order of pages, the journey
 * that remembers where the user is and what was done, the bottom bar derived from it, and the
 * actions that change it. A journey and a set of facts go in; a changed journey, telemetry signals
 * and perhaps a settings section at which the welcome ends come out. Practice results reach the
 * journey separately through two report functions, and the last test runs the final step against a
 * router and a settings store.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Settings/SettingsStoreFixture.hpp"
#include "Features/Onboarding/WelcomeOnboardingFlow.hpp"

namespace torvane::welcome_onboarding_flow_tests {
namespace {

using Page = WelcomeOnboardingPage;
using Action = WelcomeOnboardingAction;
using Direction = WelcomePracticeNavigationDirection;

// The first value is the Accessibility permission, the second whether the Hyper key is ready; the
// two constants stand for both in place and neither in place.
constexpr WelcomeOnboardingFacts granted{PermissionStatus::granted, true};
constexpr WelcomeOnboardingFacts denied{PermissionStatus::deniedOrNotDetermined, false};

// Sets the page directly instead of advancing to it, so the direction stays forward and no
// practice is marked as done or skipped.
WelcomeOnboardingJourney onPage(Page page) {
    WelcomeOnboardingJourney journey;
    journey.page = page;
    return journey;
}

const WelcomeAppShortcutSummary mailShortcut{"bundle:org.example.mail", "Mail", "Hyper+M"};

TEST(WelcomeOnboardingPageTests, RawValuesTitlesStagesAndPreviousPages) {
    struct Row {
        Page page;
        int raw;
        std::string title;
        std::string stage;
        std::optional<Page> previous;
    };
    const std::vector<Row> rows{{Page::intro, 0, "Welcome", "intro", std::nullopt},
                                {Page::hyperSetup, 1, "Hyper", "hyperSetup", Page::intro},
                                {Page::firstShortcut, 2, "Shortcut", "firstShortcut", Page::hyperSetup},
                                {Page::windows, 3, "Windows", "windows", Page::firstShortcut},
                                {Page::ready, 4, "Ready", "ready", Page::windows}};
    // Must stop the test on a mismatch, since the loop uses the index of a row for EnumCases as
    // well.
    ASSERT_EQ(EnumCases<Page>::all.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        EXPECT_EQ(EnumCases<Page>::all[i], row.page);
        EXPECT_EQ(rawValue(row.page), row.raw);
        EXPECT_EQ(welcomeOnboardingPage(row.raw), row.page);
        EXPECT_EQ(title(row.page), row.title);
        EXPECT_EQ(telemetryStage(row.page), row.stage);
        EXPECT_EQ(previous(row.page), row.previous);
    }
    EXPECT_FALSE(welcomeOnboardingPage(-1));
    EXPECT_FALSE(welcomeOnboardingPage(5));
}

TEST(WelcomeOnboardingJourneyTests, MovesOnePageAtATimeAndStopsAtBothEnds) {
    WelcomeOnboardingJourney journey;
    EXPECT_EQ(journey, WelcomeOnboardingJourney{}) << "starts at the intro, going forward, with nothing done";
    journey.goBack();
    EXPECT_EQ(journey, WelcomeOnboardingJourney{}) << "nothing before the intro";

    for (const auto expected : {Page::hyperSetup, Page::firstShortcut, Page::windows, Page::ready}) {
        journey.advance();
        EXPECT_EQ(journey.page, expected);
        EXPECT_EQ(journey.navigationDirection, Direction::forward);
    }
    journey.goBack();
    EXPECT_EQ(journey.page, Page::windows);
    EXPECT_EQ(journey.navigationDirection, Direction::backward);
    // Going to the ready page and back leaves the direction backward; the page is then set by
    // hand, because advancing to it would make the direction forward again and hide whether the
    // last advance touched it.
    journey.advance();
    journey.goBack();
    journey.page = Page::ready;
    const auto atEnd = journey;
    journey.advance();
    EXPECT_EQ(journey, atEnd) << "advance on the ready page keeps even the backward direction";
}

struct BottomBarCase {
    // Becomes the last part of the test's name through the generator at the end of the table, so
    // it must be unique in its suite and, as gtest requires, free of spaces.
    std::string name;
    WelcomeOnboardingJourney journey;
    WelcomeOnboardingFacts facts;
    WelcomeOnboardingBottomBarContent bar;
};

class WelcomeOnboardingBottomBarTests : public ::testing::TestWithParam<BottomBarCase> {};

TEST_P(WelcomeOnboardingBottomBarTests, TitlesAndEnablingFollowThePageAndWhatWasDone) {
    EXPECT_EQ(welcomeOnboardingBottomBar(GetParam().journey, GetParam().facts), GetParam().bar);
}

// Stands for a shortcut that has been made and pressed: the summary alone unlocks Continue and
// removes the skip button.
WelcomeOnboardingJourney withSummary() {
    auto journey = onPage(Page::firstShortcut);
    journey.shortcutSummary = mailShortcut;
    return journey;
}

WelcomeOnboardingJourney windowPracticeDone() {
    auto journey = onPage(Page::windows);
    journey.completedWindowPractice = true;
    return journey;
}

// The windows page has three outcomes: without permission the user may go on under a longer title,
// with permission Continue waits for the practice and a skip is offered, and once the practice is
// done Continue is enabled and the skip disappears. The Hyper page offers no skip, so its button
// stays disabled until the key is ready. On the intro and ready pages a missing permission does
// not disable the button.
INSTANTIATE_TEST_SUITE_P(
    Pages, WelcomeOnboardingBottomBarTests,
    ::testing::Values(
        BottomBarCase{"Intro", onPage(Page::intro), denied, {false, "Set up my first shortcut", "Skip setup", true}},
        BottomBarCase{"HyperNotReady", onPage(Page::hyperSetup), {PermissionStatus::granted, false},
                      {true, "Create my shortcut", std::nullopt, false}},
        BottomBarCase{"HyperReady", onPage(Page::hyperSetup), granted, {true, "Create my shortcut", std::nullopt, true}},
        BottomBarCase{"ShortcutNotYetPressed", onPage(Page::firstShortcut), granted,
                      {true, "Continue", "Skip practice", false}},
        BottomBarCase{"ShortcutPressed", withSummary(), granted, {true, "Continue", std::nullopt, true}},
        BottomBarCase{"WindowsWithoutAccessibility", onPage(Page::windows), denied,
                      {true, "Continue without window features", std::nullopt, true}},
        BottomBarCase{"WindowsPracticeOpen", onPage(Page::windows), granted,
                      {true, "Continue", "Skip window practice", false}},
        BottomBarCase{"WindowsPracticeDone", windowPracticeDone(), granted, {true, "Continue", std::nullopt, true}},
        BottomBarCase{"Ready", onPage(Page::ready), denied, {true, "Start switching", std::nullopt, true}}),
    [](const auto& info) { return info.param.name; });

TEST(WelcomeOnboardingHyperKeyTests, ReadyWhenSwitchedOffOrActive) {
    for (const auto status : {CapsLockHyperKeyStatus::disabled, CapsLockHyperKeyStatus::active,
                              CapsLockHyperKeyStatus::permissionRequired, CapsLockHyperKeyStatus::conflictingRemap,
                              CapsLockHyperKeyStatus::noKeyboard, CapsLockHyperKeyStatus::physicalKeyHeld,
                              CapsLockHyperKeyStatus::unavailable}) {
        EXPECT_TRUE(isWelcomeHyperKeyReady(false, status));
        // When the Hyper key is switched on, active is the one status that counts: even disabled
        // is not ready here, although it is accepted when the key is switched off.
        EXPECT_EQ(isWelcomeHyperKeyReady(true, status), status == CapsLockHyperKeyStatus::active);
    }
}

TEST(WelcomeOnboardingHeaderTests, FinishLaterAndTheSecondlyRefreshBelongToTheMiddlePages) {
    for (const auto page : EnumCases<Page>::all) {
        EXPECT_EQ(offersFinishLater(page), page != Page::intro && page != Page::ready) << title(page);
        // These are the two pages whose bottom bar cases differ by the facts alone: the Hyper
        // key's readiness on one, the permission on the other.
        EXPECT_EQ(refreshesWhileShown(page), page == Page::hyperSetup || page == Page::windows) << title(page);
    }
}

struct ActionCase {
    std::string name;
    WelcomeOnboardingJourney journey;
    Action action;
    WelcomeOnboardingFacts facts;
    // Applied to a copy of the starting journey to build the expected one, so a case states just
    // the difference.
    std::function<void(WelcomeOnboardingJourney&)> expectedChange;
    std::string signalAction;
    // The settings section at which the action ends the welcome, or nothing when the welcome goes
    // on.
    std::optional<SettingsSection> completesAt;
};

class WelcomeOnboardingActionTests : public ::testing::TestWithParam<ActionCase> {};

TEST_P(WelcomeOnboardingActionTests, RecordsTheStepThenChangesTheJourneyOrEndsTheWelcome) {
    const auto& c = GetParam();
    auto journey = c.journey;
    auto expected = c.journey;
    c.expectedChange(expected);
    const auto outcome = performWelcomeOnboardingAction(journey, c.action, c.facts);
    EXPECT_EQ(journey, expected);
    EXPECT_EQ(outcome.completesAt, c.completesAt);
    // Uses the page from before the action: skipping on the shortcut page moves to the windows
    // page, yet the signal must name firstShortcut. The comparison also demands exactly one signal
    // per action.
    EXPECT_EQ(outcome.signals, std::vector{welcomeOnboardingStep(c.signalAction, c.journey.page)});
}

const auto advances = [](WelcomeOnboardingJourney& j) { j.advance(); };
const auto unchanged = [](WelcomeOnboardingJourney&) {};

// Finish later and the intro's skip leave the journey as it is and end in the general section; the
// ready page ends in the apps section.
INSTANTIATE_TEST_SUITE_P(
    Actions, WelcomeOnboardingActionTests,
    ::testing::Values(
        ActionCase{"IntroContinues", onPage(Page::intro), Action::primary, denied, advances, "continued", std::nullopt},
        ActionCase{"IntroSkipsSetupToGeneral", onPage(Page::intro), Action::secondary, denied, unchanged, "skipped",
                   SettingsSection::general},
        ActionCase{"HyperBack", onPage(Page::hyperSetup), Action::back, granted,
                   [](auto& j) { j.goBack(); }, "back", std::nullopt},
        ActionCase{"HyperFinishLater", onPage(Page::hyperSetup), Action::finishLater, granted, unchanged,
                   "finishLater", SettingsSection::general},
        ActionCase{"ShortcutSkipped", onPage(Page::firstShortcut), Action::secondary, granted,
                   [](auto& j) {
                       j.skippedShortcutPractice = true;
                       j.advance();
                   },
                   "skipped", std::nullopt},
        ActionCase{"ShortcutFinishLater", withSummary(), Action::finishLater, granted, unchanged, "finishLater",
                   SettingsSection::general},
        ActionCase{"WindowsWithoutAccessibilityContinues", onPage(Page::windows), Action::primary, denied,
                   [](auto& j) {
                       // Continuing without permission is reported as "continued" yet recorded as
                       // skipped window features, the same mark the skip button leaves.
                       j.skippedWindowFeatures = true;
                       j.advance();
                   },
                   "continued", std::nullopt},
        ActionCase{"WindowsPracticeSkipped", onPage(Page::windows), Action::secondary, granted,
                   [](auto& j) {
                       j.skippedWindowFeatures = true;
                       j.advance();
                   },
                   "skipped", std::nullopt},
        ActionCase{"WindowsPracticeDoneContinues", windowPracticeDone(), Action::primary, granted, advances,
                   "continued", std::nullopt},
        ActionCase{"WindowsFinishLater", onPage(Page::windows), Action::finishLater, denied, unchanged, "finishLater",
                   SettingsSection::general},
        ActionCase{"ReadyStartsSwitchingInApps", onPage(Page::ready), Action::primary, denied, unchanged, "continued",
                   SettingsSection::apps}),
    [](const auto& info) { return info.param.name; });

TEST(WelcomeOnboardingReportTests, APracticeCountsAsCompletedOnceWhenItsResultArrives) {
    auto journey = onPage(Page::firstShortcut);
    // Set beforehand so that the arriving summary has something to clear: a finished practice
    // cancels an earlier skip.
    journey.skippedShortcutPractice = true;
    EXPECT_EQ(reportWelcomeShortcutSummary(journey, mailShortcut),
              std::vector{welcomeOnboardingStep("completed", Page::firstShortcut)});
    EXPECT_EQ(journey.shortcutSummary, mailShortcut);
    EXPECT_FALSE(journey.skippedShortcutPractice);
    EXPECT_TRUE(reportWelcomeShortcutSummary(journey, mailShortcut).empty()) << "no second completion";
    // Taking the summary away clears it without a signal, so a withdrawal is not reported as a
    // step.
    EXPECT_TRUE(reportWelcomeShortcutSummary(journey, std::nullopt).empty());
    EXPECT_FALSE(journey.shortcutSummary);

    journey.page = Page::windows;
    journey.skippedWindowFeatures = true;
    EXPECT_EQ(reportWelcomeWindowPractice(journey, true), std::vector{welcomeOnboardingStep("completed", Page::windows)});
    EXPECT_TRUE(journey.completedWindowPractice);
    EXPECT_FALSE(journey.skippedWindowFeatures);
    EXPECT_TRUE(reportWelcomeWindowPractice(journey, true).empty());
    EXPECT_TRUE(reportWelcomeWindowPractice(journey, false).empty());
    EXPECT_FALSE(journey.completedWindowPractice);
}

TEST(WelcomeOnboardingReportTests, TheStepSignalNamesTheActionAndTheStage) {
    EXPECT_EQ(welcomeOnboardingStep("viewed", Page::hyperSetup),
              (TelemetrySignal{"onboarding.step",
                               {{"action", TelemetryValue("viewed")}, {"stage", TelemetryValue("hyperSetup")}}}));
}

class WelcomeOnboardingCompletionTests : public testing::SettingsStoreFixture {};

TEST_F(WelcomeOnboardingCompletionTests, TheSectionIsChosenBeforeTheFlagIsSet) {
    auto& store = makeStore();
    SettingsRouter router;
    std::vector<bool> completedWhenSectionChanged;
    // Notes the flag at the moment the section changes. The callback holds the vector and the
    // store by reference, so both are declared before it.
    const auto subscription = router.selection().subscribe(
        [&](SettingsSection) { completedWhenSectionChanged.push_back(store.settings().hasCompletedOnboarding); });

    completeWelcomeOnboarding(router, store, SettingsSection::apps);
    EXPECT_EQ(router.selection().value(), SettingsSection::apps);
    // One entry, and it is false: the callback ran once, while the onboarding still counted as
    // unfinished. Setting the flag first would record true.
    EXPECT_EQ(completedWhenSectionChanged, std::vector{false});
    EXPECT_TRUE(store.settings().hasCompletedOnboarding);
}

}  // namespace
}  // namespace torvane::welcome_onboarding_flow_tests
