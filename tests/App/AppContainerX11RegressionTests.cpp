// The regression harness in the program on a real X server (Xvfb with openbox): the run command
// launches the fixture app from its desktop entries as real X clients, plays the cases through the
// program's replay and hot keys, and judges what the fixtures read back from the server.

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "App/AppContainer.hpp"
#include "App/RegressionFixtureLaunchers.hpp"
#include "AppContainerTestSupport.hpp"
#include "Features/CommandAPI/CommandLineToolRunner.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "Settings/AppVariant.hpp"
#include "TestSupport/ChildProcess.hpp"
#include "TestSupport/X11DeviceGrabProbe.hpp"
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

    // `duringRun` is called now and then while the program turns.
    TorvaneCommandResponse run(AppContainer& container, TorvaneRegressionCommand regression,
                               const std::function<void()>& duringRun = {}) {
        TorvaneCommandRequest request;
        request.command = TorvaneCommand::regression;
        request.regression = std::move(regression);
        std::optional<TorvaneCommandResponse> response;
        spawn(TaskContext{container.mainExecutor(), container.clock()}, [&, request]() -> Task<void> {
            response = co_await container.commandInterface().router()->handle(request, TorvaneCommandSource::commandLine);
        });
        auto nextLook = std::chrono::steady_clock::now();
        EXPECT_TRUE(testing::processEventsUntil(
            [&] {
                if (duringRun && std::chrono::steady_clock::now() >= nextLook) {
                    duringRun();
                    nextLook = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
                }
                return response.has_value();
            },
            180'000))
            << "no answer";
        return response.value_or(TorvaneCommandResponse::failure("no answer", "none"));
    }

    testing::X11TestServer* server_ = nullptr;
};

TEST_F(AppContainerX11RegressionTest, TheWholeCatalogRunsAgainstRealFixtureClientsAndPasses) {
    auto options = this->options();
    options.desktopBackend = DesktopBackendRequest::x11WhenAvailable;
    AppContainer container(options);
    container.start();

    // The person's keyboard and mouse are held by the program for the run, and free after it.
    testing::X11DeviceGrabProbe probe(server_->displayName());
    ASSERT_FALSE(probe.deviceNames().empty()) << "Xvfb offers a physical keyboard and mouse";
    ASSERT_EQ(probe.heldDeviceCount(), 0u);
    // The overlay over the screen names each case as the run reaches it.
    std::vector<std::string> shownTitles;
    const auto titles = container.regressionInputOverlayModel().caseTitle.subscribe(
        [&](const std::string& title) { shownTitles.push_back(title); });
    std::size_t mostHeld = 0;
    const auto response = run(container, {.action = TorvaneRegressionAction::run},
                              [&] { mostHeld = std::max(mostHeld, probe.heldDeviceCount()); });
    ASSERT_TRUE(response.ok) << response.message << " (" << response.code << ")";
    EXPECT_EQ(mostHeld, probe.deviceNames().size()) << "every physical device was held during the run";
    EXPECT_EQ(probe.heldDeviceCount(), 0u) << "the devices were given back after the run";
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
    std::vector<std::string> caseTitles;
    for (const auto& regressionCase : container.regressionController().catalog()->cases) caseTitles.push_back(regressionCase.title);
    EXPECT_EQ(shownTitles, caseTitles);
    // The fixture clients were real processes, and none is left running on this server (those of
    // other servers on the machine, another test's, are not this run's).
    DesktopEntryFixtureLauncher launcher({}, server_->displayName(), "");
    for (const auto fixture : allCases<FixtureIPCAppIdentity>()) {
        EXPECT_TRUE(launcher.runningProcesses(fixture).empty()) << rawValue(fixture);
    }
    container.stop();
}

// The server ends a client's grabs when the client goes: a program killed in the middle of a run
// leaves the person's devices free.
TEST_F(AppContainerX11RegressionTest, AProgramKilledDuringARunLeavesTheDevicesFree) {
    testing::X11DeviceGrabProbe probe(server_->displayName());
    ASSERT_FALSE(probe.deviceNames().empty());
    ASSERT_EQ(probe.heldDeviceCount(), 0u);
    std::filesystem::create_directories(root_ / "home");
    testing::ChildProcess program({.arguments = {TORVANE_PROGRAM, "--command-socket", socketPath()},
                                   .environment = {{"HOME", (root_ / "home").string()}, {"QT_QPA_PLATFORM", "offscreen"}},
                                   .pipesStandardInput = false,
                                   .pipesStandardOutput = false});
    const auto ask = [&](const std::vector<std::string>& arguments) {
        os::LinuxLocalSockets sockets;
        std::ostringstream out;
        std::ostringstream err;
        return runCommandLineTool(arguments, "torvane", socketPath(), sockets, out, err);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ask({"status"}) != 0) {
        ASSERT_TRUE(program.isRunning()) << "the program ended before it answered";
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the program never answered";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    std::atomic<int> runStatus = -1;
    std::thread runner([&] { runStatus = ask({"regression", "run"}); });
    bool held = false;
    while (!held && std::chrono::steady_clock::now() < deadline && runStatus == -1) {
        held = probe.heldDeviceCount() == probe.deviceNames().size();
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(held) << "the run never held the devices";
    program.stop(SIGKILL, std::chrono::milliseconds(0));
    runner.join();
    EXPECT_NE(runStatus, 0) << "a killed program reports no passing run";
    bool freed = false;
    for (int attempt = 0; attempt < 100 && !freed; ++attempt) {
        freed = probe.heldDeviceCount() == 0;
        if (!freed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(freed) << "the devices stayed held after the program was killed";
    // The fixture apps the killed program started on this server are not the next test's (those of
    // other servers on the machine are left alone).
    DesktopEntryFixtureLauncher launcher({}, server_->displayName(), "");
    for (const auto fixture : allCases<FixtureIPCAppIdentity>()) {
        for (const auto process : launcher.runningProcesses(fixture)) launcher.terminate(process, true);
    }
}

}  // namespace
}  // namespace torvane::app_container_x11_regression_tests
