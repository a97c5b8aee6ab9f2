/*
 * Checks the draft behind a page that builds automation actions: its choices become a command
 * request, and the request becomes a URL and a terminal command. A draft holds the choices for
 * every action at the same time, and its current action decides which of them enter the request.
 * Reconciliation fits the chosen app, destination and profile to the lists at hand, keeping a
 * choice that is still there. Further tests cover the sorting of apps, the rows shown for an
 * action and the limits of the placement recipe editor.
 */
#include "Features/CommandAPI/AutomationActionDraft.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Features/CommandAPI/CommandURL.hpp"

namespace torvane::automation_action_draft_tests {
namespace {

using Step = TorvaneWindowPlacementStep;

// Takes a single digit: eleven zeros and one digit fill the twelve places of the last group, while
// 10 would make thirteen. The parse result is dereferenced without a check.
Uuid uuid(int n) { return *Uuid::parse("00000000-0000-4000-8000-00000000000" + std::to_string(n)); }

// Without a bundle identifier the app can be told apart by its name only.
InstalledAppSnapshot app(std::string name, std::optional<std::string> bundleIdentifier = std::nullopt) {
    InstalledAppSnapshot app;
    app.localizedName = std::move(name);
    app.bundleIdentifier = std::move(bundleIdentifier);
    return app;
}

// Has an id and a name but no folder, which is enough here because a draft refers to a destination
// by its id.
DestinationBinding destination(int n) {
    DestinationBinding destination;
    destination.id = uuid(n);
    destination.customDisplayName = "Folder " + std::to_string(n);
    return destination;
}

SettingsProfileSummary profile(std::string id) {
    SettingsProfileSummary summary;
    summary.id = id;
    summary.name = "Profile " + id;
    return summary;
}

struct RequestCase {
    std::string label;
    // Applied to a fresh draft, so a case sets only what differs from the defaults and thereby
    // pins those defaults too.
    std::function<void(AutomationActionDraft&)> edit;
    // The URL of the draft, or "" when no entry points come of it.
    std::string url;
    // Compared only when the case expects a URL.
    std::string command;
    // Kept apart from the URL because a draft can yield a request that still has no texts, as the
    // case with the empty recipe does.
    bool hasRequest = true;
};

class AutomationDraftRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(AutomationDraftRequestTest, TurnsTheDraftIntoARequestAndItsTwoTexts) {
    const auto& c = GetParam();
    AutomationActionDraft draft;
    c.edit(draft);
    const auto request = draft.request();
    EXPECT_EQ(request.has_value(), c.hasRequest);
    const auto texts = automationEntryPoints(draft, std::string("torvane"), "torvane");
    if (c.url.empty()) {
        // The message is evaluated only when the check fails, which means that there are texts, so
        // an empty optional is never dereferenced here.
        EXPECT_FALSE(texts) << texts->url;
        return;
    }
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->url, c.url);
    EXPECT_EQ(texts->command, c.command);
    // The URL reads back as the request it came from.
    EXPECT_EQ(parseCommandURL(texts->url, "torvane"), request);
}

// The labels become test names and must be unique and free of spaces and punctuation. A name of
// two spaces counts as no app at all, so that case has no request.
INSTANTIATE_TEST_SUITE_P(
    Actions, AutomationDraftRequestTest,
    ::testing::Values(
        RequestCase{"focusAppWithoutApp", [](auto&) {}, "", "", false},
        RequestCase{"focusApp", [](auto& d) { d.app = app("Safari", "com.apple.Safari"); },
                    "torvane://app/focus?bundle-id=com.apple.Safari", "torvane focus --bundle-id 'com.apple.Safari'"},
        RequestCase{"focusAppBlankName", [](auto& d) { d.app = app("  "); }, "", "", false},
        RequestCase{"finderDestination",
                    [](auto& d) {
                        d.action = AutomationAction::focusFinderDestination;
                        // The draft knows only the id, so both texts name the destination by id
                        // and not by its display name.
                        d.finderDestinationID = uuid(1);
                    },
                    "torvane://finder/focus?target=00000000-0000-4000-8000-000000000001",
                    "torvane finder focus '00000000-0000-4000-8000-000000000001'"},
        RequestCase{"finderWithoutDestination", [](auto& d) { d.action = AutomationAction::focusFinderDestination; }, "", "", false},
        RequestCase{"switchProfile",
                    [](auto& d) {
                        d.action = AutomationAction::switchProfile;
                        d.profileID = "work";
                    },
                    "torvane://profile/use?profile=work", "torvane profiles use 'work'"},
        RequestCase{"maximize", [](auto& d) { d.action = AutomationAction::maximizeWindow; }, "torvane://window/maximize",
                    "torvane window maximize"},
        RequestCase{"resizeOneStep", [](auto& d) { d.action = AutomationAction::resizeWindow; }, "torvane://window/resize/larger",
                    "torvane window resize larger"},
        RequestCase{"resizeThreeSteps",
                    [](auto& d) {
                        // The case before this one sets just the action and gets "larger" with no
                        // step count, as a single step is left out of both texts. A count of 3 is
                        // written out.
                        d.action = AutomationAction::resizeWindow;
                        d.resizeDirection = TorvaneWindowResizeDirection::smaller;
                        d.stepCount = 3;
                    },
                    "torvane://window/resize/smaller?steps=3", "torvane window resize smaller --steps 3"},
        RequestCase{"placeDefault", [](auto& d) { d.action = AutomationAction::placeWindow; }, "torvane://window/place/left",
                    "torvane window place left"},
        RequestCase{"placeEmptyRecipe",
                    [](auto& d) {
                        d.action = AutomationAction::placeWindow;
                        // An untouched draft places to the left. Once the recipe is cleared there
                        // is still a request, but no URL or command can express it.
                        d.placementRecipe.clear();
                    },
                    "", ""},
        RequestCase{"history",
                    [](auto& d) {
                        d.action = AutomationAction::windowHistory;
                        d.historyDirection = TorvaneWindowHistoryDirection::forward;
                    },
                    "torvane://window/history/forward", "torvane window history forward"},
        RequestCase{"cycleWorkspace", [](auto& d) { d.action = AutomationAction::cycleWorkspaceWindows; }, "torvane://workspace/cycle",
                    "torvane workspace cycle"},
        RequestCase{"temporaryShortcut", [](auto& d) { d.action = AutomationAction::assignTemporaryShortcut; },
                    "torvane://shortcut/assign-temporary?target=app&key=S",
                    "torvane shortcut assign-temporary --target app --key 'S'"}),
    [](const auto& info) { return info.param.label; });

TEST(AutomationDraftTest, RequestsCarryOnlyTheirCommandsPayload) {
    AutomationActionDraft draft;
    // The app stays in the draft when the action changes. It must not leak into the workspace
    // request, which would then be limited to that app.
    draft.app = app("Safari", "com.apple.Safari");
    draft.action = AutomationAction::cycleWorkspaceWindows;
    auto request = draft.request();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->command, TorvaneCommand::workspace);
    ASSERT_TRUE(request->workspace);
    EXPECT_FALSE(request->workspace->app);
    EXPECT_FALSE(request->focus);

    draft.action = AutomationAction::assignTemporaryShortcut;
    request = draft.request();
    // The draft never set a target or a key, so these are its defaults. The app chosen earlier is
    // absent here too.
    EXPECT_EQ(request->shortcut, (TorvaneShortcutCommand{.target = TorvaneTemporaryShortcutTarget::app, .key = "S"}));
    EXPECT_EQ(automationEntryPoints(draft, std::nullopt, "torvane"), std::nullopt) << "a build without scheme offers nothing";
}

TEST(AutomationDraftTest, AppsSortAsFileBrowsersSortNames) {
    // A plain character comparison would put "Editor 10" before "Editor 9" and "Browser" before
    // "browser". Here digits compare as numbers, 9 before 10, and case does not separate names.
    const auto sorted = automationApps({app("Editor 10"), app("browser"), app("Editor 9"), app("Browser", "second")});
    std::vector<std::string> names;
    for (const auto& a : sorted) names.push_back(a.localizedName);
    EXPECT_EQ(names, (std::vector<std::string>{"browser", "Browser", "Editor 9", "Editor 10"}));
}

TEST(AutomationDraftTest, ReconciliationKeepsChoicesThatAreStillThereAndTakesTheFirstOtherwise) {
    AutomationActionDraft draft;
    // With empty lists there is no first entry to take, so the choices stay empty.
    reconcileAutomationDraft(draft, {}, {}, {});
    EXPECT_FALSE(draft.app);
    EXPECT_FALSE(draft.finderDestinationID);
    EXPECT_FALSE(draft.profileID);

    const std::vector<InstalledAppSnapshot> apps{app("Mail", "org.mail"), app("Safari", "com.apple.Safari")};
    reconcileAutomationDraft(draft, apps, {destination(1), destination(2)}, {profile("a"), profile("b")});
    EXPECT_EQ(draft.app, apps[0]);
    EXPECT_EQ(draft.finderDestinationID, uuid(1));
    EXPECT_EQ(draft.profileID, "a");

    // A rescan renamed Safari; the draft keeps its own snapshot of it.
    draft.app = app("Safari", "com.apple.Safari");
    draft.finderDestinationID = uuid(2);
    // Profile b is second in the list below, so keeping it cannot be mistaken for falling back to
    // the first entry.
    draft.profileID = "b";
    reconcileAutomationDraft(draft, {app("Mail", "org.mail"), app("Safari 18", "com.apple.Safari")}, {destination(2)},
                             {profile("a"), profile("b")});
    // Safari is recognized by its bundle identifier although its name in the list has changed, and
    // the draft's snapshot is not replaced by the new one.
    EXPECT_EQ(draft.app->localizedName, "Safari");
    EXPECT_EQ(draft.finderDestinationID, uuid(2));
    EXPECT_EQ(draft.profileID, "b");

    // The chosen destination and profile were deleted.
    reconcileAutomationDraft(draft, apps, {destination(3)}, {profile("a")});
    // Id 2 is no longer in the list, so the first remaining destination, 3, takes its place.
    EXPECT_EQ(draft.finderDestinationID, uuid(3));
    EXPECT_EQ(draft.profileID, "a");
    // With no destinations left, the old id must be cleared, or the draft would go on producing a
    // request for a deleted folder.
    reconcileAutomationDraft(draft, apps, {}, {profile("a")});
    EXPECT_FALSE(draft.finderDestinationID);

    AutomationActionDraft stale;
    stale.finderDestinationID = uuid(7);
    // Looking up the selection falls back in the same way as reconciliation: id 7 is not in the
    // list, so the first entry is returned. An empty list gives nothing.
    EXPECT_EQ(selectedAutomationDestination(stale, {destination(1), destination(2)})->id, uuid(1));
    EXPECT_FALSE(selectedAutomationProfile(stale, {}));
}

TEST(AutomationDraftTest, EachActionShowsItsOwnRows) {
    using Row = AutomationRow;
    EXPECT_EQ(automationRows(AutomationAction::focusApp), std::vector<Row>{Row::app});
    EXPECT_EQ(automationRows(AutomationAction::resizeWindow), (std::vector<Row>{Row::resizeDirection, Row::steps}));
    EXPECT_EQ(automationRows(AutomationAction::assignTemporaryShortcut), (std::vector<Row>{Row::shortcutTarget, Row::shortcutKey}));
    // Centering needs no further choice, so the page has no row to show for it.
    EXPECT_TRUE(automationRows(AutomationAction::centerWindow).empty());
    std::vector<std::string> titles;
    for (const auto action : allAutomationActions) titles.push_back(automationActionTitle(action));
    // Checking both ends pins the order in which the actions are listed.
    EXPECT_EQ(titles.front(), "Focus app");
    EXPECT_EQ(titles.back(), "Assign temporary shortcut");
}

TEST(AutomationDraftTest, TheRecipeEditorKeepsOneToEightStepsStartingWithADirection) {
    namespace editor = placementRecipeEditor;
    std::vector<Step> recipe{Step::left};
    // One step and nine attempts would make ten. The first seven fill the recipe to eight, and the
    // last two change nothing.
    for (int i = 0; i < 9; ++i) editor::addStep(recipe);
    EXPECT_EQ(recipe.size(), 8u);
    EXPECT_FALSE(editor::canAddStep(recipe));
    EXPECT_EQ(recipe[7], Step::right);

    recipe = {Step::left, Step::up, Step::down};
    editor::removeStep(recipe, 1);
    EXPECT_EQ(recipe, (std::vector<Step>{Step::left, Step::down}));
    // Index 0 is refused even though another step follows, because that step could be one that may
    // not come first.
    editor::removeStep(recipe, 0);
    EXPECT_EQ(recipe.size(), 2u) << "the first step stays";
    editor::chooseStep(recipe, 1, Step::combineUp);
    EXPECT_EQ(recipe[1], Step::combineUp);

    std::vector<std::string> later;
    for (const auto step : editor::laterStepChoices()) later.push_back(editor::stepTitle(step));
    // Later steps may also resize or combine, which makes ten choices, while the first step has
    // just the four below.
    EXPECT_EQ(later, (std::vector<std::string>{"Left", "Right", "Up", "Down", "Larger", "Smaller", "Combine left", "Combine right",
                                               "Combine up", "Combine down"}));
    EXPECT_EQ(editor::firstStepChoices().size(), 4u);
    // Rows are numbered from one, indexes from zero.
    EXPECT_EQ(editor::stepRowTitle(1), "Step 2");

    std::vector<Step> empty;
    // Adding to an empty recipe also gives a direction, so the result can stand as a first step.
    editor::addStep(empty);
    EXPECT_EQ(empty, std::vector<Step>{Step::right});
}

}  // namespace
}  // namespace torvane::automation_action_draft_tests
