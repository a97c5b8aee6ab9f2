/*
 * Replaces the real run behind the Regression page with state a test sets by hand. A test can put
 * sampleCatalog() into the harness's loaded member, let the code under test call start, and then
 * pass passedReport() or failedReport() to finish, which ends the run and hands the report to the
 * completion that start kept. Everything is inline because the header may be included by several
 * test sources.
 */
#pragma once

// What the Regression page's tests share: a runner that runs nothing, a catalog with a case that
// fills every section, and finished runs' reports.

#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Features/Regression/RegressionCatalog.hpp"
#include "Features/Regression/Views/RegressionSettingsModel.hpp"

namespace torvane::regression_settings_test_support {

// Points into the source tree through the TORVANE_SOURCE_DIR macro, so the build must define it
// and the scenarios are read from the checkout, whatever the working directory is.
inline const std::filesystem::path sampleFolder = std::filesystem::path(TORVANE_SOURCE_DIR) / "tests/Features/Regression/Scenarios";

// Runs nothing: it records the starts and stops, refuses when told to, and finishes a run when the
// test hands it a report.
class StandInHarness final : public RegressionHarness {
public:
    bool isRunning() const override { return running.value(); }
    std::optional<std::string> runningCaseTitle() const override { return title.value(); }
    // The callback is copied into two subscriptions, one for each observable, and takes no
    // argument, so a listener has to read isRunning and runningCaseTitle again. Since finish sets
    // both observables, one finish can reach the listener twice. The harness keeps none of the
    // subscriptions; they belong to the caller.
    std::vector<Subscription> observeRunState(std::function<void()> changed) override {
        std::vector<Subscription> subscriptions;
        subscriptions.push_back(running.subscribe([changed](bool) { changed(); }));
        subscriptions.push_back(title.subscribe([changed](const auto&) { changed(); }));
        return subscriptions;
    }
    // The pointer refers into the loaded member, so it must not be kept across an assignment to
    // loaded or a reset of it. An empty loaded gives null, which stands for a catalog that is not
    // there.
    const RegressionCatalog* catalog() const override { return loaded ? &*loaded : nullptr; }
    // The ids are recorded before the refusal is looked at, so a refused start still appears in
    // starts, while running and completion stay as they were.
    std::optional<RegressionStartFailure> start(std::vector<RegressionCase> cases, Completion done) override {
        std::vector<std::string> ids;
        for (const auto& entry : cases) ids.push_back(entry.id);
        starts.push_back(ids);
        if (refusal) return refusal;
        // Kept before running turns true, so that a listener reacting to that change finds the
        // completion already in place.
        completion = std::move(done);
        running.set(true);
        return std::nullopt;
    }
    // Counts the request and nothing more: running stays true until the test calls finish, which
    // lets a test look at the time between a stop and the end of the run.
    void stop() override { ++stops; }

    // The run state is cleared before the completion is called, so the completion already sees a
    // harness that is not running.
    void finish(TorvaneRegressionReportPayload report) {
        running.set(false);
        title.set(std::nullopt);
        // Emptying the member first means that a second finish calls nothing, and that a
        // completion which starts another run does not lose the new completion it has just stored.
        auto done = std::exchange(completion, nullptr);
        if (done) done(std::move(report));
    }

    Observable<bool> running{false};
    // Neither start nor any other method here gives this a title; a test sets it directly, and
    // finish clears it.
    Observable<std::optional<std::string>> title{};
    std::optional<RegressionCatalog> loaded;
    // While this holds a failure, every start returns it; reset it to let runs begin again.
    std::optional<RegressionStartFailure> refusal;
    // One entry for each call of start, holding the case ids in the order they were passed.
    std::vector<std::vector<std::string>> starts;
    Completion completion;
    int stops = 0;
};

// A case with something in every section: set-up and settings, steps, and expectations with a
// frame and a screen diagram.
inline RegressionCase richCase() {
    RegressionCase entry;
    entry.id = "workspaces-move-to-display";
    entry.title = "Workspace filling moves the window to the next display";
    entry.category = RegressionCategory::workspaces;
    entry.replayURL = sampleFolder / "workspaces-move-to-display.tvreplay";
    entry.replay.description = "Hyper and the right arrow place the focused window on the right half of the next display.";
    // These steps and the text in replaySource describe the same replay twice and nothing here
    // compares them, so change them together: the six steps match the six lines that follow the
    // name line, from "down hyper" to "release all".
    entry.replay.steps = {ShortcutReplayStep::down("hyper"), ShortcutReplayStep::press({"shift", "right"}),
                          ShortcutReplayStep::up("hyper"), ShortcutReplayStep::wait(300), ShortcutReplayStep::note("settles"),
                          ShortcutReplayStep::releaseAll()};
    entry.replaySource = "---\ncategory: workspaces\n---\nname Workspace filling moves the window to the next display\n"
                         "down hyper\npress shift+right\nup hyper\nwait 300\nnote settles\nrelease all\n";
    RegressionFixturePreparation safari;
    safari.application = FixtureIPCAppIdentity::safari;
    safari.focusedWindowID = "front";
    safari.activateApplication = true;
    RegressionFixtureWindowPreparation front;
    front.id = "front";
    RegressionFixtureWindowPreparation back;
    // This second window is prepared minimized and hidden but gets no expectation below, so the
    // case also has a window that the expectations leave unasserted.
    back.id = "back";
    back.minimized = true;
    back.visible = false;
    safari.windows = {front, back};
    entry.preparations = {safari};
    entry.settings.usesVimNavigationKeys = true;
    entry.settings.layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::focusNextWindow;
    RegressionApplicationExpectation expected;
    expected.application = FixtureIPCAppIdentity::safari;
    expected.active = true;
    RegressionWindowExpectation window;
    window.id = "front";
    window.key = true;
    window.minimized = false;
    // The numbers are fractions of the display, not points: a start at 0.5 with a width of 0.5 and
    // a height of 1 is the right half, which on a display 1920 wide means x 960 and width 960.
    window.frame = RegressionFrameExpectation::normalized({0.5, 0, 0.5, 1});
    window.screen = RegressionScreenExpectation::displayNumber(2);
    expected.windows = {window};
    entry.expectations.applications = {expected};
    entry.expectations.activationOrder = {FixtureIPCAppIdentity::safari};
    entry.expectations.preserveUnassertedWindows = true;
    return entry;
}

// Reads the scenario folder again on each call and appends the rich case last, so it is
// cases.back() however many scenarios the folder holds.
inline RegressionCatalog sampleCatalog() {
    auto cases = RegressionCatalog::loadDirectory(sampleFolder);
    cases.push_back(richCase());
    return RegressionCatalog{.cases = cases};
}

inline TorvaneRegressionReportPayload passedReport() {
    return {.id = "C0FFEE12-3456-4789-9ABC-DEF012345678",
            .outcome = TorvaneRegressionOutcome::passed,
            .totalCaseCount = 2,
            .results = {{.caseID = "app-switch-brings-safari-forward", .passed = true, .message = "All expectations held.",
                         .durationMilliseconds = 1840, .evidence = std::nullopt},
                        {.caseID = "quick-layout-left-half", .passed = true, .message = "All expectations held.",
                         .durationMilliseconds = 63250, .evidence = std::nullopt}}};
}

// Mixes three kinds of result: a failure with evidence, a pass, and a failure that has a message
// but no evidence. The counts have to agree, with three results for a totalCaseCount of 3 and two
// mismatches for the "2 expectations" in the first message.
inline TorvaneRegressionReportPayload failedReport() {
    TorvaneRegressionEvidencePayload evidence;
    evidence.frameTolerance = 4;
    // The frame mismatch is well outside the tolerance of 4: x differs by 360.5 while the width is
    // the same.
    evidence.mismatches = {{.field = "messages/chat.frame", .expected = "x 0.0, width 720.0", .actual = "x 360.5, width 720.0"},
                           {.field = "events.activationOrder", .expected = "Blank Messages", .actual = "(none)"}};
    return {.id = "BADC0DE1-0000-4000-8000-000000000002",
            .outcome = TorvaneRegressionOutcome::failed,
            .totalCaseCount = 3,
            .results = {{.caseID = "quick-layout-left-half", .passed = false,
                         .message = "The replay finished, but 2 expectations did not hold.", .durationMilliseconds = 4210,
                         .evidence = evidence},
                        {.caseID = "app-switch-brings-safari-forward", .passed = true, .message = "All expectations held.",
                         .durationMilliseconds = 950, .evidence = std::nullopt},
                        {.caseID = "fixture-startup", .passed = false, .message = "Blank Calendar did not answer within 8 seconds.",
                         .durationMilliseconds = 8000, .evidence = std::nullopt}}};
}

// Keeps the model's order. A category without an "id" yields an empty string instead of being left
// out, so the list is as long as categories().
inline QStringList categoryIDs(const RegressionSettingsModel& model) {
    QStringList ids;
    for (const auto& category : model.categories()) ids.push_back(category.toMap().value("id").toString());
    return ids;
}

}  // namespace torvane::regression_settings_test_support
