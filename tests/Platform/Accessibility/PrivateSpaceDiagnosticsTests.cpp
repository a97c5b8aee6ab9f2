/*
 * Checks how Space ids, managed displays and screens are read from what the window server answers,
 * first with plain functions and then through a diagnostics object on a simulated two-display
 * desktop. The object works through private functions found by name, so several tests swap or
 * remove those symbols, then make a new object and compare its answers and log lines. Two rules
 * run through the tests: no answer is kept apart from an empty one, and a reading kept from one
 * display answer must not be given for a different one.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <string>

#include "AccessibilityTestSupport.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Accessibility/PrivateSpaceDiagnostics.hpp"

namespace torvane::private_space_diagnostics_tests {
namespace {

using nlohmann::json;
using os::Screen;

TEST(SpaceIDParsingTests, ReadsNumbersAndRecordsOfEveryShape) {
    struct Case {
        json value;
        std::optional<os::SpaceID> expected;
    };
    // A record is searched for ManagedSpaceID, then id64, then id, and a key whose value is
    // unusable is passed over: -1 under the first key still lets id give 6. The record nested
    // under id64 is not opened, so that case has no id. The largest 64-bit value has to come
    // through whole, which a detour over a signed number would spoil.
    const Case cases[] = {
        {json(5), 5},
        {json(std::uint64_t{18446744073709551615ULL}), 18446744073709551615ULL},
        {json(-1), std::nullopt},
        {json(7.0), 7},
        {json(-2.5), std::nullopt},
        {json(true), std::nullopt},
        {json("5"), std::nullopt},
        {json(nullptr), std::nullopt},
        {json{{"ManagedSpaceID", 3}, {"id64", 4}, {"id", 5}}, 3},
        {json{{"id64", 4}, {"id", 5}}, 4},
        {json{{"id", 5}}, 5},
        {json{{"ManagedSpaceID", -1}, {"id", 6}}, 6},
        {json{{"ManagedSpaceID", "x"}, {"id64", json{{"id", 1}}}}, std::nullopt},
        {json{{"type", 0}}, std::nullopt},
        {json::array({5}), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(spaceIDFromValue(c.value), c.expected) << c.value.dump();
}

TEST(SpaceIDParsingTests, ManagedDisplaysTakeTheFirstIdentifierAndTheFirstCurrentSpaceKey) {
    // The two lookups differ. An identifier that is no string is skipped, so the third entry goes
    // from 7 to C; but the first Space key present settles the Space, so B has none although
    // CurrentSpace says 9. Entries without an identifier, or that are no record, are dropped,
    // while D stays with an empty Space.
    const auto answer = json::parse(R"([
        {"Display Identifier": "A", "Current Space": {"ManagedSpaceID": 3}},
        {"DisplayIdentifier": "B", "Current Space": {"type": 0}, "CurrentSpace": 9},
        {"displayIdentifier": 7, "ManagedDisplayID": "C", "current-space": 12},
        {"Current Space": 4},
        "not a display",
        {"ManagedDisplayID": "D"}
    ])");
    EXPECT_EQ(parseManagedDisplaySpaces(answer),
              (std::vector<ManagedDisplaySpaces>{{"A", 3}, {"B", std::nullopt}, {"C", 12}, {"D", std::nullopt}}));
    EXPECT_TRUE(parseManagedDisplaySpaces(json::object()).empty());
}

TEST(ScreenChoiceTests, MidpointFirstThenLargestOverlapThenTheFirstScreen) {
    const std::vector<Screen> screens{Screen{1, "A", Rect(0, 0, 1000, 800), {}, true},
                                      Screen{2, "B", Rect(1100, 0, 1000, 800), {}, false}};
    struct Case {
        const char* label;
        std::optional<Rect> frame;
        std::optional<os::DisplayID> expected;
    };
    // The gap runs from x 1000 to 1100. The frame at 900, 380 wide, has its midpoint at 1090 and
    // covers 100 of the first screen but 180 of the second, so the second wins. At 950, 200 wide,
    // the midpoint is 1050 and both screens get 50, and the tie goes to the earlier one. At 1000,
    // 200 wide, the midpoint is 1100, the second screen's left edge, and the first screen gets
    // nothing.
    const Case cases[] = {
        {"inside the first", Rect(100, 100, 200, 200), 1},
        {"inside the second", Rect(1200, 100, 200, 200), 2},
        {"midpoint in the gap, more on the second", Rect(900, 100, 380, 200), 2},
        {"midpoint in the gap, equal overlap", Rect(950, 100, 200, 200), 1},
        {"overlapping nothing", Rect(5000, 5000, 10, 10), 1},
        {"on the right edge goes to the next", Rect(1000, 0, 200, 10), 2},
        {"no frame", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto screen = screenContainingFrame(c.frame, screens);
        EXPECT_EQ(screen ? std::optional(screen->displayID) : std::nullopt, c.expected) << c.label;
    }
    EXPECT_FALSE(screenContainingFrame(Rect(0, 0, 10, 10), {}));
}

// Display 1 has Spaces 1 and 2 and starts on 1; display 2 has Space 3. Alpha, Beta and Palette
// give a window on the shown Space, one on a hidden Space and one on all Spaces.
class PrivateSpaceDiagnosticsTest : public ::testing::Test {
protected:
    PrivateSpaceDiagnosticsTest()
        : world(os::DesktopBuilder()
                    .display(Rect(0, 0, 1440, 900), {1, 2})
                    .display(Rect(1440, 0, 1920, 1080), {3})
                    .app("Editor", "org.example.editor", 501)
                    .window("Alpha", Rect(100, 100, 800, 600), 1)
                    .window("Beta", Rect(100, 100, 800, 600), 2)
                    .window("Palette", Rect(40, 40, 200, 300))
                    .withWindow([](os::WindowDescription& window) { window.allSpaces = true; })) {}

    PrivateSpaceDiagnostics make() {
        return PrivateSpaceDiagnostics(desktop.privateWindowServer(), desktop.screens(), logs.loggers.spaceDiagnostics);
    }
    std::vector<std::string> missingLines() const {
        return logs.withPrefix("SpaceDiagnostics", "Private Spaces diagnostics unavailable");
    }

    // world comes first since desktop and the log clock refer into it, and the window numbers are
    // looked up through desktop. The lookups are dereferenced unchecked, so their titles have to
    // match ones given to the builder.
    os::SimulatedWorld world;
    os::SimulatedDesktop& desktop = world.desktop;
    testing::LogCapture logs{world.clock};
    os::WindowID alpha = *desktop.windowTitled("Alpha");
    os::WindowID beta = *desktop.windowTitled("Beta");
    os::WindowID palette = *desktop.windowTitled("Palette");
};

TEST_F(PrivateSpaceDiagnosticsTest, AnswersFromThePrivateFunctions) {
    auto spaces = make();
    EXPECT_EQ(spaces.activeSpaceID(), 1U);
    EXPECT_EQ(spaces.currentSpaceIDs(), (std::set<os::SpaceID>{1, 3}));
    EXPECT_EQ(spaces.spaceIDs(beta), (std::vector<os::SpaceID>{2}));
    // A window on all Spaces reports the Spaces of its own display, so 3 is absent.
    EXPECT_EQ(spaces.spaceIDs(palette), (std::vector<os::SpaceID>{1, 2}));
    EXPECT_EQ(spaces.currentSpaceIDForDisplay(2), 3U);
    EXPECT_EQ(spaces.currentSpaceIDForDisplay(0), std::nullopt);
    EXPECT_EQ(spaces.currentSpaceIDForDisplay(9), std::nullopt);
    EXPECT_EQ(spaces.currentSpaceIDForScreen(desktop.screens().screens()[0]), 1U);
    EXPECT_EQ(spaces.screenContainingFrame(Rect(1500, 0, 100, 100))->displayID, 2U);
    EXPECT_EQ(spaces.windowSpaceSummary(palette), fmt::format("cgWindowID={} currentSpace=1 windowSpaces=[1,2]", palette));
    EXPECT_EQ(spaces.windowSpaceSummary(std::nullopt), "cgWindowID=unavailable currentSpace=1 windowSpaces=unavailable");
    desktop.switchSpace(1, 2);
    EXPECT_EQ(spaces.currentSpaceIDs(), (std::set<os::SpaceID>{2, 3}));
    EXPECT_TRUE(missingLines().empty());

    // Window 0 asks the window server nothing.
    desktop.privateSymbols().resetCallCounts();
    // The result is an empty list, not nullopt, which stands for a question that could not be
    // answered.
    EXPECT_EQ(spaces.spaceIDs(0), std::vector<os::SpaceID>{});
    EXPECT_EQ(desktop.privateSymbols().totalCallCount(), 0U);
}

// What was read from a managed-display answer is kept while the window server hands out the same
// answer, and read again from the first new one.
TEST_F(PrivateSpaceDiagnosticsTest, AKeptDisplayAnswerGivesWayToTheNextAtOnce) {
    auto spaces = make();
    EXPECT_EQ(spaces.currentSpaceIDForDisplay(1), 1U);
    EXPECT_EQ(spaces.currentSpaceIDForDisplay(1), 1U);
    desktop.switchSpace(1, 2);
    EXPECT_EQ(spaces.currentSpaceIDForDisplay(1), 2U);

    // The count goes up with each call, so the answers show Space 10, then 11; an object that held
    // on to its first reading would say 10 twice.
    auto answers = std::make_shared<int>(0);
    const auto uuid = *desktop.screens().displayUUID(1);
    desktop.privateSymbols().replaceSymbol(
        os::PrivateSymbolName::copyManagedDisplaySpaces, os::CopyManagedDisplaySpacesFunction{[answers, uuid](std::int32_t) {
            const auto space = 10 + (*answers)++;
            return std::make_shared<const json>(
                json::array({{{"Display Identifier", uuid}, {"Current Space", {{"ManagedSpaceID", space}}}}}));
        }});
    // A window server that makes a new answer for each call is read each time.
    auto fresh = make();
    EXPECT_EQ(fresh.currentSpaceIDForDisplay(1), 10U);
    EXPECT_EQ(fresh.currentSpaceIDForDisplay(1), 11U);
}

// Switching back and forth hands out two answers in turn, each read from what was kept of it; a
// third answer takes the place of the older one, and each reads as its own whatever came between.
TEST_F(PrivateSpaceDiagnosticsTest, TheLastTwoDisplayAnswersAreKeptApart) {
    const auto uuid = *desktop.screens().displayUUID(1);
    const auto answerShowing = [&](os::SpaceID space) {
        return std::make_shared<const json>(
            json::array({{{"Display Identifier", uuid}, {"Current Space", {{"ManagedSpaceID", space}}}}}));
    };
    // The map owns the answers, so a letter hands out the very same object each time, as a window
    // server with nothing new to tell does.
    const std::map<char, std::shared_ptr<const json>> answers{{'a', answerShowing(21)}, {'b', answerShowing(22)}, {'c', answerShowing(23)}};
    const std::map<char, os::SpaceID> shows{{'a', 21}, {'b', 22}, {'c', 23}};
    // 'x' names no display at all.
    auto handedOut = std::make_shared<char>('a');
    desktop.privateSymbols().replaceSymbol(os::PrivateSymbolName::copyManagedDisplaySpaces,
                                           os::CopyManagedDisplaySpacesFunction{[&answers, handedOut](std::int32_t) {
                                               return *handedOut == 'x' ? nullptr : answers.at(*handedOut);
                                           }});
    auto spaces = make();
    // With a and b kept, c puts out a, which comes straight back and must read as 21 again.
    // Doubled letters test a repeat of the newest answer, alternating ones a return to the other.
    for (const char answer : std::string("aababbcacbbcca")) {
        *handedOut = answer;
        EXPECT_EQ(spaces.currentSpaceIDForDisplay(1), shows.at(answer)) << "answer " << answer;
        EXPECT_EQ(spaces.currentSpaceIDs(), (std::set<os::SpaceID>{shows.at(answer)})) << "answer " << answer;
    }
    // No answer leaves nothing kept: the one before it is read afresh.
    *handedOut = 'x';
    EXPECT_EQ(spaces.currentSpaceIDForDisplay(1), std::nullopt);
    *handedOut = 'a';
    EXPECT_EQ(spaces.currentSpaceIDForDisplay(1), 21U);
}

TEST_F(PrivateSpaceDiagnosticsTest, ReadsTheShapesTheWindowServerMayGive) {
    auto& symbols = desktop.privateSymbols();
    symbols.replaceSymbol(os::PrivateSymbolName::copySpacesForWindows,
                          os::CopySpacesForWindowsFunction{[](std::int32_t, std::uint32_t mask, const json& windows) {
                              EXPECT_EQ(mask, 7U);
                              EXPECT_EQ(windows, json::array({42}));
                              // The two numbers and the record give 5, 6 and 7; the text 8 is
                              // dropped without spoiling the rest.
                              return json::array({5, std::uint64_t{6}, json{{"id64", 7}}, "8"});
                          }});
    // An empty display list names no current Space, so currentSpaceIDs falls back on the active
    // Space, 12.
    symbols.replaceSymbol(os::PrivateSymbolName::copyManagedDisplaySpaces,
                          os::CopyManagedDisplaySpacesFunction{[](std::int32_t) { return std::make_shared<const json>(json::array()); }});
    symbols.replaceSymbol(os::PrivateSymbolName::getActiveSpace,
                          os::GetActiveSpaceFunction{[](std::int32_t) -> os::SpaceID { return 12; }});
    auto spaces = make();
    EXPECT_EQ(spaces.spaceIDs(42), (std::vector<os::SpaceID>{5, 6, 7}));
    EXPECT_EQ(spaces.currentSpaceIDs(), (std::set<os::SpaceID>{12}));
    EXPECT_EQ(spaces.windowSpaceSummary(42), "cgWindowID=42 currentSpace=12 windowSpaces=[5,6,7]");
}

TEST_F(PrivateSpaceDiagnosticsTest, MissingFunctionsAnswerNothingAndAreLoggedOncePerSet) {
    desktop.privateSymbols().removeSymbol("CGSCopySpacesForWindows");
    auto spaces = make();
    EXPECT_EQ(spaces.spaceIDs(alpha), std::nullopt);
    EXPECT_EQ(spaces.spaceIDs(beta), std::nullopt);
    EXPECT_EQ(spaces.activeSpaceID(), 1U);
    // Brackets tell two cases apart: a numbered window whose Spaces cannot be read shows
    // [unavailable], while a missing window number shows the bare word.
    EXPECT_EQ(spaces.windowSpaceSummary(42), "cgWindowID=42 currentSpace=1 windowSpaces=[unavailable]");
    EXPECT_EQ(missingLines(),
              (std::vector<std::string>{"Private Spaces diagnostics unavailable; missing symbols: CGSCopySpacesForWindows"}));

    desktop.privateSymbols().removeSymbol("CGSCopyManagedDisplaySpaces");
    auto fewer = make();
    EXPECT_EQ(fewer.currentSpaceIDs(), (std::set<os::SpaceID>{1}));
    EXPECT_EQ(missingLines().back(),
              "Private Spaces diagnostics unavailable; missing symbols: CGSCopyManagedDisplaySpaces,CGSCopySpacesForWindows");

    // Without the connection function nothing answers; its own set and the full set are logged.
    logs.store->clear();
    desktop.privateSymbols().removeSymbol("_CGSDefaultConnection");
    auto none = make();
    EXPECT_EQ(none.activeSpaceID(), std::nullopt);
    EXPECT_EQ(none.currentSpaceIDs(), std::set<os::SpaceID>{});
    EXPECT_EQ(none.windowSpaceSummary(42), "cgWindowID=42 currentSpace=unavailable windowSpaces=[unavailable]");
    // Three sets of names, three lines, however many calls met the same set. Names inside a line
    // are in byte order, which puts the underscore after the capital letters.
    EXPECT_EQ(missingLines(),
              (std::vector<std::string>{
                  "Private Spaces diagnostics unavailable; missing symbols: _CGSDefaultConnection",
                  "Private Spaces diagnostics unavailable; missing symbols: CGSCopySpacesForWindows,_CGSDefaultConnection",
                  "Private Spaces diagnostics unavailable; missing symbols: "
                  "CGSCopyManagedDisplaySpaces,CGSCopySpacesForWindows,_CGSDefaultConnection"}));
}

TEST_F(PrivateSpaceDiagnosticsTest, AFailedConnectionLookupIsAskedAgain) {
    int calls = 0;
    desktop.privateSymbols().replaceSymbol(os::PrivateSymbolName::defaultConnection,
                                           os::DefaultConnectionFunction{[&] {
                                               // Zero counts as a failed lookup and is not kept.
                                               // The first query therefore gets nothing, the second
                                               // asks again and keeps the real connection, and the
                                               // third reuses it, which is why three queries make
                                               // two calls.
                                               ++calls;
                                               return calls == 1 ? 0 : desktop.privateSymbols().connectionID();
                                           }});
    auto spaces = make();
    EXPECT_EQ(spaces.activeSpaceID(), std::nullopt);
    EXPECT_EQ(spaces.activeSpaceID(), 1U);
    EXPECT_EQ(spaces.activeSpaceID(), 1U);
    EXPECT_EQ(calls, 2);
    // Every function was there, so the failed lookup had nothing to report.
    EXPECT_TRUE(missingLines().empty());
}

}  // namespace
}  // namespace torvane::private_space_diagnostics_tests
