// The body of a regression run: launch the fixtures the cases need, play and
// judge each case, end the fixtures and the managed profile, and answer one
// report whatever happened.

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <map>

#include "Features/Regression/RegressionController.hpp"
#include "Foundation/CancellationError.hpp"

namespace torvane {

namespace {

// Flattens origin and size into the four-number form the report payloads use: x, y, width, height.
TorvaneRegressionRectPayload runLoopRect(const Rect &rect) {
  return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

// Keeps an absent rectangle absent in the report, so it can't be mistaken for a real one at 0, 0
// with no size.
std::optional<TorvaneRegressionRectPayload>
runLoopOptionalRect(const std::optional<Rect> &rect) {
  if (!rect)
    return std::nullopt;
  return runLoopRect(*rect);
}

// The events come from the separate argument and snapshot.recentEvents is ignored, so the caller
// decides which events the report shows.
TorvaneRegressionSnapshotPayload
snapshotPayload(const RegressionFixtureSnapshot &snapshot,
                const std::vector<RegressionFixtureEventSnapshot> &events) {
  TorvaneRegressionSnapshotPayload payload{
      .application = std::string(rawValue(snapshot.application)),
      .generation = snapshot.generation,
      .active = snapshot.active,
      .keyWindowID = snapshot.keyWindowID,
      .mainWindowID = snapshot.mainWindowID};
  for (const auto &screen : snapshot.screens) {
    payload.screens.push_back({screen.id, runLoopRect(screen.frame),
                               runLoopRect(screen.visibleFrame)});
  }
  for (const auto &window : snapshot.windows) {
    // The values are matched to the payload by position. Four of them in a row are flags, so a
    // swapped order would still compile and report the wrong state.
    payload.windows.push_back({window.id, runLoopRect(window.frame),
                               window.minimized, window.visible, window.key,
                               window.main, window.screenID});
  }
  for (const auto &event : events) {
    payload.recentEvents.push_back({event.generation,
                                    event.timestampNanoseconds, event.name,
                                    event.windowID});
  }
  return payload;
}

TorvaneRegressionWindowTargetPayload
targetPayload(const RegressionWindowTarget &target) {
  return {std::string(rawValue(target.application)), target.windowID};
}

// The cast drops any fraction of a millisecond: 1,999 microseconds count as 1.
std::int64_t elapsedMilliseconds(MonotonicTime from, MonotonicTime to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from)
      .count();
}

} // namespace

// Joins the mismatches with "; " into one line for the case message, in the oracle's order. An
// empty list gives an empty string.
std::string regressionMismatchSummary(
    const std::vector<RegressionOracleMismatch> &mismatches) {
  std::string summary;
  // Caps the line at four entries: with seven mismatches the first four appear and nothing marks
  // the other three. The evidence still carries the full list.
  const std::size_t count = std::min<std::size_t>(mismatches.size(), 4);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0)
      summary += "; ";
    summary += mismatches[i].field + " expected " + mismatches[i].expected +
               ", got " + mismatches[i].actual;
  }
  return summary;
}

// Turns a settled judgement into report form. The frames, preserved windows and mismatches are
// copied as judged; only the events of the final snapshots are filtered.
TorvaneRegressionEvidencePayload makeRegressionEvidence(
    const std::vector<RegressionFixtureSnapshot> &initialSnapshots,
    const RegressionSettledJudgement &evaluation) {
  TorvaneRegressionEvidencePayload evidence{
      .frameTolerance = evaluation.result.frameTolerance};
  for (const auto &frame : evaluation.result.frames) {
    evidence.frames.push_back({targetPayload(frame.target),
                               frame.expectation.label(),
                               runLoopOptionalRect(frame.usablePlacementBounds),
                               runLoopOptionalRect(frame.expectedFrame),
                               runLoopOptionalRect(frame.actualFrame)});
  }
  for (const auto &target : evaluation.result.preservedWindows)
    evidence.preservedWindows.push_back(targetPayload(target));
  for (const auto &mismatch : evaluation.result.mismatches) {
    evidence.mismatches.push_back(
        {mismatch.field, mismatch.expected, mismatch.actual});
  }
  // Initial snapshots are reported with no events, as those belong to the time before the replay.
  for (const auto &snapshot : initialSnapshots)
    evidence.initialSnapshots.push_back(snapshotPayload(snapshot, {}));
  for (const auto &snapshot : evaluation.finalSnapshots) {
    // Only what happened during the case: events after the app's initial
    // snapshot.
    std::uint64_t baseline = snapshot.generation;
    // With an initial snapshot at generation 12 and events at 11, 12 and 13, only 13 is kept. If
    // the app has no initial snapshot, the baseline stays at the final snapshot's own generation.
    const auto initial =
        std::ranges::find(initialSnapshots, snapshot.application,
                          &RegressionFixtureSnapshot::application);
    if (initial != initialSnapshots.end())
      baseline = initial->generation;
    std::vector<RegressionFixtureEventSnapshot> events;
    std::ranges::copy_if(
        snapshot.recentEvents, std::back_inserter(events),
        [&](const auto &event) { return event.generation > baseline; });
    evidence.finalSnapshots.push_back(snapshotPayload(snapshot, events));
  }
  return evidence;
}

// Takes its arguments by value so that they live in the coroutine frame across every suspension;
// runCase then borrows from them. Ordinary errors inside a case come back as failed results, so
// the handlers here see cancellation and errors raised around the cases.
Task<TorvaneRegressionReportPayload>
RegressionController::run(std::vector<RegressionCase> cases,
                          std::string runID) {
  // The union over all cases: each app is launched once and stays up for the whole run, even for
  // cases that don't prepare it.
  std::set<FixtureIPCAppIdentity> applications;
  for (const auto &regressionCase : cases) {
    for (const auto &preparation : regressionCase.preparations)
      applications.insert(preparation.application);
  }
  // Ascending raw text: calendar, mail, messages, safari.
  std::vector<FixtureIPCAppIdentity> fixtures(applications.begin(),
                                              applications.end());
  std::ranges::sort(fixtures, {}, [](FixtureIPCAppIdentity fixture) {
    return rawValue(fixture);
  });

  // The total counts the cases asked for, not those finished. If a run of five is cancelled during
  // the third, it reports a total of five with two results.
  TorvaneRegressionReportPayload report{
      .id = runID, .totalCaseCount = static_cast<std::int64_t>(cases.size())};
  // A launch that fails keeps the first case from beginning: its result says why.
  const std::string launchFailureCase =
      cases.empty() ? std::string(launchFailureCaseID) : cases.front().id;
  bool cancelled = false;
  try {
    co_await launchFixtureApplications(fixtures);
    std::set<os::ProcessID> allowed;
    for (const auto &[fixture, process] : launchedApplications_)
      allowed.insert(static_cast<os::ProcessID>(process));
    // Must follow the launch, since the process ids are known only then, and come before the first
    // replay.
    dependencies_.setAllowedProcesses(allowed);
    for (const auto &regressionCase : cases) {
      co_await checkCancellation();
      runningCaseTitle_.set(regressionCase.title);
      dependencies_.inputGuard.setCaseTitle(regressionCase.title);
      auto result = co_await runCase(regressionCase, runID, applications);
      // runCase turns a cancellation into an ordinary failed result. Checking again here throws
      // before that result is stored, so an interrupted case is left out and the run ends as
      // cancelled.
      co_await checkCancellation();
      report.results.push_back(std::move(result));
    }
  } catch (const CancellationError &) {
    cancelled = true;
  } catch (const std::exception &error) {
    // Only the launch fails the run itself; no case runs after it.
    report.results.push_back({.caseID = launchFailureCase,
                              .passed = false,
                              .message = error.what(),
                              .durationMilliseconds = 0});
  }
  // Placed after the handlers because co_await isn't allowed inside one, and because a finished,
  // cancelled or failed run must all end its fixtures.
  co_await terminateLaunchedApplications();
  endRuntimeSession();
  // Cancellation outranks failure, even if an earlier case failed. With no results at all, any_of
  // is false and the run counts as passed.
  if (cancelled) {
    report.outcome = TorvaneRegressionOutcome::cancelled;
  } else if (std::ranges::any_of(report.results, [](const auto &result) {
               return !result.passed;
             })) {
    report.outcome = TorvaneRegressionOutcome::failed;
  } else {
    report.outcome = TorvaneRegressionOutcome::passed;
  }
  co_return report;
}

Task<void> RegressionController::launchFixtureApplications(
    std::vector<FixtureIPCAppIdentity> fixtures) {
  // Instances left running from before are ended first, so each app starts from a fresh process.
  co_await terminateFixtureApplications(fixtures);
  for (const auto fixture : fixtures) {
    co_await checkCancellation();
    const std::int64_t process = dependencies_.fixtureLauncher.launch(fixture);
    // Recorded before the wait for readiness: if that wait throws, terminateLaunchedApplications
    // still finds the process and ends it.
    launchedApplications_[fixture] = process;
    dependencies_.fixtureClient.setLaunchedProcess(fixture, process);
    (void)co_await dependencies_.fixtureClient.waitForReadiness(
        fixture, fixtureReadinessTimeout);
  }
}

// Plays one case in a fixed order: settings, inactive fixtures, preparation, initial snapshots,
// replay, judgement. The parameters are references held across suspensions, so the caller must
// await the task while they are still alive.
Task<TorvaneRegressionCaseResultPayload> RegressionController::runCase(
    const RegressionCase &regressionCase, const std::string &runID,
    const std::set<FixtureIPCAppIdentity> &applications) {
  Clock &clock = dependencies_.context.clock();
  const MonotonicTime startedAt = clock.now();
  TorvaneRegressionCaseResultPayload result{.caseID = regressionCase.id};
  std::string failure;
  try {
    // A refusal fails this case only; the run goes on to the next one.
    if (!dependencies_.prepareRuntime(regressionCase.settings))
      throw RegressionControllerError::couldNotApplySettings();
    (void)co_await establishInactiveFixturePrecondition(applications);
    const std::string prefix = runID + "." + regressionCase.id;
    std::vector<FixtureIPCAppIdentity> ordered(applications.begin(),
                                               applications.end());
    std::ranges::sort(ordered, {}, [](FixtureIPCAppIdentity fixture) {
      return rawValue(fixture);
    });
    // Walks every app of the run, not just those this case names, so that none keeps the setup of
    // an earlier case.
    for (const auto fixture : ordered) {
      const auto preparation =
          std::ranges::find(regressionCase.preparations, fixture,
                            &RegressionFixturePreparation::application);
      if (preparation != regressionCase.preparations.end()) {
        (void)co_await dependencies_.fixtureClient.prepareFixture(*preparation,
                                                                  prefix);
      } else {
        // An app the case doesn't prepare gets a preparation with just an id and no activation.
        // For run "r1", case "c2" and safari the id is "r1.c2.safari.empty".
        FixtureIPCPreparation empty{
            .id = prefix + "." + std::string(rawValue(fixture)) + ".empty",
            .activateApplication = false};
        (void)co_await dependencies_.fixtureClient.sendCommand(
            FixtureIPCCommand::prepare, std::move(empty), fixture);
      }
    }
    // Checked a second time because preparing may have brought a fixture forward. These snapshots
    // are the state the oracle compares against, so they must be taken after preparation and
    // before the replay.
    const auto initialSnapshots =
        co_await establishInactiveFixturePrecondition(applications);
    const auto playback =
        co_await dependencies_.playReplay(regressionCase.replay);
    // Only a completed replay is judged. Anything else throws and becomes this case's failure
    // message.
    switch (playback.kind) {
    case ShortcutReplayPlaybackResult::Kind::completed:
      break;
    case ShortcutReplayPlaybackResult::Kind::stopped:
      throw RegressionControllerError::replayFailed("stopped");
    case ShortcutReplayPlaybackResult::Kind::failed:
    case ShortcutReplayPlaybackResult::Kind::notStarted:
      throw RegressionControllerError::replayFailed(playback.message);
    }
    const auto judgement = co_await awaitExpectations(
        initialSnapshots, applications, regressionCase.expectations);
    result.passed = judgement.result.passed;
    result.message =
        judgement.result.passed
            ? fmt::format("Window state matched {} declarative assertions.",
                          regressionCase.expectations.assertionCount())
            : "Window state did not match: " +
                  regressionMismatchSummary(judgement.result.mismatches);
    // The time covers the whole case, including precondition waits and the polling for
    // expectations.
    result.durationMilliseconds = elapsedMilliseconds(startedAt, clock.now());
    result.evidence = makeRegressionEvidence(initialSnapshots, judgement);
    co_return result;
  } catch (const CancellationError &) {
    failure = "Cancelled.";
  } catch (const std::exception &error) {
    failure = error.what();
  }
  // Reset explicitly, since passed may already be true if a later step, such as building the
  // evidence, threw.
  result.passed = false;
  result.message = std::move(failure);
  result.durationMilliseconds = elapsedMilliseconds(startedAt, clock.now());
  co_return result;
}

// Brings the harness forward and captures the apps, repeating until none is active, and returns
// the very snapshots that proved it. Throws at the deadline.
Task<std::vector<RegressionFixtureSnapshot>>
RegressionController::establishInactiveFixturePrecondition(
    std::set<FixtureIPCAppIdentity> applications) {
  Clock &clock = dependencies_.context.clock();
  const MonotonicTime deadline =
      deadlineAfter(clock.now(), preconditionTimeout);
  std::vector<std::string> stillActive;
  while (clock.now() < deadline) {
    co_await checkCancellation();
    dependencies_.bringHarnessForward();
    // Gives the change of active app time to take effect before it is captured.
    co_await sleepFor(preconditionInterval);
    auto snapshots =
        co_await dependencies_.fixtureClient.captureSnapshots(applications);
    // Cleared each round so that the error names only the apps still active in the last capture.
    stillActive.clear();
    for (const auto &snapshot : snapshots) {
      if (snapshot.active)
        stillActive.push_back(
            std::string(fixtureAppName(snapshot.application)));
    }
    if (stillActive.empty())
      co_return snapshots;
  }
  throw RegressionControllerError::fixtureStillActive(stillActive);
}

// Polls until the expectations hold, as windows may still be moving after the replay. At the
// deadline it returns the last judgement with its mismatches instead of throwing. An oracle error
// isn't retried: it leaves the loop and fails the case.
Task<RegressionSettledJudgement> RegressionController::awaitExpectations(
    const std::vector<RegressionFixtureSnapshot> &initialSnapshots,
    std::set<FixtureIPCAppIdentity> applications,
    const RegressionExpectations &expectations) {
  Clock &clock = dependencies_.context.clock();
  const MonotonicTime deadline = deadlineAfter(clock.now(), expectationTimeout);
  std::optional<RegressionSettledJudgement> last;
  // The body runs at least once, whatever the timeout, so last always holds a value at the final
  // return.
  do {
    co_await checkCancellation();
    auto finalSnapshots =
        co_await dependencies_.fixtureClient.captureSnapshots(applications);
    auto result = RegressionOracle::evaluate(
        initialSnapshots, finalSnapshots, expectations,
        RegressionOracle::defaultFrameTolerance);
    // The snapshots are moved only after evaluate has read them, and stay paired with the result
    // they produced so the evidence matches the verdict.
    last = RegressionSettledJudgement{std::move(result),
                                      std::move(finalSnapshots)};
    if (last->result.passed)
      co_return std::move(*last);
    co_await sleepFor(expectationInterval);
  } while (clock.now() < deadline);
  co_return std::move(*last);
}

// Ends running instances of these apps, whether or not this controller launched them, and waits
// only for those it asked to quit.
Task<void> RegressionController::terminateFixtureApplications(
    std::vector<FixtureIPCAppIdentity> fixtures) {
  std::vector<std::int64_t> processes;
  for (const auto fixture : fixtures) {
    for (const auto process :
         dependencies_.fixtureLauncher.runningProcesses(fixture)) {
      if (!dependencies_.fixtureLauncher.hasTerminated(process)) {
        dependencies_.fixtureLauncher.terminate(process, false);
        processes.push_back(process);
      }
    }
  }
  if (!processes.empty())
    co_await waitForTermination(std::move(processes));
}

Task<void> RegressionController::terminateLaunchedApplications() {
  // Empties the member before the first suspension, so a second call finds nothing left to end.
  auto launched = std::exchange(launchedApplications_, {});
  dependencies_.fixtureClient.forgetLaunchedProcesses();
  std::vector<std::int64_t> processes;
  for (const auto &[fixture, process] : launched) {
    if (!dependencies_.fixtureLauncher.hasTerminated(process))
      dependencies_.fixtureLauncher.terminate(process, false);
    processes.push_back(process);
  }
  if (!processes.empty())
    co_await waitForTermination(std::move(processes));
}

// Polls until every process has ended or time runs out, then forces the rest. Both callers have
// already asked the processes to quit.
Task<void>
RegressionController::waitForTermination(std::vector<std::int64_t> processes) {
  auto &launcher = dependencies_.fixtureLauncher;
  Clock &clock = dependencies_.context.clock();
  const MonotonicTime deadline = deadlineAfter(clock.now(), terminationTimeout);
  const auto allEnded = [&] {
    return std::ranges::all_of(processes, [&](std::int64_t process) {
      return launcher.hasTerminated(process);
    });
  };
  try {
    while (clock.now() < deadline && !allEnded()) {
      // Cancellation cuts the wait short but must not escape: the forced pass below still has to
      // run.
      if (co_await isCancelled())
        break;
      co_await sleepFor(terminationInterval);
    }
  } catch (const CancellationError &) {
    // A stopped run forces what is left at once instead of waiting.
  }
  // Checks each process again, so those that ended during the wait are left alone. There is no
  // further wait after forcing.
  for (const auto process : processes) {
    if (!launcher.hasTerminated(process))
      launcher.terminate(process, true);
  }
}

} // namespace torvane
