/*
 * Runs parseCommandURL over tables of accepted and refused URLs, then checks the helpers
 * commandURLScheme, resizeStepCount and containsControlCharacters directly. An accepted URL must
 * give a request equal in full to an expected one, and a refused URL must give no request at all.
 * Limits are checked from both sides: the longest value and the longest URL are accepted, and one
 * character more is refused. The tests share no state, so their order does not matter.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/CommandAPI/CommandRequestSamples.hpp"
#include "Features/CommandAPI/CommandURL.hpp"

namespace torvane::command_url_tests {
namespace {

using namespace torvane::testing;

// Fixes the scheme to "torvane", which is why a torvane-debug URL belongs among the refused ones.
// An empty optional means refusal, with no reason given.
std::optional<TorvaneCommandRequest> parsed(const std::string& url) { return parseCommandURL(url, "torvane"); }

TEST(CommandURLTest, ParsesEachRowOfTheGrammar) {
    struct Case {
        std::string url;
        TorvaneCommandRequest expected;
    };
    // Requests with no matching sample helper in use here are built by hand. Fields left unset
    // take part in the comparison too, so a value the parser adds by mistake fails the row.
    TorvaneCommandRequest finder;
    finder.command = TorvaneCommand::finder;
    finder.finder = TorvaneFinderCommand{TorvaneFinderAction::focus, "Downloads"};
    TorvaneCommandRequest profile;
    profile.command = TorvaneCommand::profiles;
    profile.profiles = TorvaneProfilesCommand{TorvaneProfilesAction::use, "Work Mode"};
    TorvaneCommandRequest workspace;
    workspace.command = TorvaneCommand::workspace;
    workspace.workspace = TorvaneWorkspaceCommand{};
    // The copy differs from the plain workspace request in its selector alone: without a query the
    // app stays absent, and with shortcut-key=k it holds just that key.
    TorvaneCommandRequest workspaceForKey = workspace;
    workspaceForKey.workspace->app = TorvaneAppSelector{.shortcutKey = "k"};
    TorvaneCommandRequest shortcut;
    shortcut.command = TorvaneCommand::shortcut;
    shortcut.shortcut = TorvaneShortcutCommand{TorvaneAppSelector{.name = "Safari"}, TorvaneTemporaryShortcutTarget::app, "k"};
    TorvaneCommandRequest shortcutWindow;
    shortcutWindow.command = TorvaneCommand::shortcut;
    // With no selector in the query, the app must be absent, which is not equal to a selector with
    // no fields set.
    shortcutWindow.shortcut = TorvaneShortcutCommand{std::nullopt, TorvaneTemporaryShortcutTarget::window, "k"};

    // The rows also pin the lenient side of the grammar. The scheme matches in any case, and empty
    // path segments are dropped. A plus sign stays a plus, so A+B%2BC gives "A+B+C" and not a
    // space. Whitespace around a value is trimmed after percent-decoding: %20com.apple.Safari%20
    // loses both spaces and Caf%C3%A9%09 its tab. Steps that are no number count as 1. A placement
    // of eight steps is the longest accepted here, against nine refused in the next test.
    const std::vector<Case> cases = {
        {"torvane://app/focus?bundle-id=com.apple.Safari", focus({.bundleIdentifier = "com.apple.Safari"})},
        {"TORVANE://app/focus?name=Safari", focus({.name = "Safari"})},
        {"torvane://app//focus/?name=Safari", focus({.name = "Safari"})},
        {"torvane://app/focus?bundle-id=%20com.apple.Safari%20", focus({.bundleIdentifier = "com.apple.Safari"})},
        {"torvane://app/focus?name=A+B%2BC", focus({.name = "A+B+C"})},
        {"torvane://app/focus?name=Caf%C3%A9%09", focus({.name = "Caf\u00e9"})},
        {"torvane://app/focus?binding-id=0A0B", focus({.bindingID = "0A0B"})},
        {"torvane://finder/focus?target=Downloads", finder},
        {"torvane://profile/use?profile=Work%20Mode", profile},
        {"torvane://window/maximize", window({.action = TorvaneWindowAction::maximize})},
        {"torvane://window/cycle?name=Mail",
         window({.action = TorvaneWindowAction::cycle, .app = TorvaneAppSelector{.name = "Mail"}})},
        {"torvane://window/resize/larger",
         window({.action = TorvaneWindowAction::resize, .resizeDirection = TorvaneWindowResizeDirection::larger})},
        {"torvane://window/resize/smaller?steps=10&name=Safari",
         window({.action = TorvaneWindowAction::resize,
                 .app = TorvaneAppSelector{.name = "Safari"},
                 .resizeDirection = TorvaneWindowResizeDirection::smaller,
                 .steps = 10})},
        {"torvane://window/resize/larger?steps=abc",
         window({.action = TorvaneWindowAction::resize, .resizeDirection = TorvaneWindowResizeDirection::larger, .steps = 1})},
        {"torvane://window/resize/larger?steps=%2B3",
         window({.action = TorvaneWindowAction::resize, .resizeDirection = TorvaneWindowResizeDirection::larger, .steps = 3})},
        {"torvane://window/place/left/combine-right/larger",
         window({.action = TorvaneWindowAction::place,
                 .recipe = std::vector{TorvaneWindowPlacementStep::left, TorvaneWindowPlacementStep::combineRight,
                                       TorvaneWindowPlacementStep::larger}})},
        {"torvane://window/place/up/down/up/down/up/down/up/down",
         window({.action = TorvaneWindowAction::place,
                 .recipe = std::vector<TorvaneWindowPlacementStep>(
                     {TorvaneWindowPlacementStep::up, TorvaneWindowPlacementStep::down, TorvaneWindowPlacementStep::up,
                      TorvaneWindowPlacementStep::down, TorvaneWindowPlacementStep::up, TorvaneWindowPlacementStep::down,
                      TorvaneWindowPlacementStep::up, TorvaneWindowPlacementStep::down})})},
        {"torvane://window/history/back",
         window({.action = TorvaneWindowAction::history, .historyDirection = TorvaneWindowHistoryDirection::back})},
        {"torvane://workspace/cycle", workspace},
        {"torvane://workspace/cycle?shortcut-key=k", workspaceForKey},
        {"torvane://shortcut/assign-temporary?target=app&key=k&name=Safari", shortcut},
        {"torvane://shortcut/assign-temporary?target=window&key=k", shortcutWindow},
    };
    // Printing the URL names the failing row, and EXPECT lets the remaining rows run.
    for (const auto& c : cases) EXPECT_EQ(parsed(c.url), c.expected) << c.url;
}

TEST(CommandURLTest, RefusesAnyURLThatFailsACheck) {
    // Empty path segments are dropped, so slashes pad a valid URL to any length.
    const std::string padding(2048 - std::string("torvane://appfocus?name=A").size(), '/');
    const std::string longest = "torvane://app" + padding + "focus?name=A";
    // Stops the test if the sum is off, since the length checks below would then no longer sit on
    // the limit.
    ASSERT_EQ(longest.size(), 2048u);
    // Many rows are one change away from an accepted URL, so that a refusal points to a single
    // rule. A repeated name is refused even when both values agree, and %20%20 is refused because
    // trimming leaves nothing. A line break or zero-width space inside a value is refused, while
    // whitespace at its ends is trimmed. A recipe cannot begin with combine-left or larger, though
    // both kinds of step may follow left. Adding "a" to the longest URL makes 2049 characters.
    const std::vector<std::string> refused = {
        // scheme, host and path are exact
        "torvane-debug://app/focus?name=Safari", "torvane://APP/focus?name=Safari", "torvane://app/Focus?name=Safari",
        "torvane:app/focus?name=A", "torvane:///focus?name=A", "torvane://unknown/focus?name=A", "app/focus?name=A",
        "torvane://app/focus/now?name=A", "torvane://window/maximize/now",
        // no user, password, port or fragment
        "torvane://me@app/focus?name=A", "torvane://me:pw@app/focus?name=A", "torvane://app:80/focus?name=A",
        "torvane://app/focus?name=A#x", "torvane://app/focus?name=A#",
        // not a URL at all
        "torvane://app/focus?name=A B", "torvane://app/focus?name=%zz", "torvane://app/focus?name=%FF",
        // the query values table
        "torvane://app/focus", "torvane://app/focus?", "torvane://app/focus?name=A&bundle-id=b",
        "torvane://app/focus?name=A&name=A", "torvane://app/focus?name=", "torvane://app/focus?name=%20%20",
        "torvane://app/focus?name", "torvane://app/focus?=A", "torvane://app/focus?name=A&",
        "torvane://app/focus?Name=A", "torvane://app/focus?name=A%0AB", "torvane://app/focus?name=A%E2%80%8BB",
        "torvane://app/focus?name=" + std::string(513, 'x'), longest + "a",
        // rows and their query rules
        "torvane://finder/focus?target=Downloads&name=x", "torvane://finder/focus", "torvane://profile/use",
        "torvane://profile/use?profile=Work&steps=2", "torvane://window/maximize?steps=2",
        "torvane://window/maximize?name=A&shortcut-key=k", "torvane://window/resize/bigger", "torvane://window/resize",
        "torvane://window/resize/larger/2", "torvane://window/resize/larger?steps=0",
        "torvane://window/resize/larger?steps=11", "torvane://window/resize/larger?steps=-3",
        "torvane://window/resize/larger?steps=2&target=x", "torvane://window/place",
        "torvane://window/place/combine-left", "torvane://window/place/combineLeft", "torvane://window/place/larger",
        "torvane://window/place/left/left/left/left/left/left/left/left/left", "torvane://window/place/left?steps=2",
        "torvane://window/history/back?name=Safari", "torvane://window/history/sideways", "torvane://window/history",
        "torvane://workspace/cycle?target=x", "torvane://shortcut/assign-temporary?target=app&name=Safari",
        "torvane://shortcut/assign-temporary?target=App&key=k", "torvane://shortcut/assign-temporary?target=tab&key=k",
        "torvane://shortcut/assign-temporary?key=k", "torvane://shortcut/assign-temporary?target=app&key=k&steps=1",
    };
    // A bare nullopt is compared, so a row shows that the URL is refused but not which check
    // refused it.
    for (const auto& url : refused) EXPECT_EQ(parsed(url), std::nullopt) << url;
    // This and the next line are the accepted side of the limits. They show that 513 characters
    // and 2049 characters were refused for their length and not for their form.
    EXPECT_EQ(parsed("torvane://app/focus?name=" + std::string(512, 'x')), focus({.name = std::string(512, 'x')}));
    EXPECT_EQ(parsed(longest), focus({.name = "A"}));
}

TEST(CommandURLTest, CountsLengthsInUserPerceivedCharacters) {
    // "e" with a combining accent is one character in three bytes: 600 bytes, 200 characters.
    std::string accented;
    // Each round adds seven characters to the URL, 1400 in all, so the whole URL stays below 2048
    // and just the limit on the value is tested. Counted in bytes, the value would exceed 512 and
    // be refused.
    for (int index = 0; index < 200; ++index) accented += "e%CC%81";
    const auto request = parsed("torvane://app/focus?name=" + accented);
    // ASSERT is needed because the next line dereferences the request.
    ASSERT_TRUE(request);
    // size() counts bytes: 200 times three. It also shows that the accent is not merged into its
    // letter, since a composed "é" takes two bytes and would give 400.
    EXPECT_EQ(request->focus->app.name->size(), 600u);
}

// The identifier must match as a whole: an unlisted ending such as beta and a lower-case "torvane"
// both give no scheme, instead of falling back to the plain one.
TEST(CommandURLTest, NamesTheSchemeOfEachVariantExactly) {
    EXPECT_EQ(commandURLScheme("dev.brandvik.Torvane.debug"), "torvane-debug");
    EXPECT_EQ(commandURLScheme("dev.brandvik.Torvane.visual-inspection"), "torvane-visual-inspection");
    EXPECT_EQ(commandURLScheme("dev.brandvik.Torvane.release"), "torvane-release");
    EXPECT_EQ(commandURLScheme("dev.brandvik.Torvane"), "torvane");
    EXPECT_EQ(commandURLScheme("dev.brandvik.Torvane.beta"), std::nullopt);
    EXPECT_EQ(commandURLScheme("dev.brandvik.torvane"), std::nullopt);
    // Feeds the scheme found into the parser, so the two functions must agree on its spelling. The
    // same scheme is refused where the parser is given "torvane".
    EXPECT_EQ(parseCommandURL("torvane-debug://window/maximize", *commandURLScheme("dev.brandvik.Torvane.debug")),
              window({.action = TorvaneWindowAction::maximize}));
}

// Two outcomes must be kept apart. Text that is absent or cannot be read as a whole number means
// one step, while a number outside 1 to 10 gives nullopt, which makes the URL invalid.
TEST(CommandURLTest, ReadsResizeStepsAsThePartsSay) {
    EXPECT_EQ(resizeStepCount(std::nullopt), 1);
    EXPECT_EQ(resizeStepCount(""), 1);
    EXPECT_EQ(resizeStepCount("3"), 3);
    EXPECT_EQ(resizeStepCount("+3"), 3);
    EXPECT_EQ(resizeStepCount("abc"), 1);
    EXPECT_EQ(resizeStepCount("2.5"), 1);
    // Twenty digits do not fit in a signed 64-bit integer, so this counts as unreadable and gives
    // 1, not as a number that is too large.
    EXPECT_EQ(resizeStepCount("99999999999999999999"), 1);
    EXPECT_EQ(resizeStepCount("0"), std::nullopt);
    EXPECT_EQ(resizeStepCount("11"), std::nullopt);
    EXPECT_EQ(resizeStepCount("-3"), std::nullopt);
    // The smallest signed 64-bit value still reads as a number, so it is refused for its range
    // like -3.
    EXPECT_EQ(resizeStepCount("-9223372036854775808"), std::nullopt);
}

TEST(CommandURLTest, FindsControlAndFormatCharacters) {
    // The no-break space must pass. In UTF-8 it is C2 A0 and the next-line character below is C2
    // 85, so the check has to decode code points and cannot go by the first byte.
    EXPECT_FALSE(containsControlCharacters("Caf\u00e9 \u00a0x"));
    EXPECT_TRUE(containsControlCharacters("a\tb"));
    EXPECT_TRUE(containsControlCharacters("a\u200eb"));  // left-to-right mark, Cf
    EXPECT_TRUE(containsControlCharacters("a\u0085b"));  // next line, Cc
}

}  // namespace
}  // namespace torvane::command_url_tests
