// The regression harness in the program as it is wired, on the simulated desktop and the manual
// clock: the run command goes through the command router to the runner, which launches the fixture
// apps as apps of the program's desktop, plays each case of the shipped catalog through the
// program's own replay, hot keys and switching, and answers with one report.

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "App/AppRegressionHarness.hpp"
#include "Features/Regression/RegressionCatalog.hpp"
#include "ManualClockContainerTest.hpp"
#include "OS/KeyCodes.hpp"

namespace torvane::app_container_regression_tests {
namespace {

using namespace std::chrono_literals;

// One display with a menu bar, and an editor the user works in.
constexpr const char* regressionDesktop = R"(displays:
  - id: 1
    frame: [0, 0, 1440, 900]
    visibleFrame: [0, 0, 1440, 875]
    spaces: [1]
    currentSpace: 1
apps:
  - name: Editor
    bundleIdentifier: org.example.editor
    pid: 701
    windows:
      - title: Draft
        frame: [100, 100, 800, 600]
        space: 1
        focused: true
        main: true
)";

class AppContainerRegressionTest : public testing::ManualClockContainerTest {
protected:
    void SetUp() override {
        ManualClockContainerTest::SetUp();
        startOn(regressionDesktop, "Editor", "Draft");
    }

    // Sends one regression command through the router and moves the clock on until it is answered.
    TorvaneCommandResponse command(TorvaneRegressionCommand regression, Duration limit = 600s) {
        TorvaneCommandRequest request;
        request.command = TorvaneCommand::regression;
        request.regression = std::move(regression);
        std::optional<TorvaneCommandResponse> response;
        spawn(TaskContext{executor_, clock_}, [&, request]() -> Task<void> {
            response = co_await container().commandRouter()->handle(request, TorvaneCommandSource::commandLine);
        });
        for (Duration passed{}; !response && passed < limit; passed += 10ms) {
            clock_.advance(10ms);
            settle();
        }
        EXPECT_TRUE(response) << "no answer";
        return response.value_or(TorvaneCommandResponse::failure("no answer", "none"));
    }
};

TEST_F(AppContainerRegressionTest, TheShippedCatalogRunsThroughTheProgramAndPasses) {
    const char* only = std::getenv("TORVANE_REGRESSION_CASE");
    const auto response = command({.action = TorvaneRegressionAction::run,
                                   .caseID = only ? std::optional<std::string>(only) : std::nullopt});
    if (only) {
        for (const auto& result : response.regression->report->results) EXPECT_TRUE(result.passed) << result.message;
        return;
    }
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
    EXPECT_EQ(response.message, "All " + std::to_string(catalog.cases.size()) + " regression cases passed.");
    // Everything is given back: no fixture app runs, the user's profile is active again.
    for (const auto& app : desktop().workspace().runningApplications()) {
        EXPECT_FALSE(app.bundleIdentifier && app.bundleIdentifier->starts_with("dev.brandvik.Torvane.fixture."))
            << *app.bundleIdentifier;
    }
    EXPECT_NE(container().settings().activeProfileID(), "torvane-regression");
    EXPECT_FALSE(container().regressionController().isRunning().value());
}

}  // namespace
}  // namespace torvane::app_container_regression_tests
