// The regression harness in the program as it is wired, on the simulated desktop and the manual
// clock: the run command goes through the command router to the runner, which launches the fixture
// apps as apps of the program's desktop, plays each case of the shipped catalog through the
// program's own replay, hot keys and switching, and answers with one report.

#include <chrono>
#include <memory>
#include <vector>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "App/AppRegressionHarness.hpp"
#include "Features/Regression/RegressionCatalog.hpp"
#include "ManualClockContainerTest.hpp"
#include "OS/KeyCodes.hpp"
#include "RegressionTestDesktop.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane::app_container_regression_tests {
namespace {

using namespace std::chrono_literals;

class AppContainerRegressionTest : public testing::ManualClockContainerTest {
protected:
    // The harness is a development feature: every build runs it as the debug variant.
    void SetUp() override {
        ManualClockContainerTest::SetUp();
        startOn(testing::regressionDesktop, "Editor", "Draft", AppVariant::debug);
    }

    // Sends one regression command through the router; its answer lands in the result once given.
    std::shared_ptr<std::optional<TorvaneCommandResponse>> send(TorvaneRegressionCommand regression) {
        TorvaneCommandRequest request;
        request.command = TorvaneCommand::regression;
        request.regression = std::move(regression);
        auto response = std::make_shared<std::optional<TorvaneCommandResponse>>();
        spawn(TaskContext{executor_, clock_},
              [router = container().commandInterface().router(), response, request]() -> Task<void> {
                  *response = co_await router->handle(request, TorvaneCommandSource::commandLine);
              });
        settle();
        return response;
    }
    // Moves the clock on until the answer is given.
    TorvaneCommandResponse await(const std::shared_ptr<std::optional<TorvaneCommandResponse>>& response,
                                 Duration limit = 600s) {
        for (Duration passed{}; !*response && passed < limit; passed += 10ms) {
            clock_.advance(10ms);
            settle();
        }
        EXPECT_TRUE(*response) << "no answer";
        return response->value_or(TorvaneCommandResponse::failure("no answer", "none"));
    }
    TorvaneCommandResponse command(TorvaneRegressionCommand regression) { return await(send(std::move(regression))); }

    std::vector<std::string> runningFixtures() {
        std::vector<std::string> names;
        for (const auto& app : desktop().workspace().runningApplications()) {
            if (app.bundleIdentifier && app.bundleIdentifier->starts_with("dev.brandvik.Torvane.fixture.")) {
                names.push_back(*app.bundleIdentifier);
            }
        }
        return names;
    }
};

// Whatever the build, the container answers regression commands as the variant it runs as.
TEST_F(AppContainerRegressionTest, OnlyADevelopmentVariantAnswersRegressionCommands) {
    struct Case {
        AppVariant variant;
        bool answers;
    };
    for (const auto& [variant, answers] : {Case{AppVariant::debug, true}, Case{AppVariant::visualInspection, true},
                                           Case{AppVariant::release, false}}) {
        SCOPED_TRACE(std::string(rawValue(variant)));
        TearDown();
        startOn(testing::regressionDesktop, "Editor", "Draft", variant);
        const auto response = command({.action = TorvaneRegressionAction::list});
        EXPECT_EQ(response.ok, answers) << response.message;
        EXPECT_EQ(response.code == "regression-unavailable", !answers) << response.code;
        // The managed profile a run switches to follows the same variant, not the build's.
        auto& runtime = container().profiles().regressionRuntime();
        const auto previous = runtime.beginRuntime();
        EXPECT_EQ(previous.has_value(), answers);
        if (previous) runtime.endRuntime(previous);
    }
}

TEST_F(AppContainerRegressionTest, TheShippedCatalogRunsThroughTheProgramAndPasses) {
    const auto response = command({.action = TorvaneRegressionAction::run});
    ASSERT_TRUE(response.ok) << response.message << " " << response.code;
    ASSERT_TRUE(response.regression && response.regression->report);
    const auto& report = *response.regression->report;
    const auto catalog = RegressionCatalog::load(regressionResourceDirectory());
    EXPECT_EQ(report.totalCaseCount, static_cast<int>(catalog.cases.size()));
    EXPECT_EQ(report.results.size(), catalog.cases.size());
    for (const auto& result : report.results) {
        EXPECT_TRUE(result.passed) << result.caseID << ": " << result.message;
    }
    EXPECT_EQ(report.outcome, TorvaneRegressionOutcome::passed);
    // Each case plays at once: beyond its script it waits only for its set-up and judgement (two
    // precondition passes of 50 ms when nothing is wrong), never for the replay's start delay.
    for (std::size_t index = 0; index < report.results.size(); ++index) {
        EXPECT_LT(report.results[index].durationMilliseconds, catalog.cases[index].replay.playingMilliseconds() + 500)
            << report.results[index].caseID;
    }
    EXPECT_EQ(response.message, "All " + std::to_string(catalog.cases.size()) + " regression cases passed.");
    // Everything is given back: no fixture app runs, the user's profile is active again.
    EXPECT_TRUE(runningFixtures().empty());
    EXPECT_NE(container().settings().activeProfileID(), "torvane-regression");
    EXPECT_FALSE(container().regressionController().isRunning().value());
}

TEST_F(AppContainerRegressionTest, AStopMidRunAnswersTheRunWithTheCasesFinishedSoFar) {
    const auto run = send({.action = TorvaneRegressionAction::run});
    advance(8s);
    ASSERT_FALSE(*run);
    const auto status = command({.action = TorvaneRegressionAction::status});
    EXPECT_EQ(status.message, "A regression run is active.");
    const auto stop = command({.action = TorvaneRegressionAction::stop});
    EXPECT_EQ(stop.code, "regression-stopping");

    const auto response = await(run);
    ASSERT_TRUE(response.ok) << response.message;
    const auto& report = *response.regression->report;
    EXPECT_EQ(report.outcome, TorvaneRegressionOutcome::cancelled);
    EXPECT_FALSE(report.results.empty());
    EXPECT_LT(report.results.size(), static_cast<std::size_t>(report.totalCaseCount));
    for (const auto& result : report.results) EXPECT_TRUE(result.passed) << result.caseID << ": " << result.message;
    EXPECT_EQ(response.message, "Regression stopped after " + std::to_string(report.results.size()) + " of " +
                                    std::to_string(report.totalCaseCount) + " cases.");
    EXPECT_TRUE(runningFixtures().empty());
    EXPECT_NE(container().settings().activeProfileID(), "torvane-regression");
}

TEST_F(AppContainerRegressionTest, QuittingMidRunAnswersTheWaitingRunCommandAndEndsTheFixtures) {
    const std::string profile = container().settings().activeProfileID();
    const auto run = send({.action = TorvaneRegressionAction::run});
    advance(3s);
    ASSERT_FALSE(*run);
    ASSERT_FALSE(runningFixtures().empty());

    container().stop();
    settle();
    ASSERT_TRUE(*run) << "the waiting command is answered";
    EXPECT_EQ(**run, TorvaneCommandResponse::failure("The regression run ended because Torvane quit.",
                                                     "regression-unavailable"));
    EXPECT_TRUE(runningFixtures().empty());
    EXPECT_EQ(container().settings().activeProfileID(), profile);
}

}  // namespace
}  // namespace torvane::app_container_regression_tests
