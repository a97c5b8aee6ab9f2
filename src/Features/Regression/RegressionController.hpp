#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "Features/CommandAPI/RegressionCommandHandling.hpp"
#include "Features/CommandAPI/TorvaneRegressionPayload.hpp"
#include "Features/Regression/RegressionCase.hpp"
#include "Features/Regression/RegressionCatalog.hpp"
#include "Features/Regression/RegressionControlling.hpp"
#include "Features/Regression/RegressionFixtureClient.hpp"
#include "Features/Regression/RegressionFixtureLaunching.hpp"
#include "Features/Regression/RegressionInputGuard.hpp"
#include "Features/Regression/RegressionOracle.hpp"
#include "Features/ShortcutReplay/ShortcutReplayPlaybackResult.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/TaskHandle.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {

// A refused start: a sentence for people and a kebab-case code
// ("regression-busy", …).
struct RegressionStartFailure {
  std::string message;
  std::string code;
  bool operator==(const RegressionStartFailure &) const = default;
};

// What goes wrong inside one case; its text becomes the case's message.
class RegressionControllerError : public std::runtime_error {
public:
  enum class Kind { fixtureStillActive, replayFailed, couldNotApplySettings };

  static RegressionControllerError
  fixtureStillActive(const std::vector<std::string> &names);
  static RegressionControllerError replayFailed(const std::string &text);
  static RegressionControllerError couldNotApplySettings();

  Kind kind() const noexcept { return kind_; }

private:
  RegressionControllerError(Kind kind, const std::string &message)
      : std::runtime_error(message), kind_(kind) {}
  Kind kind_;
};

// The oracle's judgement with the final snapshots it was made from.
struct RegressionSettledJudgement {
  RegressionOracleResult result;
  std::vector<RegressionFixtureSnapshot> finalSnapshots;
};

// The runner of the regression harness: checks and starts a run, plays each
// case against the fixture apps and judges it, stops and shuts down, and
// answers the regression commands. Only development variants run anything; the
// others refuse every start and command. Main thread.
class RegressionController final : public RegressionControlling,
                                   public RegressionCommandHandling {
public:
  static constexpr Duration fixtureReadinessTimeout = std::chrono::seconds(8);
  static constexpr Duration preconditionTimeout = std::chrono::seconds(2);
  static constexpr Duration preconditionInterval =
      std::chrono::milliseconds(50);
  static constexpr Duration expectationTimeout = std::chrono::seconds(4);
  static constexpr Duration expectationInterval =
      std::chrono::milliseconds(100);
  static constexpr Duration terminationTimeout = std::chrono::seconds(2);
  static constexpr Duration terminationInterval = std::chrono::milliseconds(50);
  // Where a run that could not launch its fixtures records its failure when
  // it has no case to file it under (otherwise its first case's id).
  static constexpr std::string_view launchFailureCaseID = "fixture-startup";

  struct Dependencies {
    AppVariant variant;
    // The loaded catalog, or the text of its load error.
    std::variant<RegressionCatalog, std::string> catalog;
    TaskContext context;
    RegressionInputGuarding &inputGuard;
    RegressionFixtureClient &fixtureClient;
    RegressionFixtureLaunching &fixtureLauncher;
    // The live permission status: true when the program may read and move
    // windows.
    std::function<bool()> hasWindowPermission;
    // Plays one case's replay and waits for its end; a cancelled wait stops it.
    std::function<Task<ShortcutReplayPlaybackResult>(ShortcutReplayScenario)>
        playReplay;
    std::function<void()> stopReplay;
    // The replay poster's regression mode: present, events go only to these
    // processes.
    std::function<void(std::optional<std::set<os::ProcessID>>)>
        setAllowedProcesses;
    // The managed profile: begin answers the previous profile id (nothing =
    // failure).
    std::function<std::optional<std::string>()> beginRuntime;
    std::function<bool(const RegressionSettingsOverrides &)> prepareRuntime;
    std::function<void(const std::optional<std::string> &)> endRuntime;
    // Makes the program itself the active app, so no fixture starts a case
    // active.
    std::function<void()> bringHarnessForward;
    std::function<std::string()> makeRunID;
    // Takes away what `bringHarnessForward` showed, when a run ends or the program quits.
    std::function<void()> orderOutFocusAnchor = [] {};
  };

  explicit RegressionController(Dependencies dependencies);
  ~RegressionController() override;
  RegressionController(const RegressionController &) = delete;
  RegressionController &operator=(const RegressionController &) = delete;

  using Completion = std::function<void(TorvaneRegressionReportPayload)>;
  // Nothing when the run started; the completion is then called once on the
  // main thread, unless the run is ended by `shutdown`.
  std::optional<RegressionStartFailure> start(std::vector<RegressionCase> cases,
                                              Completion completion);
  void stop();
  // At quit: ends everything at once; no report is delivered, and a command
  // waiting for one is answered that the run ended with the program.
  void shutdown() override;

  // RegressionCommandHandling
  Task<TorvaneCommandResponse>
  handle(TorvaneRegressionCommand command) override;

  using RunResult =
      std::variant<TorvaneRegressionReportPayload, RegressionStartFailure>;
  Task<RunResult> runAndWait(std::vector<RegressionCase> cases);
  std::optional<std::vector<RegressionCase>>
  cases(const TorvaneRegressionCommand &command) const;
  std::vector<TorvaneRegressionCategoryPayload> categoryPayloads() const;
  std::vector<TorvaneRegressionCasePayload> casePayloads() const;

  const Observable<bool> &isRunning() const { return isRunning_; }
  const Observable<std::optional<std::string>> &runningCaseTitle() const {
    return runningCaseTitle_;
  }
  const RegressionCatalog *catalog() const {
    return std::get_if<RegressionCatalog>(&dependencies_.catalog);
  }

private:
  bool isDevelopmentVariant() const;
  Task<void> runTask(std::vector<RegressionCase> cases, std::string runID,
                     Completion completion);
  Task<TorvaneRegressionReportPayload> run(std::vector<RegressionCase> cases,
                                           std::string runID);
  Task<void>
  launchFixtureApplications(std::vector<FixtureIPCAppIdentity> fixtures);
  Task<TorvaneRegressionCaseResultPayload>
  runCase(const RegressionCase &regressionCase, const std::string &runID,
          const std::set<FixtureIPCAppIdentity> &applications);
  Task<std::vector<RegressionFixtureSnapshot>>
  establishInactiveFixturePrecondition(
      std::set<FixtureIPCAppIdentity> applications);
  Task<RegressionSettledJudgement> awaitExpectations(
      const std::vector<RegressionFixtureSnapshot> &initialSnapshots,
      std::set<FixtureIPCAppIdentity> applications,
      const RegressionExpectations &expectations);
  Task<void>
  terminateFixtureApplications(std::vector<FixtureIPCAppIdentity> fixtures);
  Task<void> terminateLaunchedApplications();
  Task<void> waitForTermination(std::vector<std::int64_t> processes);
  void endRuntimeSession();
  TorvaneCommandResponse runResponse(const RunResult &result) const;

  Dependencies dependencies_;
  Observable<bool> isRunning_{false};
  Observable<std::optional<std::string>> runningCaseTitle_{};
  std::optional<std::optional<std::string>> runtimeSession_{};
  std::optional<TaskHandle<void>> runTask_{};
  std::optional<std::string> activeRunID_{};
  std::map<FixtureIPCAppIdentity, std::int64_t> launchedApplications_{};
  // The waits of run commands, answered at shutdown when their run never
  // reports.
  std::vector<std::function<void(RunResult)>> waitingCommands_{};
};

// The first four mismatches as "field expected …, got …", joined with "; ".
std::string regressionMismatchSummary(
    const std::vector<RegressionOracleMismatch> &mismatches);
// The report's evidence of a judged case; final events only from after the
// initial snapshot.
TorvaneRegressionEvidencePayload makeRegressionEvidence(
    const std::vector<RegressionFixtureSnapshot> &initialSnapshots,
    const RegressionSettledJudgement &evaluation);

} // namespace torvane
