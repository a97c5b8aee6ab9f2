/*
 * Compares an initial and a final set of app snapshots against expectations and checks the exact
 * mismatches that come out. Most tests start from the same two-app state, change a copy of it as a
 * replay might have done, and pass both to RegressionOracle::evaluate. Wrong outcomes are reported
 * as mismatches with a field path, an expected text and an actual text, while inputs that cannot
 * be judged at all throw a RegressionOracleError. Both the order and the wording of the mismatches
 * are compared, so a change to either in the oracle must be carried over here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Features/Regression/RegressionOracle.hpp"

namespace torvane::regression_oracle_tests {
namespace {

using App = FixtureIPCAppIdentity;
using Frame = RegressionFrameExpectation;
using Screen = RegressionScreenExpectation;
using ErrorKind = RegressionOracleError::Kind;

// The usable height is 875, not 900, and the expected frames below are worked out from it: the
// left half is 720 by 875. The side screen has its own usable height, 1050, so a frame judged on
// the wrong screen does not match.
const RegressionFixtureScreenSnapshot mainScreen{"main", Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875)};
const RegressionFixtureScreenSnapshot sideScreen{"side", Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1050)};

// A plain window: visible, not minimized, neither key nor main. Passing std::nullopt as the screen
// gives a window that is on none.
RegressionFixtureWindowSnapshot window(std::string id, Rect frame, std::optional<std::string> screen = "main") {
    return {std::move(id), frame, false, true, false, false, std::move(screen)};
}

// Safari with windows a and b on the main screen, a key and main; Mail with window m.
std::vector<RegressionFixtureSnapshot> initialState() {
    RegressionFixtureSnapshot safari{App::safari, 10, true, "a", "a", {mainScreen, sideScreen}, {}, {}};
    safari.windows = {window("a", Rect(100, 100, 400, 300)), window("b", Rect(200, 200, 400, 300))};
    // Key and main state is held twice, in the window's flags and in the app's window IDs. A test
    // that changes one leaves the other as it was, and some rows below depend on that.
    safari.windows[0].key = safari.windows[0].main = true;
    RegressionFixtureSnapshot mail{App::mail, 20, false, std::nullopt, std::nullopt, {mainScreen, sideScreen}, {}, {}};
    mail.windows = {window("m", Rect(0, 0, 500, 500))};
    // The order matters to callers that index: Safari is at 0 and Mail at 1.
    return {safari, mail};
}

// Returns a reference into the vector, so edits reach the snapshot itself; adding or erasing
// snapshots can invalidate it. A missing app throws, so a mistyped setup fails the test instead of
// changing nothing.
RegressionFixtureSnapshot& app(std::vector<RegressionFixtureSnapshot>& snapshots, App application) {
    for (auto& snapshot : snapshots) {
        if (snapshot.application == application) return snapshot;
    }
    throw std::logic_error("no such snapshot");
}

// The reference points into the app's window list, so do not hold it across a push_back or erase
// on that list.
RegressionFixtureWindowSnapshot& win(std::vector<RegressionFixtureSnapshot>& snapshots, App application, const std::string& id) {
    for (auto& w : app(snapshots, application).windows) {
        if (w.id == id) return w;
    }
    throw std::logic_error("no such window");
}

// Sets only the one window's expectation. The app's active state and window inventory stay unset,
// the activation order is empty and preservation is off, so nothing else can add a mismatch.
RegressionExpectations expectWindow(App application, RegressionWindowExpectation expectation) {
    return {{{application, std::nullopt, std::nullopt, {std::move(expectation)}}}, {}, false};
}

// With no other field set, the window is only required to be there.
RegressionWindowExpectation w(std::string id) { return RegressionWindowExpectation{std::move(id)}; }

// One case of the table: change edits the final state only, and mismatches is the full list
// expected in order. An empty list means the evaluation must pass.
struct CheckRow {
    std::string name;
    RegressionExpectations expectations;
    std::function<void(std::vector<RegressionFixtureSnapshot>&)> change;
    std::vector<RegressionOracleMismatch> mismatches;
};

TEST(RegressionOracleTests, ChecksOneByOne) {
    // Expecting a window to be key leads to two checks, its own flag and the app's key window ID.
    // Since a starts as key, an unchanged state gives both mismatches for b, and setting only b's
    // flag leaves the one about the ID.
    auto key = w("b");
    key.key = true;
    // Main works the same way: the row that uses this clears only the app's main window ID, and
    // a's flag, still true, gives no mismatch.
    auto mainTrue = w("a");
    mainTrue.main = true;
    // Named after the field and not the value: it expects the window not to be minimized.
    auto minimized = w("a");
    minimized.minimized = false;
    auto visible = w("a");
    visible.visible = true;
    auto absent = w("a");
    absent.presence = RegressionWindowPresence::absent;
    const auto withFrame = [](std::string id, Frame frame) {
        auto e = w(std::move(id));
        e.frame = frame;
        return e;
    };
    // Display numbers start from the window's initial screen. With two screens and a window that
    // began on main, 2 is side and 3 wraps round to main.
    const auto withScreen = [](std::string id, Screen screen) {
        auto e = w(std::move(id));
        e.screen = screen;
        return e;
    };
    // The normalized frame is taken of main's usable 1440 by 875: 0.125 gives x=180, 0.25 width
    // 360 and 0.5 height 437.5. With tolerance 4, a frame exactly 4 off in all four values still
    // passes, and x=184.5 fails. "Changed" is the strict opposite: exactly 4 in each value is not
    // a change, but 4.5 in the height alone is. Window inventories are compared and printed
    // sorted, so an expected b, a reads "[a, b]". Once a window is missing, its other checks are
    // skipped.
    const CheckRow rows[] = {
        {"everything as expected", expectWindow(App::safari, w("a")), [](auto&) {}, {}},
        {"final snapshot missing", {{{App::mail, true}}, {}, false}, [](auto& s) { s.erase(s.begin() + 1); },
         {{"applications.mail", "present", "missing"}}},
        {"active", {{{App::mail, true}}, {}, false}, [](auto&) {}, {{"applications.mail.active", "true", "false"}}},
        {"window inventory in any order", {{{App::safari, std::nullopt, std::vector<std::string>{"b", "a"}}}, {}, false}, [](auto&) {}, {}},
        {"window inventory with an extra window", {{{App::safari, std::nullopt, std::vector<std::string>{"b", "a"}}}, {}, false},
         [](auto& s) { app(s, App::safari).windows.push_back(window("c", Rect(0, 0, 1, 1))); },
         {{"applications.safari.windowIDs", "[a, b]", "[a, b, c]"}}},
        {"absent window still there", expectWindow(App::safari, absent), [](auto&) {},
         {{"applications.safari.windows.a", "absent", "present"}}},
        {"absent window gone", expectWindow(App::safari, absent), [](auto& s) { app(s, App::safari).windows.erase(app(s, App::safari).windows.begin()); }, {}},
        {"present window gone, nothing else checked", expectWindow(App::safari, withFrame("a", Frame::named(Frame::Kind::leftHalf))),
         [](auto& s) { app(s, App::safari).windows.erase(app(s, App::safari).windows.begin()); },
         {{"applications.safari.windows.a", "present", "missing"}}},
        {"key window is another", expectWindow(App::safari, key), [](auto& s) { win(s, App::safari, "b").key = true; },
         {{"applications.safari.keyWindowID", "Optional(\"b\")", "Optional(\"a\")"}}},
        {"key state and key window both wrong", expectWindow(App::safari, key), [](auto&) {},
         {{"applications.safari.windows.b.key", "true", "false"},
          {"applications.safari.keyWindowID", "Optional(\"b\")", "Optional(\"a\")"}}},
        {"main window gone from the app", expectWindow(App::safari, mainTrue), [](auto& s) { app(s, App::safari).mainWindowID.reset(); },
         {{"applications.safari.mainWindowID", "Optional(\"a\")", "nil"}}},
        {"minimized", expectWindow(App::safari, minimized), [](auto& s) { win(s, App::safari, "a").minimized = true; },
         {{"applications.safari.windows.a.minimized", "false", "true"}}},
        {"visible", expectWindow(App::safari, visible), [](auto& s) { win(s, App::safari, "a").visible = false; },
         {{"applications.safari.windows.a.visible", "true", "false"}}},
        {"frame within 4 points", expectWindow(App::safari, withFrame("a", Frame::normalized({0.125, 0, 0.25, 0.5}))),
         [](auto& s) { win(s, App::safari, "a").frame = Rect(184, -4, 364, 441.5); }, {}},
        {"frame half a point beyond", expectWindow(App::safari, withFrame("a", Frame::normalized({0.125, 0, 0.25, 0.5}))),
         [](auto& s) { win(s, App::safari, "a").frame = Rect(184.5, 0, 360, 437.5); },
         {{"applications.safari.windows.a.frame", "x=180.0, y=0.0, width=360.0, height=437.5",
           "x=184.5, y=0.0, width=360.0, height=437.5"}}},
        {"left half", expectWindow(App::safari, withFrame("a", Frame::named(Frame::Kind::leftHalf))),
         [](auto& s) { win(s, App::safari, "a").frame = Rect(0, 0, 720, 875); }, {}},
        {"left half with no screen", expectWindow(App::safari, withFrame("a", Frame::named(Frame::Kind::leftHalf))),
         [](auto& s) { win(s, App::safari, "a").screenID.reset(); },
         {{"applications.safari.windows.a.frame", "screen geometry for leftHalf", "no matching screen"}}},
        {"judged on the screen it ends on", expectWindow(App::safari, withFrame("a", Frame::named(Frame::Kind::maximized))),
         [](auto& s) {
             // The window ends on side, so maximized means side's usable area, 1920 by 1050 at
             // x=1440. Judged on main, where it began, this frame would fail.
             win(s, App::safari, "a").screenID = "side";
             win(s, App::safari, "a").frame = Rect(1440, 0, 1920, 1050);
         },
         {}},
        {"unchanged", expectWindow(App::safari, withFrame("a", Frame::named(Frame::Kind::unchanged))),
         [](auto& s) { win(s, App::safari, "a").frame = Rect(103, 97, 400, 300); }, {}},
        {"changed by exactly the tolerance", expectWindow(App::safari, withFrame("a", Frame::named(Frame::Kind::changed))),
         [](auto& s) { win(s, App::safari, "a").frame = Rect(104, 104, 404, 304); },
         {{"applications.safari.windows.a.frame", "changed by more than 4.0 points",
           "x=104.0, y=104.0, width=404.0, height=304.0"}}},
        {"changed", expectWindow(App::safari, withFrame("a", Frame::named(Frame::Kind::changed))),
         [](auto& s) { win(s, App::safari, "a").frame = Rect(100, 100, 400, 304.5); }, {}},
        {"display 2 is the other screen", expectWindow(App::safari, withScreen("a", Screen::displayNumber(2))),
         [](auto& s) { win(s, App::safari, "a").screenID = "side"; }, {}},
        {"display 3 wraps to the window's own screen", expectWindow(App::safari, withScreen("a", Screen::displayNumber(3))),
         [](auto& s) { win(s, App::safari, "a").screenID = "side"; },
         {{"applications.safari.windows.a.screenID", "display 3 (main)", "Optional(\"side\")"}}},
        {"screen unchanged", expectWindow(App::safari, withScreen("a", Screen::named(Screen::Kind::unchanged))),
         [](auto& s) { win(s, App::safari, "a").screenID = "side"; },
         {{"applications.safari.windows.a.screenID", "Optional(\"main\")", "Optional(\"side\")"}}},
        {"screen changed", expectWindow(App::safari, withScreen("a", Screen::named(Screen::Kind::changed))), [](auto&) {},
         {{"applications.safari.windows.a.screenID", "changed from Optional(\"main\")", "Optional(\"main\")"}}},
    };
    for (const CheckRow& row : rows) {
        // Each row gets a fresh state, and the initial side is built anew below, so an edit cannot
        // leak into the baseline or the next row.
        auto final = initialState();
        row.change(final);
        const auto result = RegressionOracle::evaluate(initialState(), final, row.expectations, 4.0);
        EXPECT_EQ(result.mismatches, row.mismatches) << row.name;
        // Ties the two results together: passed must be true exactly when the row expects no
        // mismatch.
        EXPECT_EQ(result.passed, row.mismatches.empty()) << row.name;
        EXPECT_EQ(result.frameTolerance, 4.0);
    }
}

TEST(RegressionOracleTests, ScreensOfWindowsWithoutOne) {
    auto initial = initialState();
    // The same snapshots serve as initial and final below, so the window is on no screen before or
    // after.
    win(initial, App::safari, "a").screenID.reset();
    const auto judge = [&](Screen screen) {
        auto e = w("a");
        e.screen = screen;
        return RegressionOracle::evaluate(initial, initial, expectWindow(App::safari, e), 4.0).mismatches;
    };
    // Without an initial screen there is nothing to count from, so the expected text stops at
    // "display 2" and names no screen, unlike "display 3 (main)" in the table.
    EXPECT_EQ(judge(Screen::displayNumber(2)),
              (std::vector<RegressionOracleMismatch>{{"applications.safari.windows.a.screenID", "display 2", "nil"}}));
    // No screen before and none after counts as unchanged, and for the same reason the changed
    // check after it fails.
    EXPECT_TRUE(judge(Screen::named(Screen::Kind::unchanged)).empty());
    EXPECT_EQ(judge(Screen::named(Screen::Kind::changed)),
              (std::vector<RegressionOracleMismatch>{{"applications.safari.windows.a.screenID", "changed from nil", "nil"}}));
}

// Each frame check leaves a record of what it was judged against, also when no expected frame
// could be worked out.
TEST(RegressionOracleTests, FrameEvaluationsAreKept) {
    auto e = w("a");
    e.frame = Frame::named(Frame::Kind::leftHalf);
    auto final = initialState();
    // With no final screen there are no bounds and no expected frame, but the record still holds
    // the target and the actual frame.
    win(final, App::safari, "a").screenID.reset();
    const auto result = RegressionOracle::evaluate(initialState(), final, expectWindow(App::safari, e), 4.0);
    ASSERT_EQ(result.frames.size(), 1u);
    EXPECT_EQ(result.frames[0].target, (RegressionWindowTarget{App::safari, "a"}));
    EXPECT_EQ(result.frames[0].usablePlacementBounds, std::nullopt);
    EXPECT_EQ(result.frames[0].expectedFrame, std::nullopt);
    EXPECT_EQ(result.frames[0].actualFrame, Rect(100, 100, 400, 300));

    // Only the record is looked at here. Window a is still at its initial 400 by 300 frame, but it
    // has a screen, so the bounds and the expected left half are filled in.
    const auto passing = RegressionOracle::evaluate(initialState(), initialState(), expectWindow(App::safari, e), 4.0);
    EXPECT_EQ(passing.frames.at(0).usablePlacementBounds, Rect(0, 0, 1440, 875));
    EXPECT_EQ(passing.frames.at(0).expectedFrame, Rect(0, 0, 720, 875));
}

// Each pair is an app and the time of its activation. The order of the pairs does not decide the
// order of activation between apps; the times do.
std::vector<RegressionFixtureSnapshot> withActivations(std::vector<std::pair<App, std::uint64_t>> activations,
                                                       std::uint64_t generation = 100) {
    auto snapshots = initialState();
    for (const auto& [application, time] : activations) {
        // The event goes into its own app's snapshot, so the oracle has to merge the lists of all
        // apps to find the order.
        app(snapshots, application).recentEvents.push_back({generation, time, "app-became-active", std::nullopt});
    }
    return snapshots;
}

TEST(RegressionOracleTests, ActivationOrder) {
    // Expects Safari, then Mail, and nothing about apps or windows, so any mismatch comes from the
    // order alone.
    const RegressionExpectations order{{}, {App::safari, App::mail}, false};
    const auto judge = [&](const std::vector<RegressionFixtureSnapshot>& final) {
        return RegressionOracle::evaluate(initialState(), final, order, 4.0).mismatches;
    };
    // Going back to Safari at time 3 does not spoil the order, as Safari and Mail have by then
    // become active in the expected sequence.
    EXPECT_TRUE(judge(withActivations({{App::safari, 1}, {App::mail, 2}, {App::safari, 3}})).empty());
    EXPECT_EQ(judge(withActivations({{App::mail, 1}, {App::safari, 2}})),
              (std::vector<RegressionOracleMismatch>{{"events.activationOrder", "[safari, mail]", "[mail, safari]"}}));
    // Events from before the replay do not count.
    auto stale = withActivations({{App::mail, 2}});
    // Time 1 would put Safari before Mail and make the check pass if the event counted. It carries
    // 10, the same number initialState gives Safari, where withActivations uses 100.
    app(stale, App::safari).recentEvents.push_back({10, 1, "app-became-active", std::nullopt});
    EXPECT_EQ(judge(stale), (std::vector<RegressionOracleMismatch>{{"events.activationOrder", "[safari, mail]", "[mail]"}}));
    // Other event names do not count.
    auto other = withActivations({{App::mail, 2}});
    // Again time 1 would satisfy the order, so the one mismatch below shows that the event was
    // left out.
    app(other, App::safari).recentEvents.push_back({50, 1, "window-became-key", std::nullopt});
    EXPECT_EQ(judge(other).size(), 1u);
    // Equal times and generations are ordered by the app's text: mail before safari.
    EXPECT_EQ(judge(withActivations({{App::safari, 5}, {App::mail, 5}})),
              (std::vector<RegressionOracleMismatch>{{"events.activationOrder", "[safari, mail]", "[mail, safari]"}}));
}

TEST(RegressionOracleTests, PreserveCheck) {
    // Window a is named in an expectation, so it is exempt from preservation. That leaves b and
    // Mail's m, although no expectation mentions Mail.
    RegressionExpectations expectations = expectWindow(App::safari, w("a"));
    expectations.preserveUnassertedWindows = true;
    auto final = initialState();
    // A shift of 5 points, one more than the tolerance; a shift of 4 or less would count as
    // preserved.
    win(final, App::safari, "b").frame = Rect(205, 200, 400, 300);
    app(final, App::mail).windows.clear();
    const auto result = RegressionOracle::evaluate(initialState(), final, expectations, 4.0);
    // Lists the windows that were checked, not the ones that passed: both of these have a mismatch
    // below.
    EXPECT_EQ(result.preservedWindows,
              (std::vector<RegressionWindowTarget>{{App::safari, "b"}, {App::mail, "m"}}));
    EXPECT_EQ(result.mismatches,
              (std::vector<RegressionOracleMismatch>{
                  {"applications.safari.windows.b.frame", "x=200.0, y=200.0, width=400.0, height=300.0",
                   "x=205.0, y=200.0, width=400.0, height=300.0"},
                  {"applications.mail.windows.m", "present", "missing"}}));

    // Changes four fields of b but not its frame, and expects three mismatches in a fixed order.
    auto moved = initialState();
    win(moved, App::safari, "b").screenID = "side";
    win(moved, App::safari, "b").minimized = true;
    win(moved, App::safari, "b").visible = false;
    win(moved, App::safari, "b").key = true;  // key and main states are not compared
    const auto fields = RegressionOracle::evaluate(initialState(), moved, expectations, 4.0).mismatches;
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].field, "applications.safari.windows.b.screenID");
    EXPECT_EQ(fields[1].field, "applications.safari.windows.b.minimized");
    EXPECT_EQ(fields[2].field, "applications.safari.windows.b.visible");

    // The same final state as in the first part now passes: a is still there, and the moved b and
    // the missing m are no longer looked at.
    expectations.preserveUnassertedWindows = false;
    const auto ignored = RegressionOracle::evaluate(initialState(), final, expectations, 4.0);
    EXPECT_TRUE(ignored.passed);
    EXPECT_TRUE(ignored.preservedWindows.empty());
}

TEST(RegressionOracleTests, InconsistentInputsThrow) {
    // Returns the oracle's error, or nullopt when evaluate accepts the input. Any other exception
    // gets through and fails the test.
    const auto errorOf = [](const std::vector<RegressionFixtureSnapshot>& initial,
                            const std::vector<RegressionFixtureSnapshot>& final, const RegressionExpectations& expectations,
                            double tolerance) -> std::optional<RegressionOracleError> {
        try {
            RegressionOracle::evaluate(initial, final, expectations, tolerance);
        } catch (const RegressionOracleError& error) {
            return error;
        }
        return std::nullopt;
    };
    const RegressionExpectations nothing{{}, {}, false};
    // NaN needs its own case because every ordering comparison with it is false, so a plain test
    // for below zero would let it through.
    for (const double bad : {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(errorOf(initialState(), initialState(), nothing, bad),
                  RegressionOracleError(ErrorKind::invalidFrameTolerance, std::nullopt, std::nullopt));
    }
    // Zero is a valid tolerance and asks for exact frames. Negative zero equals zero and must be
    // accepted too, so the check may not go by the sign bit.
    EXPECT_EQ(errorOf(initialState(), initialState(), nothing, 0.0), std::nullopt);
    EXPECT_EQ(errorOf(initialState(), initialState(), nothing, -0.0), std::nullopt);

    auto twoMails = initialState();
    // Copies Mail's snapshot. Passing an element of the vector to its own push_back is allowed,
    // even when the vector has to grow.
    twoMails.push_back(twoMails[1]);
    EXPECT_EQ(errorOf(initialState(), twoMails, nothing, 4),
              RegressionOracleError(ErrorKind::duplicateApplication, App::mail, std::nullopt));
    auto twoWindows = initialState();
    // The frame differs from the first m, so the shared ID alone makes it a duplicate.
    app(twoWindows, App::mail).windows.push_back(window("m", Rect(1, 1, 1, 1)));
    EXPECT_EQ(errorOf(initialState(), twoWindows, nothing, 4),
              RegressionOracleError(ErrorKind::duplicateWindow, std::nullopt, RegressionWindowTarget{App::mail, "m"}));

    // An app the initial state lacks is an error in the input, not a mismatch. Compare the table's
    // row where Mail is there at first and gone at the end, which is reported as "missing". Naming
    // the app only in the activation order throws the same way.
    EXPECT_EQ(errorOf(initialState(), initialState(), {{{App::calendar, true}}, {}, false}, 4),
              RegressionOracleError(ErrorKind::missingInitialApplication, App::calendar, std::nullopt));
    EXPECT_EQ(errorOf(initialState(), initialState(), {{}, {App::calendar}, false}, 4),
              RegressionOracleError(ErrorKind::missingInitialApplication, App::calendar, std::nullopt));

    auto created = w("new");
    created.frame = Frame::named(Frame::Kind::leftHalf);
    auto withNew = initialState();
    // The new window fills main's left half exactly, so the frame itself would match. The error
    // comes from the initial state having no such window.
    app(withNew, App::safari).windows.push_back(window("new", Rect(0, 0, 720, 875)));
    EXPECT_EQ(errorOf(initialState(), withNew, expectWindow(App::safari, created), 4),
              RegressionOracleError(ErrorKind::missingInitialWindow, std::nullopt, RegressionWindowTarget{App::safari, "new"}));
}

TEST(RegressionOracleTests, TextForms) {
    // Quotes and backslashes inside the text are escaped, so a"b\c is printed with a backslash
    // before each of the two.
    EXPECT_EQ(RegressionOracle::optionalText(std::string("a\"b\\c")), "Optional(\"a\\\"b\\\\c\")");
    EXPECT_EQ(RegressionOracle::optionalText(std::nullopt), "nil");
    // Whole numbers keep one decimal, 25 as 25.0, and the frame mismatches above rely on this
    // form.
    EXPECT_EQ(RegressionOracle::rectText(Rect(0, 25, 960, 875)), "x=0.0, y=25.0, width=960.0, height=875.0");
    // This is the path reported when a window is missing or unexpectedly present; checks of a
    // single field add its name, such as .frame.
    EXPECT_EQ(RegressionOracle::windowFieldPath({App::calendar, "w-1"}), "applications.calendar.windows.w-1");
}

}  // namespace
}  // namespace torvane::regression_oracle_tests
