/*
 * Loads the sample case files and has the oracle judge each one twice, against hand-made snapshots
 * that meet its expectations and against others that do not. The snapshots are kept in a map under
 * the case id, so a case file and its run must use the same id, and adding a file means adding a
 * run. The first judgement has to pass, and the second has to report exactly the listed fields in
 * the listed order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Features/Regression/RegressionCatalog.hpp"
#include "Features/Regression/RegressionOracle.hpp"

namespace torvane::regression_sample_scenarios_tests {
namespace {

using App = FixtureIPCAppIdentity;

const std::filesystem::path sampleFolder = std::filesystem::path(TORVANE_SOURCE_DIR) / "tests/Features/Regression/Scenarios";

// One display, its visible frame below a 25-point menu bar.
const RegressionFixtureScreenSnapshot screen{"main", Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875)};

// Every snapshot gets the same single screen, whose id `main` is the one window() writes into its
// windows.
RegressionFixtureSnapshot snapshot(App application, std::vector<RegressionFixtureWindowSnapshot> windows, bool active = false) {
    RegressionFixtureSnapshot result{application, 10, active, std::nullopt, std::nullopt, {screen}, std::move(windows), {}};
    return result;
}

RegressionFixtureWindowSnapshot window(std::string id, Rect frame) {
    return {std::move(id), frame, false, true, false, false, "main"};
}

// Changes just this one app. The app that loses focus has to be marked inactive separately, as is
// done for Mail below.
void activate(RegressionFixtureSnapshot& snapshot, std::uint64_t time) {
    snapshot.active = true;
    snapshot.recentEvents.push_back({snapshot.generation + 1, time, "app-became-active", std::nullopt});
}

// Hand-made snapshots of each sample case: before the replay, after one that did what the case
// expects, and after one that did not.
struct SampleRun {
    // One snapshot per app; the edits below go by position, so the order matters.
    std::vector<RegressionFixtureSnapshot> initial;
    std::vector<RegressionFixtureSnapshot> passing;
    std::vector<RegressionFixtureSnapshot> failing;
    // Compared as a list, so these follow the order in which the oracle reports them.
    std::vector<std::string> failingFields;
};

// Each block copies the initial state into all three lists and then edits a copy. An unedited
// passing list means the case expects no change, and an unedited failing list means the replay had
// no effect.
std::map<std::string, SampleRun> sampleRuns() {
    std::map<std::string, SampleRun> runs;
    {
        // A tenth of the visible frame in from each edge and half its size: 1440 / 10 = 144, 875 /
        // 10 = 87.5, 875 / 2 = 437.5.
        const auto safari = snapshot(App::safari, {window("front", Rect(144, 87.5, 720, 437.5))});
        auto mail = snapshot(App::mail, {window("inbox", Rect(300, 300, 500, 400))}, true);
        SampleRun run{{safari, mail}, {safari, mail}, {safari, mail}, {}};
        activate(run.passing[0], 100);
        // The key window is recorded on the app and on the window itself. The oracle compares
        // both, so both have to be set.
        run.passing[0].keyWindowID = "front";
        run.passing[0].windows[0].key = true;
        run.passing[1].active = false;
        // The failing snapshots equal the initial ones: Safari never came forward, Mail stayed
        // active, and no activation event was added.
        run.failingFields = {"applications.safari.active", "applications.safari.windows.front.key",
                             "applications.safari.keyWindowID", "applications.mail.active", "events.activationOrder"};
        runs["app-switch-brings-safari-forward"] = run;
    }
    {
        const auto messages = snapshot(App::messages, {window("chat", Rect(360, 218.75, 720, 437.5)),
                                                       window("other", Rect(720, 0, 720, 437.5))}, true);
        SampleRun run{{messages}, {messages}, {messages}, {}};
        // The left half of the visible frame: 1440 / 2 = 720 wide and the full 875 high, without
        // the menu bar's 25 points.
        run.passing[0].windows[0].frame = Rect(0, 0, 720, 875);
        // Two separate errors: the moved window is 120 points too narrow, and the other window,
        // which should have stayed put, is 20 points to the left.
        run.failing[0].windows[0].frame = Rect(0, 0, 600, 875);
        run.failing[0].windows[1].frame = Rect(700, 0, 720, 437.5);
        run.failingFields = {"applications.messages.windows.chat.frame", "applications.messages.windows.other.frame"};
        runs["quick-layout-left-half"] = run;
    }
    {
        // Both windows share one frame, so their main and minimized states are what tells them
        // apart.
        auto calendar = snapshot(App::calendar, {window("week", Rect(0, 0, 800, 600)), window("month", Rect(0, 0, 800, 600))}, true);
        calendar.mainWindowID = "week";
        calendar.windows[0].main = true;
        calendar.windows[1].minimized = true;
        SampleRun run{{calendar}, {calendar}, {calendar}, {}};
        // The hidden window is restored and takes over as main window, which gives three
        // mismatches.
        run.failing[0].windows[1].minimized = false;
        run.failing[0].windows[0].main = false;
        run.failing[0].mainWindowID = "month";
        run.failingFields = {"applications.calendar.windows.week.main", "applications.calendar.mainWindowID",
                             "applications.calendar.windows.month.minimized"};
        runs["window-cycling-closes-nothing"] = run;
    }
    return runs;
}

TEST(RegressionSampleScenariosTests, EveryCaseLoadsAndIsJudged) {
    const auto cases = RegressionCatalog::loadDirectory(sampleFolder);
    const auto runs = sampleRuns();
    // Together with the lookup below, this also catches a run without a case file, as long as the
    // case ids are distinct.
    ASSERT_EQ(cases.size(), runs.size());
    for (const RegressionCase& regressionCase : cases) {
        const auto run = runs.find(regressionCase.id);
        ASSERT_NE(run, runs.end()) << regressionCase.id;
        const auto passed = RegressionOracle::evaluate(run->second.initial, run->second.passing, regressionCase.expectations,
                                                       RegressionOracle::defaultFrameTolerance);
        // The first mismatching field is printed to help with a failure; the check for an empty
        // list keeps the message itself from reading past the end.
        EXPECT_TRUE(passed.passed) << regressionCase.id << ": " << (passed.mismatches.empty() ? "" : passed.mismatches[0].field);
        const auto failed = RegressionOracle::evaluate(run->second.initial, run->second.failing, regressionCase.expectations,
                                                       RegressionOracle::defaultFrameTolerance);
        std::vector<std::string> fields;
        for (const auto& mismatch : failed.mismatches) fields.push_back(mismatch.field);
        // Equality of the whole lists means that an additional mismatch fails the test just as a
        // missing one does.
        EXPECT_EQ(fields, run->second.failingFields) << regressionCase.id;
    }
}

}  // namespace
}  // namespace torvane::regression_sample_scenarios_tests
