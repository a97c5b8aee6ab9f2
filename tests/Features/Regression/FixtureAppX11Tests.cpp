// The fixture app as a real X client under Xvfb and openbox: it answers the fixture protocol on
// its socket, opens the windows a preparation asks for where it asks, and reports the frames and
// the focus the X server shows, also after someone else moved them.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "Features/Regression/FixtureIPCSocketClient.hpp"
#include "Features/Regression/RegressionFixtureClientError.hpp"
#include "Features/Regression/RegressionFixtureMessages.hpp"
#include "OS/AccessibilityNames.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/X11/X11DesktopTestSupport.hpp"

namespace torvane::os::fixture_app_x11_tests {
namespace {

std::filesystem::path helpersFolder() { return std::filesystem::path(TORVANE_COMMAND_LINE_TOOL).parent_path(); }

// The build's own desktop entries: "<build>/share/applications", three folders above "Helpers".
std::filesystem::path builtDesktopEntry(FixtureIPCAppIdentity identity) {
    return helpersFolder().parent_path().parent_path().parent_path() / "share" / "applications" /
           (fixtureBundleIdentifier(identity) + ".desktop");
}

class FixtureAppX11Test : public X11DesktopTest {
protected:
    void SetUp() override {
        X11DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ::chmod(runtimeFolder_.path().c_str(), 0700);
    }

    // The fixture apps end before the desktop waits for their windows to go.
    void TearDown() override {
        fixtures_.clear();
        X11DesktopTest::TearDown();
    }

    // `launcherPipe`: started as the harness starts it, with a pipe from the test as its standard input.
    testing::ChildProcess& startFixture(FixtureIPCAppIdentity identity, bool launcherPipe = false) {
        auto environment = server().environment();
        environment["XDG_RUNTIME_DIR"] = runtimeFolder_.path().string();
        if (launcherPipe) environment["TORVANE_FIXTURE_ENDS_WITH_INPUT"] = "1";
        fixtures_.push_back(std::make_unique<testing::ChildProcess>(testing::ChildProcess::Options{
            .arguments = {(helpersFolder() / "torvane-fixture-app").string(), std::string(rawValue(identity))},
            .environment = environment,
            .pipesStandardInput = launcherPipe}));
        auto& fixture = *fixtures_.back();
        const auto ready = fixture.readLine();
        EXPECT_EQ(ready, "ready " + std::to_string(fixture.pid()));
        return fixture;
    }

    FixtureIPCResponse send(FixtureIPCAppIdentity identity, FixtureIPCCommand command, pid_t pid,
                            std::optional<FixtureIPCPreparation> preparation = std::nullopt) {
        const FixtureIPCSocketClient client(sockets_, runtimeFolder_.path(), std::chrono::seconds(10));
        return client.send({.version = 3, .requestID = "r" + std::to_string(++requests_), .command = command,
                            .preparation = std::move(preparation)},
                           identity, pid);
    }

    std::string socketPath(FixtureIPCAppIdentity identity) const {
        return FixtureIPCSocket::fixtureSocketPath(runtimeFolder_.path(), fixtureBundleIdentifier(identity));
    }

    LinuxLocalSockets sockets_;
    testing::TemporaryDirectory runtimeFolder_;
    std::vector<std::unique_ptr<testing::ChildProcess>> fixtures_;
    int requests_ = 0;
};

TEST_F(FixtureAppX11Test, PreparesItsWindowsAndReportsWhatTheServerShows) {
    auto& fixture = startFixture(FixtureIPCAppIdentity::mail);
    const auto ping = makeFixtureSnapshot(send(FixtureIPCAppIdentity::mail, FixtureIPCCommand::ping, fixture.pid()),
                                          FixtureIPCAppIdentity::mail, fixture.pid());
    EXPECT_TRUE(ping.windows.empty());
    ASSERT_EQ(ping.screens.size(), 1u);
    EXPECT_EQ(ping.screens[0].frame, Rect(0, 0, 1920, 1080));

    // A preparation in the fixtures' bottom-left points: the inbox on the left half of the usable
    // area, a draft minimized, the inbox focused and the app active.
    const RegressionFixturePreparation preparation{
        .application = FixtureIPCAppIdentity::mail,
        .windows = {{.id = "inbox", .title = "Inbox", .frame = RegressionNormalizedFrame{0, 0, 0.5, 1}},
                    {.id = "draft", .title = "Draft", .frame = RegressionNormalizedFrame{0.5, 0.25, 0.4, 0.5}, .minimized = true}},
        .focusedWindowID = "inbox",
        .activateApplication = true};
    const auto response = send(FixtureIPCAppIdentity::mail, FixtureIPCCommand::prepare, fixture.pid(),
                               makeFixturePreparation(preparation, "run", ping.screens));
    ASSERT_TRUE(response.ok) << response.message;
    const auto prepared = makeFixtureSnapshot(response, FixtureIPCAppIdentity::mail, fixture.pid());
    const Rect usable = ping.screens[0].visibleFrame;
    ASSERT_EQ(prepared.windows.size(), 2u);
    const auto& inbox = prepared.windows[0];
    EXPECT_NEAR(inbox.frame.origin.x, usable.minX(), 4.0);
    EXPECT_NEAR(inbox.frame.origin.y, usable.minY(), 4.0);
    EXPECT_NEAR(inbox.frame.size.width, usable.size.width / 2, 4.0);
    EXPECT_NEAR(inbox.frame.size.height, usable.size.height, 4.0);
    EXPECT_TRUE(inbox.visible);
    EXPECT_FALSE(inbox.minimized);
    EXPECT_TRUE(prepared.windows[1].minimized);
    EXPECT_TRUE(prepared.active);
    EXPECT_EQ(prepared.keyWindowID, "inbox");
    EXPECT_TRUE(std::ranges::any_of(prepared.recentEvents, [&](const RegressionFixtureEventSnapshot& event) {
        return event.name == "app-became-active" && event.generation > ping.generation;
    }));

    // The program sees the fixture as the app its desktop entry describes, with the same frame.
    std::filesystem::create_directories(dataFolder() / "applications");
    std::filesystem::copy_file(builtDesktopEntry(FixtureIPCAppIdentity::mail),
                               dataFolder() / "applications" / "dev.brandvik.Torvane.fixture.mail.desktop");
    auto& ax = desktop().accessibility();
    std::vector<AXElement> windows;
    ASSERT_TRUE(settle([&] {
        const auto value = ax.copyAttributeValue(ax.applicationElement(fixture.pid()), AXAttribute::windows);
        if (!value) return false;
        windows = std::get<std::vector<AXElement>>(*value);
        return !windows.empty();
    }));
    const auto record = desktop().workspace().runningApplication(fixture.pid());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->bundleIdentifier, "dev.brandvik.Torvane.fixture.mail");
    EXPECT_EQ(record->localizedName, "Blank Mail");

    // Moved by someone else, the window is reported where the server has it now.
    const auto focused = std::get<AXElement>(
        ax.copyAttributeValue(ax.applicationElement(fixture.pid()), AXAttribute::focusedWindow).value());
    ASSERT_EQ(ax.setAttributeValue(focused, AXAttribute::position, Point(300, 200)), AXError::success);
    const auto moved = makeFixtureSnapshot(send(FixtureIPCAppIdentity::mail, FixtureIPCCommand::snapshot, fixture.pid()),
                                           FixtureIPCAppIdentity::mail, fixture.pid());
    EXPECT_NEAR(moved.windows[0].frame.origin.x, 300, 1.0);
    EXPECT_NEAR(moved.windows[0].frame.maxY(), 1080 - 200, 1.0);
}

// Its socket is its own process's: a snapshot checked against another launched process fails,
// and the socket goes with the app.
TEST_F(FixtureAppX11Test, AnswersOnlyAsTheLaunchedProcessAndRemovesItsSocketAtTheEnd) {
    auto& fixture = startFixture(FixtureIPCAppIdentity::safari);
    EXPECT_THROW(send(FixtureIPCAppIdentity::safari, FixtureIPCCommand::ping, fixture.pid() + 100000),
                 FixtureIPCSocketClientError);
    const auto response = send(FixtureIPCAppIdentity::safari, FixtureIPCCommand::ping, fixture.pid());
    EXPECT_THROW(makeFixtureSnapshot(response, FixtureIPCAppIdentity::safari, fixture.pid() + 1),
                 RegressionFixtureClientError);
    ASSERT_TRUE(std::filesystem::exists(socketPath(FixtureIPCAppIdentity::safari)));
    EXPECT_EQ(fixture.stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(socketPath(FixtureIPCAppIdentity::safari)));
}

// Whether the process ends within a few seconds.
bool endsSoon(testing::ChildProcess& process) {
    for (int look = 0; look < 100; ++look) {
        if (!process.isRunning()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Started by the harness, the app ends when the harness's end of its input goes, which the system
// closes however the harness ends; started otherwise, the end of its input means nothing.
TEST_F(FixtureAppX11Test, AFixtureTheHarnessStartedEndsWithTheHarness) {
    auto& launched = startFixture(FixtureIPCAppIdentity::calendar, true);
    auto& standalone = startFixture(FixtureIPCAppIdentity::messages);
    ASSERT_TRUE(send(FixtureIPCAppIdentity::calendar, FixtureIPCCommand::ping, launched.pid()).ok);
    launched.closeStandardInput();
    EXPECT_TRUE(endsSoon(launched)) << "the fixture outlived the program that started it";
    EXPECT_FALSE(std::filesystem::exists(socketPath(FixtureIPCAppIdentity::calendar)));
    EXPECT_TRUE(send(FixtureIPCAppIdentity::messages, FixtureIPCCommand::ping, standalone.pid()).ok);
    EXPECT_TRUE(standalone.isRunning());
}

// Clients that connect and send nothing hold up only themselves: the harness's request behind
// them is answered (one at a time, each would wait out its own read first).
TEST_F(FixtureAppX11Test, ARequestBehindIdleClientsIsAnswered) {
    auto& fixture = startFixture(FixtureIPCAppIdentity::safari);
    std::vector<std::unique_ptr<LocalConnection>> idle;
    for (int count = 0; count < 10; ++count) {
        auto connection = sockets_.connect(socketPath(FixtureIPCAppIdentity::safari), std::chrono::seconds(5));
        ASSERT_TRUE(connection);
        idle.push_back(std::move(*connection));
    }
    const auto response = send(FixtureIPCAppIdentity::safari, FixtureIPCCommand::ping, fixture.pid());
    EXPECT_TRUE(response.ok) << response.message;
}

// Two monitors side by side on one root window, as a desk with two displays has them.
class FixtureAppTwoMonitorsX11Test : public FixtureAppX11Test {
protected:
    testing::X11TestServer* chooseServer(std::string& reason) override {
        server_ = testing::X11TestServer::start(
            {.width = 1440, .height = 900, .monitors = {Rect(0, 0, 720, 900), Rect(720, 0, 720, 900)}}, reason);
        return server_.get();
    }
    std::unique_ptr<testing::X11TestServer> server_;
};

// The fixture's screens are the monitors the program sees, so a window the program put on the
// second display is judged against that display, and a move between displays shows.
TEST_F(FixtureAppTwoMonitorsX11Test, ReportsEachMonitorAsAScreenAndTheWindowsOnIt) {
    auto& fixture = startFixture(FixtureIPCAppIdentity::mail);
    const auto ping = makeFixtureSnapshot(send(FixtureIPCAppIdentity::mail, FixtureIPCCommand::ping, fixture.pid()),
                                          FixtureIPCAppIdentity::mail, fixture.pid());
    ASSERT_EQ(ping.screens.size(), 2u);
    EXPECT_EQ(ping.screens[0].frame, Rect(0, 0, 720, 900));
    EXPECT_EQ(ping.screens[1].frame, Rect(720, 0, 720, 900));
    const auto programScreens = desktop().screens().screens();
    ASSERT_EQ(programScreens.size(), 2u);
    for (std::size_t index = 0; index < programScreens.size(); ++index) {
        EXPECT_EQ(ping.screens[index].frame, programScreens[index].frame) << index;
        EXPECT_EQ(ping.screens[index].visibleFrame, programScreens[index].visibleFrame) << index;
    }

    // The left half of the second display.
    const RegressionFixturePreparation preparation{
        .application = FixtureIPCAppIdentity::mail,
        .windows = {{.id = "inbox", .title = "Inbox", .frame = RegressionNormalizedFrame{0, 0, 0.5, 1}, .display = 2}},
        .focusedWindowID = "inbox",
        .activateApplication = false};
    const auto prepared = makeFixtureSnapshot(
        send(FixtureIPCAppIdentity::mail, FixtureIPCCommand::prepare, fixture.pid(),
             makeFixturePreparation(preparation, "run", ping.screens)),
        FixtureIPCAppIdentity::mail, fixture.pid());
    ASSERT_EQ(prepared.windows.size(), 1u);
    EXPECT_NEAR(prepared.windows[0].frame.origin.x, 720, 4.0);
    EXPECT_NEAR(prepared.windows[0].frame.size.width, 360, 4.0);
    EXPECT_EQ(prepared.windows[0].screenID, ping.screens[1].id);

    // Moved to the first display by someone else, the window is reported there.
    auto& ax = desktop().accessibility();
    AXElement window;
    ASSERT_TRUE(settle([&] {
        const auto value = ax.copyAttributeValue(ax.applicationElement(fixture.pid()), AXAttribute::windows);
        if (!value || std::get<std::vector<AXElement>>(*value).empty()) return false;
        window = std::get<std::vector<AXElement>>(*value).front();
        return true;
    }));
    ASSERT_EQ(ax.setAttributeValue(window, AXAttribute::position, Point(100, 100)), AXError::success);
    const auto moved = makeFixtureSnapshot(send(FixtureIPCAppIdentity::mail, FixtureIPCCommand::snapshot, fixture.pid()),
                                           FixtureIPCAppIdentity::mail, fixture.pid());
    EXPECT_EQ(moved.windows[0].screenID, ping.screens[0].id);
}

// Tidy Up acts on the display under the pointer: an app prepared active brings the pointer onto
// the display of the window it activated, and leaves it where it is when it is on that display.
TEST_F(FixtureAppTwoMonitorsX11Test, AnAppPreparedActiveBringsThePointerToItsWindowsDisplay) {
    auto& fixture = startFixture(FixtureIPCAppIdentity::safari);
    const auto ping = makeFixtureSnapshot(send(FixtureIPCAppIdentity::safari, FixtureIPCCommand::ping, fixture.pid()),
                                          FixtureIPCAppIdentity::safari, fixture.pid());
    const auto programScreens = desktop().screens().screens();
    ASSERT_EQ(programScreens.size(), 2u);
    const struct {
        int display;
        RegressionNormalizedFrame frame;
        bool pointerStays;
    } steps[] = {
        {1, {0, 0, 0.48, 1}, false},   // from the edge between the two displays, where Xvfb starts it
        {2, {0, 0, 0.5, 1}, false},
        {2, {0.5, 0, 0.5, 1}, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.display);
        const Point before = desktop().screens().pointerLocation();
        const RegressionFixturePreparation preparation{
            .application = FixtureIPCAppIdentity::safari,
            .windows = {{.id = "front", .title = "Start Page", .frame = step.frame, .display = step.display}},
            .focusedWindowID = "front",
            .activateApplication = true};
        ASSERT_TRUE(send(FixtureIPCAppIdentity::safari, FixtureIPCCommand::prepare, fixture.pid(),
                         makeFixturePreparation(preparation, "run", ping.screens))
                        .ok);
        const Point after = desktop().screens().pointerLocation();
        EXPECT_TRUE(programScreens[static_cast<std::size_t>(step.display - 1)].frame.contains(after))
            << "the pointer is at " << after.x << ", " << after.y;
        if (step.pointerStays) {
            EXPECT_EQ(after, before);
        }
    }
}

}  // namespace
}  // namespace torvane::os::fixture_app_x11_tests
