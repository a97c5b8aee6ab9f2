/*
 * Sends command requests through the router fixture and checks both the answer and what reached
 * the fake coordinator. Most tests follow one pattern: a table pairs each outcome the coordinator
 * can be told to return with the expected ok flag, code and message, and a loop sets the outcome,
 * sends the request and compares. Other tests cover the steps before the coordinator, such as
 * finding an app, folder or profile and judging arguments, and check that a refused request
 * triggers no action. Settings, running apps, folder references and results are fixture state that
 * a test sets before it calls respond.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "Features/CommandAPI/CommandRouterTestSupport.hpp"
#include "OS/KeyCodes.hpp"

namespace torvane::testing::command_handler_tests {
namespace {

using K = AppSwitchResult::Kind;

// Ok, code and message of a response that must carry no payload.
struct Answer {
    bool ok;
    std::string code;
    std::string message;
    bool operator==(const Answer&) const = default;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print both sides
// of a failed comparison as readable text.
void PrintTo(const Answer& answer, std::ostream* out) { *out << answer.ok << " " << answer.code << " " << answer.message; }

// Reduces a response to the three values the tables compare. The payload checks do not stop the
// test, so the answer is still returned and compared after one fails. The workspaces member is not
// among the payloads checked, which lets the workspace list answers pass through here as well.
Answer answerOf(const TorvaneCommandResponse& response) {
    EXPECT_FALSE(response.status || response.apps || response.finder || response.profiles || response.regression);
    EXPECT_EQ(response.version, 4);
    return {response.ok, response.code, response.message};
}

// Lets a table name a plain kind where the coordinator needs a whole result. The switch has no
// default, so compilers that warn about unhandled enumerators can point out a new kind;
// noSelectableWindows leaves the switch and uses the final return, which gives every path a value.
AppSwitchResult resultOf(K kind) {
    switch (kind) {
        case K::focused: return AppSwitchResult::focused({});
        case K::focusFailed: return AppSwitchResult::focusFailed({});
        case K::cancelled: return AppSwitchResult::cancelled();
        case K::launched: return AppSwitchResult::launched();
        case K::launchFailed: return AppSwitchResult::launchFailed();
        case K::activatedWithoutAccessibility: return AppSwitchResult::activatedWithoutAccessibility();
        case K::handledWindowlessApp: return AppSwitchResult::handledWindowlessApp();
        case K::noSelectableWindows: break;
    }
    return AppSwitchResult::noSelectableWindows();
}

std::string lowercased(std::string text) {
    // The parameter is unsigned char because std::tolower has undefined behaviour for negative
    // values other than EOF, which a plain char can hold.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Adds a default scene and one builder per command to the router fixture. Each builder starts from
// requestFor and fills in the one member that belongs to its command, so a test that needs the
// member left out calls requestFor directly.
class CommandHandlerTest : public CommandRouterFixture {
protected:
    CommandHandlerTest() {
        // Atlas has a binding and Terminal is merely running, so tests can pick an app from either
        // source by name. "Nothing" matches neither and serves as the unknown app throughout.
        atlas = appBinding("Atlas", "com.example.atlas", "A");
        settings.current.bindings = {atlas};
        coordinator.appsAfterRefresh = {runningApp("Terminal", "org.example.terminal")};
    }

    TorvaneCommandRequest focus(TorvaneAppSelector selector) {
        auto request = requestFor(TorvaneCommand::focus);
        request.focus = TorvaneFocusCommand{std::move(selector)};
        return request;
    }
    TorvaneCommandRequest window(TorvaneWindowCommand command) {
        auto request = requestFor(TorvaneCommand::window);
        request.window = std::move(command);
        return request;
    }
    TorvaneCommandRequest finder(TorvaneFinderAction action, std::optional<std::string> target = std::nullopt) {
        auto request = requestFor(TorvaneCommand::finder);
        request.finder = TorvaneFinderCommand{action, std::move(target)};
        return request;
    }
    TorvaneCommandRequest profiles(TorvaneProfilesAction action, std::optional<std::string> profile = std::nullopt) {
        auto request = requestFor(TorvaneCommand::profiles);
        request.profiles = TorvaneProfilesCommand{action, std::move(profile)};
        return request;
    }
    TorvaneCommandRequest shortcut(TorvaneShortcutCommand command) {
        auto request = requestFor(TorvaneCommand::shortcut);
        request.shortcut = std::move(command);
        return request;
    }

    // Builds a binding for a folder path. The reference data comes from the fixture's own
    // folderReferences, so a test can later change the fate of the same path through movedTo, gone
    // or files. The reference is dereferenced unchecked, so makeReferenceData must succeed for the
    // path given.
    DestinationBinding destination(std::string path, std::optional<std::string> name = std::nullopt) {
        DestinationBinding binding;
        // A random id keeps bindings distinct even when their names differ only by case.
        binding.id = Uuid::random();
        binding.customDisplayName = std::move(name);
        binding.folder.bookmarkData = *folderReferences.makeReferenceData(path);
        binding.folder.lastKnownURL = FileURL::fromPath(path, true);
        return binding;
    }

    // Kept beside the copy in the settings so that tests can compare requests with the binding's
    // app, id and policy.
    AppBinding atlas;
};

TEST_F(CommandHandlerTest, AnswersEachSwitchResultOfTheFocusCommand) {
    // Launching, or activating without Accessibility, still counts as success for a focus request;
    // a cancelled switch and an app without selectable windows do not.
    const std::pair<K, Answer> table[] = {
        {K::focused, {true, "app-focused", "Focused Atlas."}},
        {K::focusFailed, {false, "app-focus-failed", "Could not focus Atlas."}},
        {K::cancelled, {false, "app-switch-cancelled", "App switch was cancelled."}},
        {K::launched, {true, "app-launched", "Launched Atlas."}},
        {K::launchFailed, {false, "app-launch-failed", "Could not launch Atlas."}},
        {K::activatedWithoutAccessibility, {true, "app-activated-without-accessibility", "Activated Atlas without exact window focus."}},
        {K::handledWindowlessApp, {true, "app-activated", "Activated Atlas."}},
        {K::noSelectableWindows, {false, "app-no-windows", "No selectable windows found for Atlas."}},
    };
    for (const auto& [result, answer] : table) {
        SCOPED_TRACE(rawValue(result));
        coordinator.switchResult = resultOf(result);
        // The selector is written in lower case while the messages say "Atlas", which shows that
        // the text comes from the matched binding and not from the request.
        EXPECT_EQ(answerOf(respond(focus({.name = "atlas"}), TorvaneCommandSource::urlAction)), answer);
    }
    // The request does not depend on the result, so checking the last one is enough. Its source
    // follows the command source passed to respond.
    EXPECT_EQ(coordinator.switchRequests.back(),
              (AppSwitchRequest{atlas.app, atlas.id, atlas.minimizedWindowPolicy, AppSwitchSource::urlAction}));
}

TEST_F(CommandHandlerTest, FocusOfAnUnknownAppNeverReachesTheCoordinator) {
    EXPECT_EQ(answerOf(respond(focus({.name = "Nothing"}))), (Answer{false, "app-not-found", "No matching app found."}));
    // The count is taken before the next request, which does reach the coordinator.
    EXPECT_EQ(coordinator.actionCount(), 0u);
    // A running app without a binding switches by its own identity and name.
    coordinator.switchResult = AppSwitchResult::focused({});
    EXPECT_EQ(answerOf(respond(focus({.bundleIdentifier = "org.example.terminal"}))).message, "Focused Terminal.");
    EXPECT_EQ(coordinator.switchRequests.back().bindingID, std::nullopt);
    // This call to respond names no source, and the command line is what arrives by default.
    EXPECT_EQ(coordinator.switchRequests.back().source, AppSwitchSource::commandLine);
}

// The settings command opens the window only where there is one to open, and says which it did.
TEST_F(CommandHandlerTest, TheSettingsCommandOpensTheSettingsWindowWhereThereIsOne) {
    int opened = 0;
    bool hasWindow = false;
    // The callback's return value decides the answer. It captures local variables by reference, so
    // changing hasWindow below alters the next response without installing a new callback.
    openSettingsWindow = [&] {
        if (hasWindow) ++opened;
        return hasWindow;
    };
    EXPECT_EQ(answerOf(respond(requestFor(TorvaneCommand::settings))),
              (Answer{false, "settings-unavailable", "Torvane has no settings window to open here."}));
    hasWindow = true;
    EXPECT_EQ(answerOf(respond(requestFor(TorvaneCommand::settings))),
              (Answer{true, "settings-opened", "Opened the settings window."}));
    // The first request found no window and must not have counted as opened, so two requests leave
    // the count at one.
    EXPECT_EQ(opened, 1);
}

// An ambiguous name still selects nothing, but the answer names the candidates of the stage it
// stopped at and how to pick one; a name matched once among the running apps is no ambiguity.
TEST_F(CommandHandlerTest, AnAmbiguousNameNamesItsCandidatesAndHowToPickOne) {
    // Two pairs of running apps share a display name and differ in their identifier, so a name
    // alone cannot separate them but an identifier can.
    coordinator.appsAfterRefresh = {runningApp("XTerm", "xterm"), runningApp("XTerm", "debian-xterm"),
                                    runningApp("Calculator", "xcalc"), runningApp("Calculator", "org.gnome.Calculator")};
    // Builds the whole expected answer from the candidate list and its count, so the wording
    // stands in one place. The names must be passed in the order of the running apps.
    const auto ambiguous = [](std::string names, int count) {
        return Answer{false, "app-not-found",
                      "No app was chosen: the name matches " + std::to_string(count) + " apps: " + names +
                          ". Name one by its identifier (--bundle-id, or \"bundle-id\" in a URL)."};
    };
    // "xterm" equals both XTerm names when case is ignored, while "Calc" is merely contained in
    // both Calculator names, so ambiguity is covered for equal and for partial matches.
    EXPECT_EQ(answerOf(respond(focus({.name = "xterm"}))), ambiguous("XTerm (xterm), XTerm (debian-xterm)", 2));
    EXPECT_EQ(answerOf(respond(focus({.name = "Calc"}))), ambiguous("Calculator (xcalc), Calculator (org.gnome.Calculator)", 2));
    TorvaneWindowCommand cycle;
    cycle.action = TorvaneWindowAction::cycle;
    cycle.app = TorvaneAppSelector{.name = "XTerm"};
    // A window command has to explain an ambiguous app in the same words as the focus command.
    EXPECT_EQ(answerOf(respond(window(cycle))).message, ambiguous("XTerm (xterm), XTerm (debian-xterm)", 2).message);
    EXPECT_EQ(answerOf(respond(focus({.name = "Nothing"}))).message, "No matching app found.");
    EXPECT_EQ(coordinator.actionCount(), 0u);
    coordinator.switchResult = AppSwitchResult::focused({});
    // The identifier settles what the name could not: "xcalc" belongs to just one of the two
    // Calculators.
    EXPECT_EQ(answerOf(respond(focus({.bundleIdentifier = "xcalc"}))).message, "Focused Calculator.");
}

// Availability comes from the folder references a destination switch opens folders through, so
// the list and the switch never disagree about a folder.
TEST_F(CommandHandlerTest, ListsFinderDestinationsWithTheirCurrentFolderKeyAndAvailability) {
    // With no custom name, the list shows the last part of the path, here "Documents".
    auto documents = destination("/home/user/Documents");
    documents.keyBinding = KeyBinding{.keyCode = 2, .key = "D"};
    auto moved = destination("/home/user/Old", "Projects");
    // The reference now leads to another path. The list must report the new path and stay
    // available, while the custom name "Projects" is kept.
    folderReferences.movedTo["/home/user/Old"] = "/home/user/Work/Projects";
    auto gone = destination("/home/user/Gone");
    // A folder that can no longer be found is still listed, with its last known path and marked
    // unavailable.
    folderReferences.gone.insert("/home/user/Gone");
    auto file = destination("/home/user/notes.txt");
    // The path exists but is a file, so it cannot be opened as a folder and counts as unavailable
    // too.
    folderReferences.files.insert("/home/user/notes.txt");
    settings.current.destinationBindings = {documents, moved, gone, file};

    // The list action takes no target; the text given here must neither filter the list nor cause
    // a failure.
    const auto response = respond(finder(TorvaneFinderAction::list, "ignored"));
    EXPECT_EQ(response.message, "Finder shortcuts.");
    ASSERT_TRUE(response.finder);
    EXPECT_EQ(*response.finder,
              (std::vector<TorvaneFinderDestinationPayload>{
                  {documents.id.text(), "Documents", "/home/user/Documents", "⌘⌃⌥D", true},
                  {moved.id.text(), "Projects", "/home/user/Work/Projects", std::nullopt, true},
                  {gone.id.text(), "Gone", "/home/user/Gone", std::nullopt, false},
                  {file.id.text(), "notes.txt", "/home/user/notes.txt", std::nullopt, false}}));

    settings.current.destinationBindings.clear();
    auto request = requestFor(TorvaneCommand::finder);  // no member: the list
    const auto empty = respond(request);
    EXPECT_EQ(empty.message, "No Finder shortcuts.");
    // Comparing with an empty vector also proves that the payload is present, since an unset
    // optional would not be equal to it.
    EXPECT_EQ(empty.finder, std::vector<TorvaneFinderDestinationPayload>{});
}

TEST_F(CommandHandlerTest, FindsAFinderDestinationByIdThenUniqueNameAndHoldsTheSwitchingStateAroundTheSwitch) {
    // "Reports" and "reports" differ only in case, so a name lookup that ignores case cannot
    // choose between them, while their ids still can.
    const auto one = destination("/home/user/Reports", "Reports");
    const auto two = destination("/home/user/reports-old", "reports");
    const auto three = destination("/home/user/Music");
    settings.current.destinationBindings = {one, two, three};
    std::vector<bool> activeDuringSwitch;
    // The hook runs while the coordinator is switching, which is the one moment the switching
    // state can be seen as active; after respond returns it must already be released.
    coordinator.onDestinationSwitch = [&] { activeDuringSwitch.push_back(diagnosticStates.isActive(DiagnosticStateDomain::switching)); };

    // The blank target is treated like a missing one. "REPORTS" fits two destinations and is
    // refused, "mus" is contained in Music alone, and the lower-case id picks the second of the
    // two similar names.
    const std::pair<std::optional<std::string>, Answer> lookups[] = {
        {std::nullopt, {false, "missing-destination", "Provide a destination name or ID."}},
        {"   ", {false, "missing-destination", "Provide a destination name or ID."}},
        {"REPORTS", {false, "destination-not-found", "No unambiguous destination found."}},
        {"00000000-0000-0000-0000-000000000001", {false, "destination-not-found", "No unambiguous destination found."}},
        {"mus", {true, "destination-opened", "Opened Music."}},
        {lowercased(two.id.text()), {true, "destination-opened", "Opened reports."}},
    };
    for (const auto& [target, answer] : lookups) {
        SCOPED_TRACE(target.value_or("(none)"));
        EXPECT_EQ(answerOf(respond(finder(TorvaneFinderAction::focus, target))), answer);
    }
    // Of the six lookups two succeed, so exactly two switches may reach the coordinator, in table
    // order: Music, then reports.
    ASSERT_EQ(coordinator.destinations.size(), 2u);
    EXPECT_EQ(coordinator.destinations[0], three);
    EXPECT_EQ(coordinator.destinations[1], two);
    EXPECT_EQ(activeDuringSwitch, (std::vector{true, true}));
    // The state must not outlive the request, or the diagnostics would keep showing a switch in
    // progress.
    EXPECT_FALSE(diagnosticStates.isActive(DiagnosticStateDomain::switching));
}

TEST_F(CommandHandlerTest, AnswersEachDestinationSwitchResult) {
    settings.current.destinationBindings = {destination("/home/user/Music")};
    using D = DestinationSwitchResult;
    // Opening the folder counts as success even when no exact window could be focused. The code
    // tells apart whether that was for lack of Accessibility, and an unavailable folder is
    // reported separately from one that failed to open.
    const std::pair<D, Answer> table[] = {
        {D::focused({}), {true, "destination-focused", "Focused Music."}},
        {D::focusFailed({}), {false, "destination-focus-failed", "Could not focus Music."}},
        {D::openedWithoutExactWindow(), {true, "destination-opened", "Opened Music."}},
        {D::openedWithoutAccessibility(), {true, "destination-opened-without-accessibility", "Opened Music without exact window focus."}},
        {D::unavailable(), {false, "destination-unavailable", "Music is unavailable."}},
        {D::openFailed(), {false, "destination-open-failed", "Could not open Music."}},
        {D::cancelled(), {false, "destination-switch-cancelled", "Destination switch was cancelled."}},
    };
    for (const auto& [result, answer] : table) {
        SCOPED_TRACE(rawValue(result.kind));
        coordinator.destinationResult = result;
        EXPECT_EQ(answerOf(respond(finder(TorvaneFinderAction::focus, "music"))), answer);
    }
}

TEST_F(CommandHandlerTest, ListsTellsAndSwitchesProfilesByIdThenUniqueName) {
    // "Work" is also the start of "Work Laptop", so a short text can match both while "lap"
    // matches just one.
    settings.summaries = {{.id = "p-work", .name = "Work", .isActive = true, .assignedShortcutCount = 3},
                          {.id = "p-laptop", .name = "Work Laptop", .assignedShortcutCount = 1}};
    const auto list = respond(requestFor(TorvaneCommand::profiles));  // no member: the list
    EXPECT_EQ(list.message, "Profiles.");
    EXPECT_EQ(list.profiles, (std::vector<TorvaneProfilePayload>{{"p-work", "Work", true, 3}, {"p-laptop", "Work Laptop", false, 1}}));
    // Current returns the active profile alone, and ignores the text it is given.
    EXPECT_EQ(respond(profiles(TorvaneProfilesAction::current, "ignored")).profiles,
              (std::vector<TorvaneProfilePayload>{{"p-work", "Work", true, 3}}));

    // "wor" is contained in both names and is refused. "P-WORK" fails because ids are compared
    // with their case and no name contains it. " work\n" is trimmed and then equals Work, which
    // wins although Work Laptop contains it as well.
    const std::pair<std::optional<std::string>, std::optional<std::string>> uses[] = {
        {"wor", std::nullopt},       {"P-WORK", std::nullopt},  {"lap", "p-laptop"},
        {" work\n", "p-work"},       {"p-laptop", "p-laptop"},
    };
    for (const auto& [text, switchedTo] : uses) {
        SCOPED_TRACE(*text);
        // Cleared for each row, so that the check below sees the switches of this request alone.
        switchedProfiles.clear();
        const auto response = respond(profiles(TorvaneProfilesAction::use, text));
        if (!switchedTo) {
            // The whole response is compared here, which also shows that a failed lookup carries
            // no profile list.
            EXPECT_EQ(response, TorvaneCommandResponse::failure("No matching profile found.", "profile-not-found"));
            EXPECT_TRUE(switchedProfiles.empty());
            continue;
        }
        EXPECT_EQ(switchedProfiles, std::vector{*switchedTo});
        EXPECT_EQ(response.code, "profile-switched");
        ASSERT_TRUE(response.profiles);
        // The returned list must already show the state after the switch: the chosen profile is
        // active and the others are not.
        for (const auto& profile : *response.profiles) EXPECT_EQ(profile.active, profile.id == *switchedTo);
    }
    EXPECT_EQ(respond(profiles(TorvaneProfilesAction::use, "lap")).message, "Switched to Work Laptop.");
}

TEST_F(CommandHandlerTest, ProfileUseFailuresAndEmptyLists) {
    settings.summaries = {{.id = "p-work", .name = "Work"}};
    EXPECT_EQ(respond(profiles(TorvaneProfilesAction::use, "  ")),
              TorvaneCommandResponse::failure("Provide a profile name or ID.", "missing-profile"));
    // The name matches, so this failure comes from the switch itself and has its own code,
    // distinct from a profile that was not found.
    switcherSucceeds = false;
    EXPECT_EQ(respond(profiles(TorvaneProfilesAction::use, "Work")),
              TorvaneCommandResponse::failure("Could not switch profile.", "profile-switch-failed"));
    // No summary is marked active here, so current still answers normally, with an empty list and
    // not a failure.
    const auto current = respond(profiles(TorvaneProfilesAction::current));
    EXPECT_EQ(current.message, "Current profile.");
    EXPECT_EQ(current.profiles, std::vector<TorvaneProfilePayload>{});
    settings.summaries.clear();
    EXPECT_EQ(respond(profiles(TorvaneProfilesAction::list)).message, "No profiles.");
}

TEST_F(CommandHandlerTest, JudgesEachWindowActionsArgumentsAfterItsApp) {
    using A = TorvaneWindowAction;
    using S = TorvaneWindowPlacementStep;
    const auto larger = TorvaneWindowResizeDirection::larger;
    const auto back = TorvaneWindowHistoryDirection::back;
    // Nine steps are one more than the longest recipe accepted in the valid table below, which has
    // eight.
    const std::vector<S> nine(9, S::left);
    // An argument that the action does not use is refused, not ignored, as with steps on restore.
    // Resize needs a direction and 1 to 10 steps, so 0 and 11 fail. A recipe must not be empty and
    // may not begin by combining or resizing. History is refused even with an unknown app, so its
    // arguments are judged before an app lookup could answer.
    const std::pair<TorvaneWindowCommand, const char*> invalid[] = {
        {{.action = A::history}, "Window history has invalid arguments."},
        {{.action = A::history, .app = TorvaneAppSelector{.name = "Nothing"}, .historyDirection = back}, "Window history has invalid arguments."},
        {{.action = A::maximize, .historyDirection = back}, "Window maximize has invalid arguments."},
        {{.action = A::restore, .steps = 1}, "Window restore has invalid arguments."},
        {{.action = A::center, .recipe = std::vector{S::left}}, "Window center has invalid arguments."},
        {{.action = A::cycle, .resizeDirection = larger}, "Window cycle has invalid arguments."},
        {{.action = A::resize}, "Window resize has invalid arguments."},
        {{.action = A::resize, .resizeDirection = larger, .steps = 0}, "Window resize has invalid arguments."},
        {{.action = A::resize, .resizeDirection = larger, .steps = 11}, "Window resize has invalid arguments."},
        {{.action = A::place}, "Window placement has an invalid recipe."},
        {{.action = A::place, .recipe = std::vector<S>{}}, "Window placement has an invalid recipe."},
        {{.action = A::place, .recipe = nine}, "Window placement has an invalid recipe."},
        {{.action = A::place, .recipe = std::vector{S::combineLeft}}, "Window placement has an invalid recipe."},
        {{.action = A::place, .recipe = std::vector{S::larger, S::left}}, "Window placement has an invalid recipe."},
        {{.action = A::place, .steps = 2, .recipe = std::vector{S::left}}, "Window placement has an invalid recipe."},
    };
    for (const auto& [command, message] : invalid) {
        SCOPED_TRACE(message);
        EXPECT_EQ(answerOf(respond(window(command))), (Answer{false, "invalid-window-command", message}));
    }
    // The app is resolved first: an unknown app with bad arguments is "app-not-found".
    EXPECT_EQ(answerOf(respond(window({.action = A::resize, .app = TorvaneAppSelector{.name = "Nothing"}}))).code, "app-not-found");
    // Neither the invalid commands nor the unknown app may have led to any action.
    EXPECT_EQ(coordinator.actionCount(), 0u);

    // A resize without steps becomes one step, and 10 is still accepted. The long recipe has
    // exactly eight steps and mixes moves, a combination and a size change, which shows that the
    // order and the repeated steps survive the translation.
    const std::pair<TorvaneWindowCommand, DirectWindowCommand> valid[] = {
        {{.action = A::resize, .resizeDirection = larger}, DirectWindowCommand::resize(QuickLayoutSizeAdjustment::larger, 1)},
        {{.action = A::resize, .resizeDirection = TorvaneWindowResizeDirection::smaller, .steps = 10},
         DirectWindowCommand::resize(QuickLayoutSizeAdjustment::smaller, 10)},
        {{.action = A::place, .recipe = std::vector{S::up, S::combineRight, S::smaller, S::left, S::left, S::left, S::left, S::down}},
         DirectWindowCommand::place({DirectWindowPlacementStep::move(LayoutPlacementDirection::up),
                                     DirectWindowPlacementStep::combine(LayoutPlacementDirection::right),
                                     DirectWindowPlacementStep::adjust(QuickLayoutSizeAdjustment::smaller),
                                     DirectWindowPlacementStep::move(LayoutPlacementDirection::left),
                                     DirectWindowPlacementStep::move(LayoutPlacementDirection::left),
                                     DirectWindowPlacementStep::move(LayoutPlacementDirection::left),
                                     DirectWindowPlacementStep::move(LayoutPlacementDirection::left),
                                     DirectWindowPlacementStep::move(LayoutPlacementDirection::down)})},
        {{.action = A::center, .app = TorvaneAppSelector{.shortcutKey = "a"}}, DirectWindowCommand::center()},
    };
    for (const auto& [command, expected] : valid) {
        (void)respond(window(command));
        // Neighbouring rows expect different commands, so a request that was dropped would leave
        // the previous row's command here and fail.
        EXPECT_EQ(coordinator.placements.back().first, expected);
    }
    // The last row chose Atlas by its shortcut key in lower case, so its placement carries a full
    // request for that app.
    EXPECT_EQ(coordinator.placements.back().second,
              (AppSwitchRequest{atlas.app, atlas.id, atlas.minimizedWindowPolicy, AppSwitchSource::commandLine}));
    // The first row named no app, which is passed on as an absent request and not as a failure.
    EXPECT_EQ(coordinator.placements.front().second, std::nullopt);
}

TEST_F(CommandHandlerTest, AnswersEachWindowOutcome) {
    using R = DirectWindowCommandResult;
    // A window that is already in the requested state counts as success, with its own code so that
    // a caller can tell that nothing changed.
    const std::pair<R, Answer> placements[] = {
        {R::applied, {true, "window-maximize-applied", "Window maximize completed."}},
        {R::unchanged, {true, "window-unchanged", "Window was already in the requested state."}},
        {R::accessibilityRequired, {false, "accessibility-required", "Window actions need Accessibility permission."}},
        {R::appNotRunning, {false, "app-not-running", "The selected app is not running."}},
        {R::windowNotFound, {false, "window-not-found", "No eligible window found."}},
        {R::restoreUnavailable, {false, "window-restore-unavailable", "No remembered window frame is available."}},
        {R::busy, {false, "window-action-busy", "Finish the current Workspace edit first."}},
        {R::notPlaced,
         {false, "window-not-placed", "The window manager did not place the window; it may arrange its windows itself."}},
        {R::failed, {false, "window-action-failed", "Could not complete the window action."}},
    };
    for (const auto& [result, answer] : placements) {
        SCOPED_TRACE(rawValue(result));
        coordinator.placementResult = result;
        EXPECT_EQ(answerOf(respond(window({.action = TorvaneWindowAction::maximize}))), answer);
    }
    // The loop above ended on the failed result, so it has to be set back before the success text
    // is checked.
    coordinator.placementResult = R::applied;
    // The code and the message are made from the action's name: maximize gave
    // "window-maximize-applied", so place gives "window-place-applied".
    EXPECT_EQ(answerOf(respond(window({.action = TorvaneWindowAction::place, .recipe = std::vector{TorvaneWindowPlacementStep::left}}))),
              (Answer{true, "window-place-applied", "Window place completed."}));

    // The same kinds are judged differently here than for the focus command: a launch, or an
    // activation without Accessibility, did not cycle any window and is therefore a failure.
    const std::pair<K, Answer> cycles[] = {
        {K::focused, {true, "app-window-focused", "Focused the next app window."}},
        {K::focusFailed, {false, "app-window-focus-failed", "Could not focus the next app window."}},
        {K::cancelled, {false, "app-switch-cancelled", "App switch was cancelled."}},
        {K::launched, {false, "app-not-running", "The selected app is not running."}},
        {K::launchFailed, {false, "app-not-running", "The selected app is not running."}},
        {K::activatedWithoutAccessibility, {false, "accessibility-required", "Window cycling needs Accessibility permission."}},
        {K::handledWindowlessApp, {false, "app-window-unavailable", "No eligible app windows are available."}},
        {K::noSelectableWindows, {false, "app-window-unavailable", "No eligible app windows are available."}},
    };
    for (const auto& [result, answer] : cycles) {
        SCOPED_TRACE(rawValue(result));
        coordinator.cycleResult = resultOf(result);
        EXPECT_EQ(answerOf(respond(window({.action = TorvaneWindowAction::cycle}))), answer);
    }

    using H = WindowHistoryNavigationResult;
    const std::pair<H, Answer> history[] = {
        {H::focused, {true, "window-history-focused", "Focused a window from history."}},
        {H::accessibilityRequired, {false, "accessibility-required", "Window history needs Accessibility permission."}},
        {H::unavailable, {false, "window-history-unavailable", "No window is available in that history direction."}},
    };
    for (const auto& [result, answer] : history) {
        coordinator.historyResult = result;
        // History needs a direction and no app; any other combination would be refused before the
        // prepared result could be used.
        EXPECT_EQ(answerOf(respond(window({.action = TorvaneWindowAction::history,
                                           .historyDirection = TorvaneWindowHistoryDirection::forward}))),
                  answer);
    }
    // The request's direction has to be translated into the coordinator's own type without being
    // reversed.
    EXPECT_EQ(coordinator.historyDirections.back(), WindowHistoryDirection::forward);
}

TEST_F(CommandHandlerTest, AnswersEachWorkspaceOutcomeAndRefusesAnUnknownApp) {
    using R = WorkspaceCycleResult;
    const std::pair<R, Answer> table[] = {
        {R::focused, {true, "workspace-window-focused", "Focused the next Workspace window."}},
        {R::workspacesDisabled, {false, "workspaces-disabled", "Workspaces are off in Settings."}},
        {R::accessibilityRequired, {false, "accessibility-required", "Workspace cycling needs Accessibility permission."}},
        {R::workspaceNotFound, {false, "workspace-not-found", "No matching Workspace found."}},
        {R::noWindows, {false, "workspace-no-windows", "No Workspace windows are available."}},
        {R::focusFailed, {false, "workspace-focus-failed", "Could not focus the next Workspace window."}},
    };
    auto request = requestFor(TorvaneCommand::workspace);
    // An empty workspace command means cycling, without an app to narrow it down.
    request.workspace = TorvaneWorkspaceCommand{};
    for (const auto& [result, answer] : table) {
        SCOPED_TRACE(rawValue(result));
        coordinator.workspaceResult = result;
        EXPECT_EQ(answerOf(respond(request)), answer);
    }
    // With no app named, the coordinator gets no app request at all.
    EXPECT_EQ(coordinator.workspaceRequests.back(), std::nullopt);

    // The table has already caused actions, so the unknown app is checked against this count and
    // not against zero.
    const auto before = coordinator.actionCount();
    request.workspace->app = TorvaneAppSelector{.name = "Nothing"};
    EXPECT_EQ(answerOf(respond(request)).code, "app-not-found");
    EXPECT_EQ(coordinator.actionCount(), before);
    request.workspace->app = TorvaneAppSelector{.name = "Terminal"};
    (void)respond(request, TorvaneCommandSource::urlAction);
    // Stops the test before the optional is dereferenced on the next line.
    ASSERT_TRUE(coordinator.workspaceRequests.back());
    EXPECT_EQ(coordinator.workspaceRequests.back()->source, AppSwitchSource::urlAction);
}

TEST_F(CommandHandlerTest, AnswersEachWorkspaceShowOutcomeAndListsTheWorkspaces) {
    using R = WorkspaceShowResult;
    // Showing has outcomes that cycling lacks: a workspace edit in progress, a layout that could
    // not be restored, and another action taking over. Each must keep a code of its own.
    const std::pair<R, Answer> table[] = {
        {R::shown, {true, "workspace-shown", "Showed the Workspace."}},
        {R::workspacesDisabled, {false, "workspaces-disabled", "Workspaces are off in Settings."}},
        {R::accessibilityRequired, {false, "accessibility-required", "Showing a Workspace needs Accessibility permission."}},
        {R::workspaceNotFound, {false, "workspace-not-found", "No matching Workspace found."}},
        {R::noWindows, {false, "workspace-no-windows", "No Workspace windows are available."}},
        {R::busy, {false, "workspace-busy", "Finish the current Workspace edit first."}},
        {R::restoreFailed, {false, "workspace-restore-failed", "Could not restore the Workspace layout."}},
        {R::focusFailed, {false, "workspace-focus-failed", "Could not focus the Workspace window."}},
        {R::cancelled, {false, "workspace-show-cancelled", "Another action took over before the Workspace was shown."}},
    };
    auto request = requestFor(TorvaneCommand::workspace);
    request.workspace = TorvaneWorkspaceCommand{.action = TorvaneWorkspaceAction::show};
    for (const auto& [result, answer] : table) {
        SCOPED_TRACE(rawValue(result));
        coordinator.workspaceShowResult = result;
        EXPECT_EQ(answerOf(respond(request)), answer);
    }
    // With neither an app nor an id in the command, both parts of the coordinator's request stay
    // empty.
    EXPECT_EQ(coordinator.workspaceShowRequests.back().request, std::nullopt);
    EXPECT_EQ(coordinator.workspaceShowRequests.back().workspaceID, std::nullopt);
    // The table left the cancelled result behind; the checks by id below need a show that
    // succeeds.
    coordinator.workspaceShowResult = R::shown;

    // By id: a text that is no identifier names no workspace, and the coordinator is not asked.
    const auto id = Uuid::random();
    request.workspace->workspace = id.text();
    EXPECT_TRUE(answerOf(respond(request)).ok);
    EXPECT_EQ(coordinator.workspaceShowRequests.back().workspaceID, id);
    // Remembered so that the refused commands below can be shown to have left the coordinator
    // unasked.
    const auto asked = coordinator.workspaceShowRequests.size();
    request.workspace->workspace = "not-an-id";
    EXPECT_EQ(answerOf(respond(request)).code, "workspace-not-found");
    EXPECT_EQ(coordinator.workspaceShowRequests.size(), asked);

    // Arguments that do not fit the action.
    const Answer invalid{false, "invalid-workspace-command", "Workspace command has invalid arguments."};
    // Show takes an app or an id but not both. Cycling by id and listing for an app, tested next,
    // are refused with the same answer.
    request.workspace->workspace = id.text();
    request.workspace->app = TorvaneAppSelector{.name = "Terminal"};
    EXPECT_EQ(answerOf(respond(request)), invalid);
    auto cycleByID = requestFor(TorvaneCommand::workspace);
    cycleByID.workspace = TorvaneWorkspaceCommand{.workspace = id.text()};
    EXPECT_EQ(answerOf(respond(cycleByID)), invalid);
    auto listForApp = requestFor(TorvaneCommand::workspace);
    listForApp.workspace = TorvaneWorkspaceCommand{.app = TorvaneAppSelector{.name = "Terminal"},
                                                   .action = TorvaneWorkspaceAction::list};
    EXPECT_EQ(answerOf(respond(listForApp)), invalid);
    EXPECT_EQ(coordinator.workspaceShowRequests.size(), asked);
    EXPECT_EQ(coordinator.workspaceListCount, 0);

    // The id has to go first, because an id together with an app would be refused as invalid
    // before the app is looked up.
    request.workspace->workspace.reset();
    request.workspace->app = TorvaneAppSelector{.name = "Nothing"};
    EXPECT_EQ(answerOf(respond(request)).code, "app-not-found");
    request.workspace->app = TorvaneAppSelector{.name = "Terminal"};
    (void)respond(request, TorvaneCommandSource::urlAction);
    ASSERT_TRUE(coordinator.workspaceShowRequests.back().request);
    EXPECT_EQ(coordinator.workspaceShowRequests.back().request->source, AppSwitchSource::urlAction);

    auto list = requestFor(TorvaneCommand::workspace);
    list.workspace = TorvaneWorkspaceCommand{.action = TorvaneWorkspaceAction::list};
    const auto empty = respond(list);
    EXPECT_EQ(answerOf(empty), (Answer{true, "ok", "No Workspaces."}));
    // No workspaces is a success with an empty list that is present, not a missing payload.
    EXPECT_EQ(empty.workspaces, std::vector<TorvaneWorkspacePayload>{});
    // The two values of the context, 3 and 9, appear as separate members of the payload, and the
    // windows keep their order. The second workspace has no space, which has to stay unset in the
    // answer.
    coordinator.workspaceList.workspaces.push_back(
        {id, WorkspaceContext{3, 9}, true, 2, {{"Mail", "Inbox", true}, {"Notes", "Note A", false}}});
    coordinator.workspaceList.workspaces.push_back({Uuid::random(), WorkspaceContext{4, std::nullopt}, false, 1, {}});
    const auto listed = respond(list);
    EXPECT_EQ(answerOf(listed), (Answer{true, "ok", "Workspaces."}));
    ASSERT_TRUE(listed.workspaces);
    ASSERT_EQ(listed.workspaces->size(), 2U);
    EXPECT_EQ(listed.workspaces->front(),
              (TorvaneWorkspacePayload{id.text(), 3, 9, true, 2, {{"Mail", "Inbox", true}, {"Notes", "Note A", false}}}));
    EXPECT_EQ(listed.workspaces->back().space, std::nullopt);
    // The list still holds two workspaces, so this shows that the disabled state takes precedence
    // over them.
    coordinator.workspaceList.workspacesDisabled = true;
    EXPECT_EQ(answerOf(respond(list)), (Answer{false, "workspaces-disabled", "Workspaces are off in Settings."}));
}

TEST_F(CommandHandlerTest, JudgesTheTemporaryShortcutsTargetAndKeyBeforeItsApp) {
    using T = TorvaneTemporaryShortcutTarget;
    // Used in the first rows so that they would answer "app-not-found" if the app were looked up
    // before the target and key were judged.
    const TorvaneAppSelector nothing{.name = "Nothing"};
    const TorvaneShortcutCommand invalid[] = {
        {.app = nothing, .key = "K"},                       // no target
        {.app = nothing, .target = T::app},                 // no key
        {.app = nothing, .target = T::app, .key = "  "},    // blank key
        {.target = T::window, .key = "F99"},                // no such key
        {.target = T::app, .key = " space "},               // a key that never carries shortcuts
        {.target = T::app, .key = "return"},
    };
    for (const auto& command : invalid) {
        EXPECT_EQ(answerOf(respond(shortcut(command))),
                  (Answer{false, "invalid-shortcut-command", "Temporary shortcut arguments are invalid."}));
    }
    // The same unknown app with a valid target and key now gets as far as the lookup, which
    // confirms the order of the checks.
    EXPECT_EQ(answerOf(respond(shortcut({.app = nothing, .target = T::app, .key = "k"}))).code, "app-not-found");
    EXPECT_EQ(coordinator.actionCount(), 0u);

    (void)respond(shortcut({.target = T::window, .key = " k "}));
    (void)respond(shortcut({.app = TorvaneAppSelector{.name = "atlas"}, .target = T::app, .key = "j"}));
    ASSERT_EQ(coordinator.shortcuts.size(), 2u);
    // " k " arrives trimmed, as the key code for k with the label "K". The flag is true for a
    // window target and false for an app target, and without an app no switch request is attached.
    EXPECT_EQ(coordinator.shortcuts[0], (FakeRoutingCoordinator::ShortcutCall{os::vk::k, "K", true, std::nullopt}));
    EXPECT_EQ(coordinator.shortcuts[1],
              (FakeRoutingCoordinator::ShortcutCall{os::vk::j, "J", false,
                                                    AppSwitchRequest{atlas.app, atlas.id, atlas.minimizedWindowPolicy,
                                                                     AppSwitchSource::commandLine}}));
}

TEST_F(CommandHandlerTest, AnswersEachTemporaryShortcutOutcome) {
    using R = TemporaryShortcutAssignmentResult;
    // Only an assigned shortcut counts as success. A key that is already used differs from the
    // unusable keys tested earlier, which are refused before the coordinator is asked.
    const std::pair<R, Answer> table[] = {
        {R::assigned, {true, "temporary-shortcut-assigned", "Temporary shortcut assigned."}},
        {R::appNotRunning, {false, "app-not-running", "The selected app is not running."}},
        {R::windowNotFound, {false, "window-not-found", "No eligible window found."}},
        {R::accessibilityRequired, {false, "accessibility-required", "Window shortcuts need Accessibility permission."}},
        {R::invalidTarget, {false, "invalid-shortcut-target", "That temporary shortcut target is unavailable."}},
        {R::keyUnavailable, {false, "shortcut-key-unavailable", "That shortcut key is already used."}},
    };
    for (const auto& [result, answer] : table) {
        SCOPED_TRACE(rawValue(result));
        coordinator.shortcutResult = result;
        // No app is named, and the key is valid, so each row gets past the argument checks and
        // depends on the prepared result alone.
        EXPECT_EQ(answerOf(respond(shortcut({.target = TorvaneTemporaryShortcutTarget::app, .key = "J"}))), answer);
    }
}

}  // namespace
}  // namespace torvane::testing::command_handler_tests
