/*
 * Runs regression cases, one run at a time, on development builds and answers the regression
 * commands. A run command passes from `handle` to `cases`, which picks the cases, and on to
 * `runAndWait`, which calls `start` and suspends until there is a result for `runResponse` to
 * word. `start` takes the input guard, the replay restriction and the managed profile, then spawns
 * `runTask`, which awaits the report, clears the run's state and delivers it. `runTask_` marks the
 * slot as taken until `runTask` or `shutdown` empties it. `activeRunID_` ties a task to its run,
 * so a task that wakes after `shutdown` delivers nothing.
 */
#include "Features/Regression/RegressionController.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "Features/Regression/RegressionCategory.hpp"
#include "Foundation/Completion.hpp"
#include "Settings/RawValueEnum.hpp"

namespace torvane {

namespace {

std::string joinedNames(const std::vector<std::string> &names) {
  std::string joined;
  for (const auto &name : names) {
    // The separator depends on the text so far, not on the position: {"a", "b"} gives "a, b",
    // while an empty first name leaves no leading comma.
    if (!joined.empty())
      joined += ", ";
    joined += name;
  }
  return joined;
}

// Absent, empty and all-whitespace text all come back as an empty string, so callers need just one
// test for "not given".
std::string trimmedCommandText(const std::optional<std::string> &text) {
  if (!text)
    return {};
  const auto first = text->find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos)
    return {};
  const auto last = text->find_last_not_of(" \t\r\n\v\f");
  // Both ends are inclusive, hence the + 1: for "  abc \n", first is 2 and last is 4, so three
  // characters are kept.
  return text->substr(first, last - first + 1);
}

// Takes the code before the message, the reverse of `TorvaneCommandResponse::failure`. The answer
// is built through that factory and then turned into a success, so `ok` must be set after the
// call.
TorvaneCommandResponse regressionResponse(std::string code, std::string message,
                                          TorvaneRegressionPayload payload) {
  TorvaneCommandResponse response =
      TorvaneCommandResponse::failure(std::move(message), std::move(code));
  response.ok = true;
  response.regression = std::move(payload);
  return response;
}

} // namespace

RegressionControllerError RegressionControllerError::fixtureStillActive(
    const std::vector<std::string> &names) {
  return {Kind::fixtureStillActive,
          "Could not establish an inactive fixture precondition: " +
              joinedNames(names) + "."};
}

RegressionControllerError
RegressionControllerError::replayFailed(const std::string &text) {
  return {Kind::replayFailed, "Shortcut Replay did not complete: " + text};
}

RegressionControllerError RegressionControllerError::couldNotApplySettings() {
  return {Kind::couldNotApplySettings, "Could not apply this case's settings "
                                       "to the managed Regression profile."};
}

RegressionController::RegressionController(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

RegressionController::~RegressionController() {
  // The run task uses this object; unwind it before the members go.
  if (runTask_)
    runTask_->cancelAndFinish();
}

bool RegressionController::isDevelopmentVariant() const {
  return dependencies_.variant == AppVariant::debug ||
         dependencies_.variant == AppVariant::visualInspection;
}

// The refusals run from checks that change nothing to steps that take hold of something. Up to the
// input guard a return needs no undoing; after it, every failure path must give back what was
// taken.
std::optional<RegressionStartFailure>
RegressionController::start(std::vector<RegressionCase> cases,
                            Completion completion) {
  if (!isDevelopmentVariant()) {
    return RegressionStartFailure{
        "Open Torvane Debug or Visual Inspection to run these tests.",
        "regression-unavailable"};
  }
  if (runTask_)
    return RegressionStartFailure{"A regression run is already active.",
                                  "regression-busy"};
  if (const auto *error = std::get_if<std::string>(&dependencies_.catalog)) {
    return RegressionStartFailure{
        "Regression catalog is invalid: " +
            (error->empty() ? std::string("unknown error") : *error),
        "regression-catalog-invalid"};
  }
  // Must come before the guard and the title are set up, since both read `cases.front()`.
  if (cases.empty())
    return RegressionStartFailure{"No regression cases were selected.",
                                  "regression-not-found"};
  if (!dependencies_.hasWindowPermission()) {
    return RegressionStartFailure{"This Torvane build needs Accessibility "
                                  "permission before it can test windows.",
                                  "regression-permission-required"};
  }
  // The guard gets `stop` as its callback, so it can end the run by itself. The two refusals below
  // return with nothing to release, as the replay restriction and the profile have not been
  // touched yet.
  switch (
      dependencies_.inputGuard.start(cases.front().title, [this] { stop(); })) {
  case RegressionInputGuardStartResult::started:
    break;
  case RegressionInputGuardStartResult::inputInUse:
    return RegressionStartFailure{
        "Release all keys and mouse buttons, then try the regression again.",
        "regression-input-in-use"};
  case RegressionInputGuardStartResult::tapUnavailable:
    return RegressionStartFailure{"Could not protect this regression run from "
                                  "physical keyboard and mouse input.",
                                  "regression-input-guard-unavailable"};
  }
  // An empty set is not the same as `nullopt`: it lets replay events reach no process at all,
  // while `nullopt` lifts the restriction. Setting it before the profile begins leaves no moment
  // when the profile is active but events are unrestricted.
  dependencies_.setAllowedProcesses(std::set<os::ProcessID>{});
  auto session = dependencies_.beginRuntime();
  if (!session) {
    // Undoes the two earlier steps; otherwise the replay poster would stay blocked and the guard
    // would stay on with no run to release them.
    dependencies_.setAllowedProcesses(std::nullopt);
    dependencies_.inputGuard.stop();
    return RegressionStartFailure{
        "Could not activate the managed Regression profile.",
        "regression-cannot-start"};
  }
  runtimeSession_ = std::move(session);
  const std::string runID = dependencies_.makeRunID();
  // Set before the task is spawned, because `runTask` compares its own id with this one to decide
  // whether it may report.
  activeRunID_ = runID;
  runningCaseTitle_.set(cases.front().title);
  isRunning_.set(true);
  runTask_ = spawn(dependencies_.context,
                   runTask(std::move(cases), runID, std::move(completion)));
  return std::nullopt;
}

Task<void> RegressionController::runTask(std::vector<RegressionCase> cases,
                                         std::string runID,
                                         Completion completion) {
  auto report = co_await run(std::move(cases), runID);
  if (activeRunID_ != runID)
    co_return; // shut down, or a newer run took over
  // The slot is emptied before the completion is called, so a completion that calls `start` again
  // is not refused as busy.
  activeRunID_.reset();
  runTask_.reset();
  runningCaseTitle_.set(std::nullopt);
  isRunning_.set(false);
  dependencies_.orderOutFocusAnchor();
  dependencies_.inputGuard.stop();
  // The waiting commands are dropped, not answered, here: the completion below holds its own copy
  // of the same callback, and keeping both would let a later `shutdown` answer a command twice.
  waitingCommands_.clear();
  if (completion)
    completion(std::move(report));
}

// Only requests the end. `runTask_`, `activeRunID_` and `isRunning_` stay as they are, so `start`
// keeps refusing with "regression-busy" until `runTask` has wound down, and the report can still
// be delivered.
void RegressionController::stop() {
  if (!isRunning_.value())
    return;
  if (runTask_)
    runTask_->cancel();
  dependencies_.stopReplay();
  dependencies_.inputGuard.stop();
}

// Unlike `stop`, this has no running check and waits for nothing: the guard, replay, anchor,
// profile and fixtures are released even when no run is active.
void RegressionController::shutdown() {
  if (runTask_) {
    runTask_->cancel();
    runTask_.reset();
  }
  // Clearing the id is what silences the run: if the cancelled task still resumes in `runTask`,
  // the ids differ and it returns before touching state or calling the completion.
  activeRunID_.reset();
  runningCaseTitle_.set(std::nullopt);
  isRunning_.set(false);
  dependencies_.stopReplay();
  dependencies_.inputGuard.stop();
  dependencies_.orderOutFocusAnchor();
  endRuntimeSession();
  // The map is emptied before the first terminate call, so nothing reached from the loop sees
  // these processes as still launched. Those that have already ended are skipped.
  auto launched = std::exchange(launchedApplications_, {});
  for (const auto &[fixture, process] : launched) {
    if (!dependencies_.fixtureLauncher.hasTerminated(process))
      dependencies_.fixtureLauncher.terminate(process, false);
  }
  // A run command waiting for this run's report would otherwise never be
  // answered.
  auto waiting = std::exchange(waitingCommands_, {});
  // The answers are start failures, so `runResponse` turns them into failed commands, not into
  // finished runs. The list was swapped out first, so a command that resumes here cannot change it
  // during the loop.
  for (const auto &answer : waiting) {
    answer(
        RegressionStartFailure{"The regression run ended because Torvane quit.",
                               "regression-unavailable"});
  }
}

// Can be called repeatedly: the restriction is lifted each time, but the profile is ended once per
// session. The outer optional says whether a session is open, the inner one is the value passed
// back to `endRuntime`. It is cleared before that call, so a nested call finds nothing to end.
void RegressionController::endRuntimeSession() {
  dependencies_.setAllowedProcesses(std::nullopt);
  if (runtimeSession_) {
    auto session = std::move(*runtimeSession_);
    runtimeSession_.reset();
    dependencies_.endRuntime(session);
  }
}

// Commands.

std::optional<std::vector<RegressionCase>>
RegressionController::cases(const TorvaneRegressionCommand &command) const {
  const RegressionCatalog *loaded = catalog();
  // A case id wins over a category id, and an id that matches nothing gives `nullopt` without
  // falling back to the category or the whole catalog. For example, " a1 " with a category set
  // looks up just "a1".
  if (const auto caseID = trimmedCommandText(command.caseID); !caseID.empty()) {
    if (!loaded)
      return std::nullopt;
    const auto *found = loaded->caseWithID(caseID);
    if (!found)
      return std::nullopt;
    return std::vector<RegressionCase>{*found};
  }
  if (const auto categoryID = trimmedCommandText(command.categoryID);
      !categoryID.empty()) {
    const auto category = fromRawValue<RegressionCategory>(categoryID);
    if (!category || !loaded)
      return std::nullopt;
    auto selected = loaded->casesIn(*category);
    // A valid category without cases is answered like an unknown one, so the caller sees "no
    // match" in both situations.
    if (selected.empty())
      return std::nullopt;
    return selected;
  }
  if (!loaded)
    return std::nullopt;
  // With neither id given the whole catalog is selected. If that holds no cases, the empty list
  // passes through here and `start` refuses it.
  return loaded->cases;
}

std::vector<TorvaneRegressionCategoryPayload>
RegressionController::categoryPayloads() const {
  std::vector<TorvaneRegressionCategoryPayload> payloads;
  const RegressionCatalog *loaded = catalog();
  if (!loaded)
    return payloads;
  for (const auto category : loaded->categories()) {
    payloads.push_back(
        {std::string(rawValue(category)), std::string(title(category))});
  }
  return payloads;
}

std::vector<TorvaneRegressionCasePayload>
RegressionController::casePayloads() const {
  std::vector<TorvaneRegressionCasePayload> payloads;
  if (const RegressionCatalog *loaded = catalog()) {
    for (const auto &regressionCase : loaded->cases) {
      payloads.push_back({regressionCase.id, regressionCase.title,
                          std::string(rawValue(regressionCase.category)),
                          regressionCase.replayFileName()});
    }
  }
  return payloads;
}

Task<RegressionController::RunResult>
RegressionController::runAndWait(std::vector<RegressionCase> cases) {
  co_return co_await withCompletion<RunResult>(
      [&](torvane::Completion<RunResult> done) {
        // `start` returns nothing on success, so a value here is a refusal and the wait ends at
        // once. On success the callback is kept twice, in the completion and in
        // `waitingCommands_`; `runTask` uses the first and drops the second, `shutdown` uses the
        // second and silences the first.
        const auto failure = start(
            std::move(cases), [done](TorvaneRegressionReportPayload report) {
              done(std::move(report));
            });
        if (failure) {
          done(*failure);
        } else {
          waitingCommands_.push_back(
              [done](RunResult result) { done(std::move(result)); });
        }
      });
}

Task<TorvaneCommandResponse>
RegressionController::handle(TorvaneRegressionCommand command) {
  if (!isDevelopmentVariant()) {
    co_return TorvaneCommandResponse::failure(
        "Regression commands are available only in Torvane development builds.",
        "regression-unavailable");
  }
  switch (command.action) {
  case TorvaneRegressionAction::list: {
    if (!catalog()) {
      // The variant holds either a catalog or a text, so with no catalog this `get` cannot throw.
      const auto &error = std::get<std::string>(dependencies_.catalog);
      co_return TorvaneCommandResponse::failure(
          error.empty() ? "The regression catalog is unavailable." : error,
          "regression-catalog-invalid");
    }
    co_return regressionResponse("ok", "Regression cases.",
                                 {.categories = categoryPayloads(),
                                  .cases = casePayloads(),
                                  .isRunning = isRunning_.value()});
  }
  case TorvaneRegressionAction::status:
    co_return regressionResponse("regression-status",
                                 isRunning_.value()
                                     ? "A regression run is active."
                                     : "No regression run is active.",
                                 {.isRunning = isRunning_.value()});
  case TorvaneRegressionAction::stop:
    if (!isRunning_.value()) {
      co_return TorvaneCommandResponse::failure("No regression run is active.",
                                                "regression-not-running");
    }
    stop();
    // The run is still winding down when this answer goes out.
    co_return regressionResponse("regression-stopping",
                                 "Regression stop requested.",
                                 {.isRunning = true});
  case TorvaneRegressionAction::run: {
    auto selected = cases(command);
    if (!selected) {
      co_return TorvaneCommandResponse::failure(
          "No matching regression case or category was found.",
          "regression-not-found");
    }
    // Suspends until the run reports, is refused or is ended by `shutdown`, so the command's
    // answer arrives only then.
    const auto result = co_await runAndWait(std::move(*selected));
    co_return runResponse(result);
  }
  }
  // Each case above returns, so this is reached only by an action value outside the enumerators.
  co_return TorvaneCommandResponse::failure("Unknown regression action.",
                                            "regression-not-found");
}

TorvaneCommandResponse
RegressionController::runResponse(const RunResult &result) const {
  if (const auto *failure = std::get_if<RegressionStartFailure>(&result)) {
    return TorvaneCommandResponse::failure(failure->message, failure->code);
  }
  const auto &report = std::get<TorvaneRegressionReportPayload>(result);
  std::string message;
  switch (report.outcome) {
  case TorvaneRegressionOutcome::passed:
    message =
        fmt::format("All {} regression cases passed.", report.totalCaseCount);
    break;
  case TorvaneRegressionOutcome::failed:
    // Counts the results not marked as passed: five results with two of them failing give
    // "Regression finished with 2 failure(s)."
    message =
        fmt::format("Regression finished with {} failure(s).",
                    std::ranges::count_if(report.results, [](const auto &r) {
                      return !r.passed;
                    }));
    break;
  case TorvaneRegressionOutcome::cancelled:
    // The first number is how many cases have a result, not how many passed: 3 results out of 10
    // selected read "Regression stopped after 3 of 10 cases."
    message = fmt::format("Regression stopped after {} of {} cases.",
                          report.results.size(), report.totalCaseCount);
    break;
  }
  // A run that reported is answered with `ok` true even if cases failed or it was stopped; the
  // outcome in the report tells these apart. Only a refused or shut-down run gives a failed
  // command.
  return regressionResponse("regression-finished", std::move(message),
                            {.report = report, .isRunning = false});
}

} // namespace torvane
