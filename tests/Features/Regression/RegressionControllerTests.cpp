// The regression runner on the simulated desktop: fixture apps hosted by the
// desktop answer the fixture protocol, a case is prepared, played, settled and
// judged, and the commands answer with the report. Everything runs on the
// manual clock.

#include "Features/Regression/RegressionController.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "Features/Regression/FixtureAppSession.hpp"
#include "Features/Regression/HostedFixtureWindows.hpp"
#include "Features/Regression/RegressionFixtureClientError.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "OS/Simulated/SimulatedHostedWindows.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

namespace torvane::regression_controller_tests {
namespace {

// The samples are read from the source tree through a path set at build time, so the tests do not
// depend on the working directory.
const std::filesystem::path sampleFolder =
    std::filesystem::path(TORVANE_SOURCE_DIR) /
    "tests/Features/Regression/Scenarios";

constexpr os::ProcessID harnessProcess = 100;
// These numbers must agree with the apps declared in the simulated world below, because the
// launcher reports them as process IDs and the replay brings Safari forward by them.
const std::map<FixtureIPCAppIdentity, os::ProcessID> fixtureProcesses{
    {FixtureIPCAppIdentity::safari, 701}, {FixtureIPCAppIdentity::mail, 702}};

// The fixture apps of the simulated desktop: a launch starts the app's protocol
// session over windows the desktop hosts; a termination ends it.
class SimulatedFixtureLauncher final : public RegressionFixtureLaunching {
public:
  // Both references are kept, so the world and the hosted windows must outlive the launcher; the
  // test fixture declares them earlier for that reason.
  SimulatedFixtureLauncher(os::SimulatedWorld &world,
                           os::SimulatedHostedWindows &hosted)
      : world_(world), hosted_(hosted) {}

  // Starts no real process: it creates the session and returns the fixed process ID. A fixture
  // without an ID, or one listed in missing, throws before anything is created or recorded.
  std::int64_t launch(FixtureIPCAppIdentity fixture) override {
    const auto process = fixtureProcesses.find(fixture);
    if (process == fixtureProcesses.end() || missing.contains(fixture)) {
      throw RegressionFixtureClientError::missingApplication(
          "/opt/torvane/" + std::string(fixtureAppName(fixture)));
    }
    // An entry in this map is what counts as running for the other methods.
    auto &running = running_[fixture];
    // The windows come first because the session is built on a reference to them.
    running.windows = std::make_unique<HostedFixtureWindows>(
        hosted_, world_.desktop.screens(), process->second);
    running.session = std::make_unique<FixtureAppSession>(
        fixture, *running.windows, [] { return std::uint64_t{1}; });
    launches.push_back(fixture);
    return process->second;
  }
  std::vector<std::int64_t>
  runningProcesses(FixtureIPCAppIdentity fixture) override {
    if (!running_.contains(fixture))
      return {};
    return {fixtureProcesses.at(fixture)};
  }
  // Takes effect at once, so hasTerminated is true right after. The flag is ignored, and a process
  // that is not running is no error.
  void terminate(std::int64_t process, bool) override {
    std::erase_if(running_, [&](const auto &entry) {
      return fixtureProcesses.at(entry.first) == process;
    });
  }
  // Also true for a process that was never launched, since it looks for a running entry and not
  // for a past one.
  bool hasTerminated(std::int64_t process) override {
    return std::ranges::none_of(running_, [&](const auto &entry) {
      return fixtureProcesses.at(entry.first) == process;
    });
  }

  // Stands in for the connection to the fixture app. The session answers within the call, and a
  // fixture that is not running throws as a refused connection would.
  FixtureIPCResponse exchange(const FixtureIPCRequest &request,
                              FixtureIPCAppIdentity fixture) {
    const auto found = running_.find(fixture);
    if (found == running_.end())
      throw std::runtime_error("Connection refused");
    return found->second.session->answer(request);
  }

  // Filled by a test before the start to make launching that fixture fail.
  std::set<FixtureIPCAppIdentity> missing;
  // Successful launches in order; a launch that throws is not recorded.
  std::vector<FixtureIPCAppIdentity> launches;

private:
  // Members are destroyed in reverse order, so the session goes before the windows it refers to.
  // Keep this order.
  struct Running {
    std::unique_ptr<HostedFixtureWindows> windows;
    std::unique_ptr<FixtureAppSession> session;
  };
  os::SimulatedWorld &world_;
  os::SimulatedHostedWindows &hosted_;
  std::map<FixtureIPCAppIdentity, Running> running_;
};

// Blocks no input and records what the controller asks of it. The callback given to start is
// dropped, so this guard cannot interrupt a run by itself.
class RecordingInputGuard final : public RegressionInputGuarding {
public:
  RegressionInputGuardStartResult start(const std::string &,
                                        std::function<void()>) override {
    // Refused starts are counted too.
    ++starts;
    // A refusal leaves the guard inactive, so titles sent after it are not recorded.
    if (result == RegressionInputGuardStartResult::started)
      active = true;
    return result;
  }
  void setCaseTitle(const std::string &title) override {
    if (active)
      caseTitles.push_back(title);
  }
  void stop() override { active = false; }
  bool isPhysicalInputReleased() const override { return true; }

  // What the next start answers; tests change it to provoke a refusal.
  RegressionInputGuardStartResult result =
      RegressionInputGuardStartResult::started;
  bool active = false;
  int starts = 0;
  // The titles the overlay was given while the guard was active, in order.
  std::vector<std::string> caseTitles;
};

// Holds the simulated desktop, the clock and the recording fakes, and wires a controller to them.
// Members are built in declaration order and later ones refer to earlier ones, so moving them can
// leave a reference to something not yet constructed.
class RegressionControllerTest : public ::testing::Test {
protected:
  // Parses one sample file directly, so a test gets just the cases it names and not the whole
  // folder.
  RegressionCase sampleCase(const std::string &name) {
    return RegressionCatalog::parseCase(sampleFolder / (name + ".tvreplay"));
  }

  // The catalog argument is either a loaded catalog or the text of a load error. The callbacks
  // capture the test fixture, so the controller must not outlive it; the tests keep it in a local
  // variable.
  std::unique_ptr<RegressionController>
  makeController(std::variant<RegressionCatalog, std::string> catalog,
                 AppVariant variant = AppVariant::debug) {
    return std::make_unique<RegressionController>(
        RegressionController::Dependencies{
            .variant = variant,
            .catalog = std::move(catalog),
            .context = context,
            .inputGuard = guard,
            .fixtureClient = client,
            .fixtureLauncher = launcher,
            .hasWindowPermission = [] { return true; },
            .playReplay =
                [this](ShortcutReplayScenario scenario) {
                  return replay(std::move(scenario));
                },
            .stopReplay = [] {},
            .setAllowedProcesses =
                [this](std::optional<std::set<os::ProcessID>> processes) {
                  // Nullopt and an empty set differ: an empty set is a restriction that allows no
                  // process, while nullopt means there is no restriction.
                  allowed = std::move(processes);
                },
            .beginRuntime = [this]() -> std::optional<std::string> {
              ++runtimeBegins;
              // The value handed out here is expected back in endRuntime, which shows that the
              // earlier profile is restored.
              return std::string("user-profile");
            },
            .prepareRuntime =
                [this](const RegressionSettingsOverrides &) {
                  return prepareAnswer;
                },
            .endRuntime =
                [this](const std::optional<std::string> &previous) {
                  // Keeping the values in a list lets tests check both what was handed back and
                  // how many times.
                  endedRuntime.push_back(previous);
                },
            .bringHarnessForward =
                [this] { world.desktop.activateApp(harnessProcess); },
            .makeRunID = [] { return std::string("RUN-1"); }});
  }

  // Plays what the app switcher does with "hyper + s": Safari comes forward.
  Task<ShortcutReplayPlaybackResult> replay(ShortcutReplayScenario) {
    // Counted before the wait, so a test that watches this number can act while the playback is
    // still under way.
    ++replays;
    // This sleep runs on the manual clock, so the playback does not finish until a test advances
    // time by 300 ms.
    co_await sleepFor(std::chrono::milliseconds(300));
    world.desktop.activateApp(
        fixtureProcesses.at(FixtureIPCAppIdentity::safari));
    co_return ShortcutReplayPlaybackResult::completed();
  }

  void settle() {
    // Work on the executor can queue jobs and finished jobs can wake the executor, so rounds
    // repeat until neither has done anything. Adding the two counts runs both each round; a
    // short-circuiting "or" would skip the queue whenever the executor had work.
    while (executor.runUntilIdle() + queue.runAll() > 0) {
    }
  }
  // Runs the manual clock forward in small steps, settling between them.
  void advance(Duration total) {
    // Small steps let a timer set by one wake-up start from about the right time, where one big
    // jump would delay whole chains of waits. Two seconds take 200 steps, and a total that is not
    // a multiple of 10 ms is rounded up: 25 ms advances 30.
    for (Duration passed{}; passed < total;
         passed += std::chrono::milliseconds(10)) {
      // Settling before the clock moves lets pending tasks register their sleeps first.
      settle();
      clock.advance(std::chrono::milliseconds(10));
    }
    // Runs whatever the last clock step woke.
    settle();
  }

  // Torvane starts frontmost, so Safari being active at the end has to come from the replay and
  // not from the starting state.
  os::SimulatedWorld world{
      os::DesktopBuilder()
          .display(Rect(0, 0, 1440, 900), {1})
          .app("Torvane", "dev.brandvik.Torvane.debug", harnessProcess)
          .app("Blank Safari", "dev.brandvik.Torvane.fixture.safari", 701)
          .app("Blank Mail", "dev.brandvik.Torvane.fixture.mail", 702)
          .frontmost("Torvane")};
  os::SimulatedHostedWindows hosted{world.desktop};
  ManualExecutor executor;
  ManualClock clock{executor};
  TaskContext context{executor, clock};
  ManualWorkQueue queue;
  SimulatedFixtureLauncher launcher{world, hosted};
  int requests = 0;
  // Requests go straight to the launcher's sessions and the process argument is ignored. The
  // client works through the manual queue, so answers arrive when settle drains it. The counter
  // gives each request its own ID.
  RegressionFixtureClient client{
      [this](const FixtureIPCRequest &request, FixtureIPCAppIdentity fixture,
             std::optional<std::int64_t>) {
        return launcher.exchange(request, fixture);
      },
      queue, [this] { return "request-" + std::to_string(++requests); }};
  RecordingInputGuard guard;
  std::optional<std::set<os::ProcessID>> allowed;
  bool prepareAnswer = true;
  int runtimeBegins = 0;
  int replays = 0;
  std::vector<std::optional<std::string>> endedRuntime;
};

TEST_F(RegressionControllerTest,
       ACaseRunsEndToEndOnTheSimulatedDesktopAndPasses) {
  auto controller = makeController(
      RegressionCatalog{{sampleCase("app-switch-brings-safari-forward")}});
  std::optional<TorvaneRegressionReportPayload> report;
  // An empty result means the start was accepted; the outcome arrives later through the callback.
  ASSERT_FALSE(controller->start(controller->catalog()->cases,
                                 [&](TorvaneRegressionReportPayload delivered) {
                                   report = std::move(delivered);
                                 }));
  EXPECT_TRUE(controller->isRunning().value());
  EXPECT_EQ(controller->runningCaseTitle().value(),
            "Safari comes forward with its shortcut");
  // The restriction is in place as soon as start returns, before any fixture has been launched, so
  // at this point no process is allowed.
  EXPECT_EQ(allowed, std::set<os::ProcessID>{});
  advance(std::chrono::seconds(2));

  ASSERT_TRUE(report);
  EXPECT_EQ(report->id, "RUN-1");
  EXPECT_EQ(report->outcome, TorvaneRegressionOutcome::passed);
  EXPECT_EQ(report->totalCaseCount, 1);
  ASSERT_EQ(report->results.size(), 1u);
  const auto &result = report->results[0];
  EXPECT_EQ(result.caseID, "app-switch-brings-safari-forward");
  EXPECT_TRUE(result.passed) << result.message;
  EXPECT_TRUE(result.message.starts_with("Window state matched "))
      << result.message;
  ASSERT_TRUE(result.evidence);
  // Launched and prepared in name order; the evidence holds what the desktop
  // showed.
  EXPECT_EQ(launcher.launches, (std::vector{FixtureIPCAppIdentity::mail,
                                            FixtureIPCAppIdentity::safari}));
  // Snapshots follow the same name order as the launches: mail is at index 0 and safari at index
  // 1.
  ASSERT_EQ(result.evidence->finalSnapshots.size(), 2u);
  EXPECT_EQ(result.evidence->finalSnapshots[1].application, "safari");
  EXPECT_TRUE(result.evidence->finalSnapshots[1].active);
  EXPECT_FALSE(result.evidence->initialSnapshots[0].active);

  // Everything is given back: fixtures ended, poster out of regression mode,
  // profile restored.
  EXPECT_FALSE(controller->isRunning().value());
  EXPECT_FALSE(controller->runningCaseTitle().value());
  EXPECT_FALSE(guard.active);
  EXPECT_FALSE(allowed);
  EXPECT_EQ(endedRuntime,
            (std::vector<std::optional<std::string>>{"user-profile"}));
  EXPECT_TRUE(launcher.runningProcesses(FixtureIPCAppIdentity::safari).empty());
}

TEST_F(RegressionControllerTest, TheOverlayNamesEachCaseAsTheRunReachesIt) {
  const auto first = sampleCase("app-switch-brings-safari-forward");
  // A copy with its own identifier and title, so the two runs can be told apart while the replay
  // stays the same.
  auto second = first;
  second.id = "app-switch-again";
  second.title = "Safari comes forward again";
  auto controller = makeController(RegressionCatalog{{first, second}});
  std::optional<TorvaneRegressionReportPayload> report;
  ASSERT_FALSE(controller->start({first, second},
                                 [&](TorvaneRegressionReportPayload delivered) {
                                   report = std::move(delivered);
                                 }));
  advance(std::chrono::seconds(6));

  ASSERT_TRUE(report);
  EXPECT_EQ(report->results.size(), 2u);
  // The guard's overlay hears each title as its case starts, the first one
  // again after the start named it.
  EXPECT_EQ(guard.caseTitles, (std::vector{first.title, second.title}));
}

TEST_F(RegressionControllerTest, AWrongExpectationFailsWithTheOraclesText) {
  auto wrong = sampleCase("app-switch-brings-safari-forward");
  // Index 1 is mail's expectation, as the failure text below confirms.
  wrong.expectations.applications[1].active =
      true; // mail is never brought forward
  auto controller = makeController(RegressionCatalog{{wrong}});
  std::optional<TorvaneRegressionReportPayload> report;
  ASSERT_FALSE(
      controller->start({wrong}, [&](TorvaneRegressionReportPayload delivered) {
        report = std::move(delivered);
      }));
  advance(std::chrono::seconds(6));

  ASSERT_TRUE(report);
  EXPECT_EQ(report->outcome, TorvaneRegressionOutcome::failed);
  ASSERT_EQ(report->results.size(), 1u);
  EXPECT_FALSE(report->results[0].passed);
  EXPECT_EQ(report->results[0].message,
            "Window state did not match: applications.mail.active expected "
            "true, got false");
  // A case that was played and judged wrong still carries its evidence, unlike one that could not
  // begin.
  ASSERT_TRUE(report->results[0].evidence);
}

// The failure is the run's first case's: that case could not begin.
TEST_F(RegressionControllerTest, ALaunchFailureIsRecordedUnderTheFirstCase) {
  // Mail launches before Safari in name order, so the failure comes when one fixture is already
  // running and has to be cleaned up.
  launcher.missing.insert(FixtureIPCAppIdentity::safari);
  auto regressionCase = sampleCase("app-switch-brings-safari-forward");
  auto second = regressionCase;
  second.id = "second";
  auto controller = makeController(RegressionCatalog{{regressionCase, second}});
  std::optional<TorvaneRegressionReportPayload> report;
  ASSERT_FALSE(controller->start({regressionCase, second},
                                 [&](TorvaneRegressionReportPayload delivered) {
                                   report = std::move(delivered);
                                 }));
  advance(std::chrono::seconds(1));

  ASSERT_TRUE(report);
  EXPECT_EQ(report->outcome, TorvaneRegressionOutcome::failed);
  // The total still counts both requested cases, although only the first gets a result.
  EXPECT_EQ(report->totalCaseCount, 2);
  ASSERT_EQ(report->results.size(), 1u);
  EXPECT_EQ(report->results[0].caseID, "app-switch-brings-safari-forward");
  EXPECT_EQ(report->results[0].message,
            "The built fixture app is missing at /opt/torvane/Blank Safari. "
            "Build Torvane Debug or Visual Inspection first.");
  EXPECT_EQ(report->results[0].durationMilliseconds, 0);
  EXPECT_FALSE(report->results[0].evidence);
  EXPECT_EQ(replays, 0);
  // Mail, launched before the failure, is ended too.
  EXPECT_TRUE(launcher.runningProcesses(FixtureIPCAppIdentity::mail).empty());
}

TEST_F(RegressionControllerTest, AStopMidRunIsCancelledWithThePartialResults) {
  auto regressionCase = sampleCase("app-switch-brings-safari-forward");
  auto controller = makeController(RegressionCatalog{{regressionCase}});
  std::optional<TorvaneRegressionReportPayload> report;
  // The same case may be passed several times; each entry counts as a case of its own.
  ASSERT_FALSE(
      controller->start({regressionCase, regressionCase, regressionCase},
                        [&](TorvaneRegressionReportPayload delivered) {
                          report = std::move(delivered);
                        }));
  // The count reaches 2 as the second playback begins, with most of its 300 ms left. The stop
  // therefore lands inside case two, with one finished result out of three.
  while (replays < 2)
    advance(std::chrono::milliseconds(10));
  controller->stop();
  EXPECT_TRUE(controller->isRunning().value()); // winding down
  // A stopped run still occupies the controller until it has wound down, so a new start is refused
  // as busy.
  auto second = controller->start({regressionCase}, {});
  ASSERT_TRUE(second);
  EXPECT_EQ(second->code, "regression-busy");
  advance(std::chrono::seconds(3));

  ASSERT_TRUE(report);
  EXPECT_EQ(report->outcome, TorvaneRegressionOutcome::cancelled);
  EXPECT_EQ(report->totalCaseCount, 3);
  EXPECT_EQ(report->results.size(), 1u);
  EXPECT_FALSE(controller->isRunning().value());
  EXPECT_EQ(endedRuntime.size(), 1u);
}

TEST_F(RegressionControllerTest,
       AQuitMidRunDeliversNoReportAndAnswersTheWaitingCommand) {
  auto regressionCase = sampleCase("app-switch-brings-safari-forward");
  auto controller = makeController(RegressionCatalog{{regressionCase}});
  // The command stays suspended until the run ends, so the handle is kept to look at its answer
  // later.
  auto command = spawn(
      context, controller->handle({.action = TorvaneRegressionAction::run}));
  while (replays < 1)
    advance(std::chrono::milliseconds(10));

  // Unlike stop, this takes effect before it returns: the run is over and the profile handed back
  // without the clock moving.
  controller->shutdown();
  EXPECT_FALSE(controller->isRunning().value());
  EXPECT_EQ(endedRuntime.size(), 1u);
  // Gives the interrupted tasks time to unwind; the count below shows that they do not hand the
  // profile back a second time.
  advance(std::chrono::seconds(1));
  ASSERT_TRUE(command.isDone());
  const auto &response = command.result();
  EXPECT_FALSE(response.ok);
  EXPECT_EQ(response.code, "regression-unavailable");
  EXPECT_FALSE(response.regression);
  EXPECT_EQ(endedRuntime.size(), 1u); // handed back exactly once
}

TEST_F(RegressionControllerTest, StartChecksRefuseInTheirOrder) {
  auto regressionCase = sampleCase("app-switch-brings-safari-forward");
  {
    // This controller has a load error as well as the release variant, and the variant's refusal
    // is the one reported, so that check comes first.
    auto release = makeController(std::string(), AppVariant::release);
    EXPECT_EQ(release->start({regressionCase}, {}),
              (RegressionStartFailure{
                  "Open Torvane Debug or Visual Inspection to run these tests.",
                  "regression-unavailable"}));
  }
  {
    auto broken = makeController(std::string());
    EXPECT_EQ(
        broken->start({regressionCase}, {}),
        (RegressionStartFailure{"Regression catalog is invalid: unknown error",
                                "regression-catalog-invalid"}));
  }
  auto controller = makeController(RegressionCatalog{{regressionCase}});
  EXPECT_EQ(controller->start({}, {})->code, "regression-not-found");
  // The same controller is tried again after each refusal, which works because a refused start
  // leaves nothing running.
  guard.result = RegressionInputGuardStartResult::inputInUse;
  EXPECT_EQ(controller->start({regressionCase}, {})->code,
            "regression-input-in-use");
  guard.result = RegressionInputGuardStartResult::tapUnavailable;
  EXPECT_EQ(controller->start({regressionCase}, {})->code,
            "regression-input-guard-unavailable");
  // The guard is asked before the runtime is touched, so a refusal leaves no profile to restore.
  EXPECT_EQ(runtimeBegins, 0);
  EXPECT_FALSE(controller->isRunning().value());
}

TEST_F(RegressionControllerTest, CommandsAnswerWithTheirCodes) {
  auto regressionCase = sampleCase("app-switch-brings-safari-forward");
  auto controller = makeController(RegressionCatalog{
      {regressionCase, sampleCase("quick-layout-left-half")}});
  // Settles without moving the clock, so commands that need no time are finished on return while a
  // run is still pending.
  const auto answer = [&](TorvaneRegressionCommand command) {
    auto handle = spawn(context, controller->handle(std::move(command)));
    settle();
    return handle;
  };

  const auto list = answer({.action = TorvaneRegressionAction::list});
  ASSERT_TRUE(list.isDone());
  EXPECT_EQ(list.result().code, "ok");
  ASSERT_TRUE(list.result().regression);
  EXPECT_EQ(list.result().regression->cases->size(), 2u);
  EXPECT_EQ(list.result().regression->categories->front().id, "app-switching");

  EXPECT_EQ(
      answer({.action = TorvaneRegressionAction::status}).result().message,
      "No regression run is active.");
  EXPECT_EQ(answer({.action = TorvaneRegressionAction::stop}).result().code,
            "regression-not-running");
  // An unknown case is refused even though the category given with it exists; the category is no
  // fallback.
  EXPECT_EQ(answer({.action = TorvaneRegressionAction::run,
                    .caseID = "nothing",
                    .categoryID = "app-switching"})
                .result()
                .code,
            "regression-not-found");
  EXPECT_EQ(
      answer({.action = TorvaneRegressionAction::run, .categoryID = "tidy-up"})
          .result()
          .code,
      "regression-not-found");

  // The identifier is found in spite of the leading space and trailing newline, so surrounding
  // whitespace is trimmed.
  auto run = answer({.action = TorvaneRegressionAction::run,
                     .caseID = " app-switch-brings-safari-forward\n"});
  EXPECT_FALSE(run.isDone());
  EXPECT_EQ(
      answer({.action = TorvaneRegressionAction::status}).result().message,
      "A regression run is active.");
  EXPECT_EQ(answer({.action = TorvaneRegressionAction::run}).result().code,
            "regression-busy");
  advance(std::chrono::seconds(2));
  ASSERT_TRUE(run.isDone());
  EXPECT_TRUE(run.result().ok);
  EXPECT_EQ(run.result().code, "regression-finished");
  EXPECT_EQ(run.result().message, "All 1 regression cases passed.");
  ASSERT_TRUE(run.result().regression->report);
  // By the time the command answers, the run already counts as finished.
  EXPECT_EQ(run.result().regression->isRunning, false);

  auto release =
      makeController(RegressionCatalog{{regressionCase}}, AppVariant::release);
  // The release variant refuses even a status query, not just runs.
  auto refused = spawn(
      context, release->handle({.action = TorvaneRegressionAction::status}));
  settle();
  EXPECT_EQ(refused.result().code, "regression-unavailable");
}

} // namespace
} // namespace torvane::regression_controller_tests
