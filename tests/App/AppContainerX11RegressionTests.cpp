// The regression harness in the program on a real X server (Xvfb with openbox): the run command
// launches the fixture app from its desktop entries as real X clients, plays the cases through the
// program's replay and hot keys, and judges what the fixtures read back from the server.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "App/AppContainer.hpp"
#include "Features/Telemetry/AppVariant.hpp"
#include "App/RegressionFixtureLaunchers.hpp"
#include "AppContainerTestSupport.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "TestSupport/X11TestServer.hpp"

namespace torvane::app_container_x11_regression_tests {
namespace {

class AppContainerX11RegressionTest : public AppContainerTest {
protected:
    void SetUp() override {
        AppContainerTest::SetUp();
        if (currentAppVariant() != AppVariant::debug && currentAppVariant() != AppVariant::visualInspection) {
            GTEST_SKIP() << "the regression harness runs only in development builds";
        }
        std::string reason;
        server_ = testing::X11TestServer::shared(reason);
        if (!server_) GTEST_SKIP() << reason;
        environment_.set("DISPLAY", server_->displayName());
        environment_.set("XDG_SESSION_TYPE", "x11");
        environment_.set("WAYLAND_DISPLAY", std::nullopt);
        // The fixture app's desktop entries of this build, and nothing else installed.
        environment_.set("XDG_DATA_DIRS", TORVANE_FIXTURE_DATA_DIRECTORY);
        std::filesystem::create_directories(root_ / "runtime");
        std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
        environment_.set("XDG_RUNTIME_DIR", (root_ / "runtime").string());
    }

    TorvaneCommandResponse run(AppContainer& container, TorvaneRegressionCommand regression) {
        TorvaneCommandRequest request;
        request.command = TorvaneCommand::regression;
        request.regression = std::move(regression);
        std::optional<TorvaneCommandResponse> response;
        spawn(TaskContext{container.mainExecutor(), container.clock()}, [&, request]() -> Task<void> {
            response = co_await container.commandRouter()->handle(request, TorvaneCommandSource::commandLine);
        });
        EXPECT_TRUE(testing::processEventsUntil([&] { return response.has_value(); }, 180'000)) << "no answer";
        return response.value_or(TorvaneCommandResponse::failure("no answer", "none"));
    }

    testing::X11TestServer* server_ = nullptr;
};

TEST_F(AppContainerX11RegressionTest, TheWholeCatalogRunsAgainstRealFixtureClientsAndPasses) {
    auto options = this->options();
    options.desktopBackend = DesktopBackendRequest::x11WhenAvailable;
    AppContainer container(options);
    container.start();

    const auto response = run(container, {.action = TorvaneRegressionAction::run});
    ASSERT_TRUE(response.ok) << response.message << " (" << response.code << ")";
    ASSERT_TRUE(response.regression && response.regression->report);
    const auto& report = *response.regression->report;
    EXPECT_EQ(report.results.size(), static_cast<std::size_t>(report.totalCaseCount));
    for (const auto& result : report.results) {
        std::string events;
        if (result.evidence) {
            for (const auto& snapshot : result.evidence->finalSnapshots) {
                for (const auto& event : snapshot.recentEvents) events += " " + snapshot.application + ":" + event.name;
            }
        }
        EXPECT_TRUE(result.passed) << result.caseID << ": " << result.message << " (events during the case:" << events << ")";
    }
    EXPECT_EQ(report.outcome, TorvaneRegressionOutcome::passed) << response.message;
    // The fixture clients were real processes, and none is left running.
    for (const auto fixture : allCases<FixtureIPCAppIdentity>()) {
        EXPECT_TRUE(DesktopEntryFixtureLauncher({}, "", "").runningProcesses(fixture).empty()) << rawValue(fixture);
    }
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_x11_regression_tests
