/*
 * Checks the builders that turn a command request into a URL and into a terminal command. Both
 * take the request and a name, the scheme for one and the program for the other, and give nothing
 * when the request cannot be expressed in full. The tests fix the exact texts, then the refusals,
 * and then run a large set of sample requests through the URL parser to see that each built URL
 * gives its request back. Shell quoting and the choice of a selector for an installed app are
 * checked on their own.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/CommandAPI/AutomationCommandBuilders.hpp"
#include "Features/CommandAPI/CommandRequestSamples.hpp"
#include "Features/CommandAPI/CommandURL.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"

namespace torvane::automation_command_builders_tests {
namespace {

using namespace torvane::testing;

TEST(AutomationCommandBuildersTest, WritesTheURLAndTerminalCommandOfEachCommand) {
    // One request with the two texts expected for it, so that a difference between the builders
    // shows up side by side.
    struct Case {
        TorvaneCommandRequest request;
        std::string url;
        std::string command;
    };
    auto workspace = requestWith(TorvaneCommand::workspace);
    // Names the app by the id of its binding, a selector that the other cases do not use.
    workspace.workspace = TorvaneWorkspaceCommand{TorvaneAppSelector{.bindingID = "0A0B"}};
    // The order of the parts differs between the two texts: the URL puts the app before the steps
    // or the target, the command puts it last. Placement steps become path segments in the URL and
    // separate words in the command. A space turns into %20 and an apostrophe into %27 in the URL,
    // while the command quotes the value for the shell instead.
    const std::vector<Case> cases = {
        {focus({.bundleIdentifier = "com.apple.Safari"}), "torvane://app/focus?bundle-id=com.apple.Safari",
         "torvane focus --bundle-id 'com.apple.Safari'"},
        {focus({.name = "Safari"}), "torvane://app/focus?name=Safari", "torvane focus --name 'Safari'"},
        {focus({.name = "Visual Studio Code"}), "torvane://app/focus?name=Visual%20Studio%20Code",
         "torvane focus --name 'Visual Studio Code'"},
        {window({.action = TorvaneWindowAction::resize,
                 .app = TorvaneAppSelector{.name = "Safari"},
                 .resizeDirection = TorvaneWindowResizeDirection::larger,
                 .steps = 2}),
         "torvane://window/resize/larger?name=Safari&steps=2", "torvane window resize larger --steps 2 --name 'Safari'"},
        {window({.action = TorvaneWindowAction::resize, .resizeDirection = TorvaneWindowResizeDirection::smaller}),
         "torvane://window/resize/smaller", "torvane window resize smaller"},
        {window({.action = TorvaneWindowAction::place,
                 .recipe = std::vector{TorvaneWindowPlacementStep::left, TorvaneWindowPlacementStep::combineUp}}),
         "torvane://window/place/left/combine-up", "torvane window place left combine-up"},
        {window({.action = TorvaneWindowAction::history, .historyDirection = TorvaneWindowHistoryDirection::back}),
         "torvane://window/history/back", "torvane window history back"},
        {window({.action = TorvaneWindowAction::center, .app = TorvaneAppSelector{.shortcutKey = "k"}}),
         "torvane://window/center?shortcut-key=k", "torvane window center --shortcut-key 'k'"},
        {shortcut(std::nullopt, TorvaneTemporaryShortcutTarget::window, "k"),
         "torvane://shortcut/assign-temporary?target=window&key=k",
         "torvane shortcut assign-temporary --target window --key 'k'"},
        {shortcut(TorvaneAppSelector{.name = "Mail"}, TorvaneTemporaryShortcutTarget::app, "j"),
         "torvane://shortcut/assign-temporary?name=Mail&target=app&key=j",
         "torvane shortcut assign-temporary --target app --key 'j' --name 'Mail'"},
        {profileUse("Work"), "torvane://profile/use?profile=Work", "torvane profiles use 'Work'"},
        {profileUse("O'Brien"), "torvane://profile/use?profile=O%27Brien", "torvane profiles use 'O'\\''Brien'"},
        {finder(TorvaneFinderAction::focus, "Downloads"), "torvane://finder/focus?target=Downloads",
         "torvane finder focus 'Downloads'"},
        {workspace, "torvane://workspace/cycle?binding-id=0A0B", "torvane workspace cycle --binding-id '0A0B'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeCommandURL(c.request, "torvane"), c.url) << c.url;
        EXPECT_EQ(makeCommandLineCommand(c.request, "torvane"), c.command) << c.url;
    }
    // The given name is used as it stands, so a program with another scheme gets texts that lead
    // back to itself.
    EXPECT_EQ(makeCommandURL(focus({.name = "Safari"}), "torvane-debug"), "torvane-debug://app/focus?name=Safari");
    EXPECT_EQ(makeCommandLineCommand(focus({.name = "Safari"}), "torvane-debug"), "torvane-debug focus --name 'Safari'");
}

TEST(AutomationCommandBuildersTest, OffersNothingForARequestAURLCannotCarryFaithfully) {
    auto version3 = focus({.name = "Safari"});
    // Neither text has a place for the version, so a request with this one would lose it on the
    // way.
    version3.version = 3;
    auto foreignPayload = focus({.name = "Safari"});
    // A focus command does not use this payload and the URL could not carry it. The request is
    // refused as a whole; the payload is not silently dropped.
    foreignPayload.apps = TorvaneAppsCommand{true};
    // The cases fall into a few kinds: values that are blank or have spaces around them, fields
    // missing or not belonging to the action, commands without a URL, and numbers out of range.
    // Step counts of 0 and 11 are refused, and so are nine placement steps, one more than the
    // recipe editor allows. A single step is refused as well when the action is placing, since
    // only resizing takes a count.
    const std::vector<std::pair<const char*, TorvaneCommandRequest>> cases = {
        {"two selector fields", focus({.name = "Safari", .bundleIdentifier = "com.apple.Safari"})},
        {"untrimmed name", focus({.name = "  Safari "})},
        {"empty selector", focus({})},
        {"version 3", version3},
        {"foreign payload", foreignPayload},
        {"status", requestWith(TorvaneCommand::status)},
        {"apps", requestWith(TorvaneCommand::apps)},
        {"regression", requestWith(TorvaneCommand::regression)},
        {"focus without payload", requestWith(TorvaneCommand::focus)},
        {"finder list", finder(TorvaneFinderAction::list, "Downloads")},
        {"finder without target", finder(TorvaneFinderAction::focus, std::nullopt)},
        {"profile with spaces", profileUse(" Work")},
        {"history with app",
         window({.action = TorvaneWindowAction::history,
                 .app = TorvaneAppSelector{.name = "Safari"},
                 .historyDirection = TorvaneWindowHistoryDirection::back})},
        {"resize 11 steps",
         window({.action = TorvaneWindowAction::resize, .resizeDirection = TorvaneWindowResizeDirection::larger, .steps = 11})},
        {"resize 0 steps",
         window({.action = TorvaneWindowAction::resize, .resizeDirection = TorvaneWindowResizeDirection::larger, .steps = 0})},
        {"maximize with steps", window({.action = TorvaneWindowAction::maximize, .steps = 2})},
        {"resize with recipe",
         window({.action = TorvaneWindowAction::resize,
                 .resizeDirection = TorvaneWindowResizeDirection::larger,
                 .recipe = std::vector{TorvaneWindowPlacementStep::left}})},
        {"place nine steps",
         window({.action = TorvaneWindowAction::place,
                 .recipe = std::vector<TorvaneWindowPlacementStep>(9, TorvaneWindowPlacementStep::left)})},
        {"place empty", window({.action = TorvaneWindowAction::place, .recipe = std::vector<TorvaneWindowPlacementStep>{}})},
        {"place starting with a combine",
         window({.action = TorvaneWindowAction::place, .recipe = std::vector{TorvaneWindowPlacementStep::combineLeft}})},
        {"place with steps",
         window({.action = TorvaneWindowAction::place, .steps = 1, .recipe = std::vector{TorvaneWindowPlacementStep::up}})},
        {"shortcut without target", shortcut(std::nullopt, std::nullopt, "k")},
        {"shortcut with empty key", shortcut(std::nullopt, TorvaneTemporaryShortcutTarget::app, " ")},
    };
    for (const auto& [name, request] : cases) {
        // Both builders must refuse the same requests, or a page could offer a command without its
        // URL.
        EXPECT_EQ(makeCommandURL(request, "torvane"), std::nullopt) << name;
        EXPECT_EQ(makeCommandLineCommand(request, "torvane"), std::nullopt) << name;
    }
    // A blank scheme gives nothing, and one with a leading space is refused, not trimmed.
    EXPECT_EQ(makeCommandURL(focus({.name = "Safari"}), "   "), std::nullopt);
    EXPECT_EQ(makeCommandURL(focus({.name = "Safari"}), " torvane"), std::nullopt);
}

// Every request the page could build: each one with a URL parses back to itself, and has a
// terminal command exactly when it has a URL.
TEST(AutomationCommandBuildersTest, ABuiltURLParsesBackToItsRequest) {
    // Counts the samples that reach the parser, as the loop would also pass if no sample had a
    // URL.
    int withURL = 0;
    for (const auto& request : automationRequestSamples()) {
        const auto url = makeCommandURL(request, "torvane");
        // Compares presence only, for samples with and without a URL. The encoded request in the
        // message tells which sample failed.
        EXPECT_EQ(makeCommandLineCommand(request, "torvane").has_value(), url.has_value()) << encodeCommandRequest(request);
        if (!url) continue;
        ++withURL;
        // The whole request is compared, so a field lost or altered while building or parsing
        // fails here.
        EXPECT_EQ(parseCommandURL(*url, "torvane"), request) << *url;
    }
    EXPECT_GT(withURL, 50);  // the property was checked on many URLs, not vacuously
}

TEST(AutomationCommandBuildersTest, QuotesShellWords) {
    // A single-quoted word cannot contain an apostrophe. The quote is therefore closed, an escaped
    // apostrophe is added, and a new quote is opened.
    EXPECT_EQ(shellQuoted("O'Brien"), "'O'\\''Brien'");
    // Without the pair of quotes an empty argument would vanish from the command line and the next
    // word would take its place.
    EXPECT_EQ(shellQuoted(""), "''");
    // Within single quotes the shell expands nothing, so $HOME stays as written and the spaces do
    // not split the word.
    EXPECT_EQ(shellQuoted("a b $HOME"), "'a b $HOME'");
}

TEST(AutomationCommandBuildersTest, NamesAnInstalledAppByIdentifierOrName) {
    // All the snapshots share this location, and it never shows up in a selector.
    const auto url = FileURL::fromPath("/Applications/Notes.app", true);
    EXPECT_EQ(appSelectorForInstalledApp({"Notes", "com.apple.Notes", url, false}),
              TorvaneAppSelector{.bundleIdentifier = "com.apple.Notes"});
    // With the last field set, the bundle identifier is passed over and the app is named by its
    // name, although the identifier is the same as above.
    EXPECT_EQ(appSelectorForInstalledApp({"Notes", "com.apple.Notes", url, true}), TorvaneAppSelector{.name = "Notes"});
    // An identifier of one space counts as missing, and the name is trimmed. This matters because
    // the builders refuse a selector with spaces around its name.
    EXPECT_EQ(appSelectorForInstalledApp({" Notes ", " ", url, false}), TorvaneAppSelector{.name = "Notes"});
    // With neither an identifier nor a name there is nothing to select by, so no selector is made,
    // not even an empty one.
    EXPECT_EQ(appSelectorForInstalledApp({"", "", url, false}), std::nullopt);
}

}  // namespace
}  // namespace torvane::automation_command_builders_tests
