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
        // Nothing installed: the program finds the fixture apps built with it by itself, as a
        // program started plainly on a desktop whose folders do not hold them must.
        environment_.set("XDG_DATA_DIRS", (root_ / "none").string());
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

    // The program itself, started as a person starts it on the test's display; nothing (with a
    // failure) when it never answers.
    std::unique_ptr<testing::ChildProcess> startProgram() {
        std::filesystem::create_directories(root_ / "home");
        auto program = std::make_unique<testing::ChildProcess>(testing::ChildProcess::Options{
            .arguments = {TORVANE_PROGRAM, "--command-socket", socketPath()},
            .environment = {{"HOME", (root_ / "home").string()}, {"QT_QPA_PLATFORM", "offscreen"}},
            .pipesStandardInput = false,
            .pipesStandardOutput = false});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ask({"status"}) != 0) {
            if (!program->isRunning()) {
                ADD_FAILURE() << "the program ended before it answered";
                return nullptr;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the program never answered";
                return nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return program;
    }
    // The command-line tool's exit status for `arguments`, its output kept in `out`.
    int ask(const std::vector<std::string>& arguments, std::string* out = nullptr) {
        os::LinuxLocalSockets sockets;
        std::ostringstream printed;
        std::ostringstream err;
        const int status = runCommandLineTool(arguments, "torvane", socketPath(), sockets, printed, err);
        if (out) *out = printed.str();
        return status;
    }
    static std::size_t runningFixtures(DesktopEntryFixtureLauncher& launcher) {
        std::size_t count = 0;
        for (const auto fixture : allCases<FixtureIPCAppIdentity>()) count += launcher.runningProcesses(fixture).size();
        return count;
    }

    testing::X11TestServer* server_ = nullptr;
};

TEST_F(AppContainerX11RegressionTest, TheWholeCatalogRunsFromAPlainStartAgainstRealFixtureClientsAndPasses) {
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

// The server ends a client's grabs when the client goes, and the fixture apps end with the program
// that started them: a program killed in the middle of a run leaves the person's devices free and
// no fixture app behind.
TEST_F(AppContainerX11RegressionTest, AProgramKilledDuringARunLeavesTheDevicesFreeAndNoFixtureApp) {
    testing::X11DeviceGrabProbe probe(server_->displayName());
    ASSERT_FALSE(probe.deviceNames().empty());
    ASSERT_EQ(probe.heldDeviceCount(), 0u);
    auto program = startProgram();
    ASSERT_TRUE(program);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

    std::atomic<int> runStatus = -1;
    std::thread runner([&] { runStatus = ask({"regression", "run"}); });
    // Killed once the devices are held and the fixture apps run.
    DesktopEntryFixtureLauncher launcher({}, server_->displayName(), "");
    bool held = false;
    std::size_t fixtures = 0;
    while (!(held && fixtures > 0) && std::chrono::steady_clock::now() < deadline && runStatus == -1) {
        held = probe.heldDeviceCount() == probe.deviceNames().size();
        fixtures = runningFixtures(launcher);
        if (!(held && fixtures > 0)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(held) << "the run never held the devices";
    EXPECT_GT(fixtures, 0u) << "the run never started its fixture apps";
    program->stop(SIGKILL, std::chrono::milliseconds(0));
    runner.join();
    EXPECT_NE(runStatus, 0) << "a killed program reports no passing run";
    // The fixture apps it started end with it, without waiting for a next run to end them.
    std::size_t left = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        left = runningFixtures(launcher);
        if (left == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(left, 0u) << "fixture apps outlived the killed program";
    bool freed = false;
    for (int attempt = 0; attempt < 100 && !freed; ++attempt) {
        freed = probe.heldDeviceCount() == 0;
        if (!freed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(freed) << "the devices stayed held after the program was killed";
    // Whatever is left is not the next test's (those of other servers on the machine are left alone).
    for (const auto fixture : allCases<FixtureIPCAppIdentity>()) {
        for (const auto process : launcher.runningProcesses(fixture)) launcher.terminate(process, true);
    }
}

// A run that ends without passing (here stopped) is still answered with its report, and the tool
// says so by its exit status.
TEST_F(AppContainerX11RegressionTest, AStoppedRunIsReportedAndTheToolExitsWithOne) {
    auto program = startProgram();
    ASSERT_TRUE(program);
    std::atomic<int> runStatus = -1;
    std::string printed;
    std::thread runner([&] { runStatus = ask({"regression", "run"}, &printed); });
    DesktopEntryFixtureLauncher launcher({}, server_->displayName(), "");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (runningFixtures(launcher) == 0 && runStatus == -1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(ask({"regression", "stop"}), 0);
    runner.join();
    EXPECT_EQ(runStatus, 1) << printed;
    EXPECT_NE(printed.find(": cancelled, "), std::string::npos) << printed;
    program->stop();
}

}  // namespace
}  // namespace torvane::app_container_x11_regression_tests
