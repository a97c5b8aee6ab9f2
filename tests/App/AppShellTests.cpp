/*
 * Starts the program's shell inside the test process and checks what each start decides. The
 * result of launch tells: no value means this copy goes on as the program, 0 means a running copy
 * took over the request, and 1 means the start was refused. The fixture points the environment at
 * a temporary folder, and the bus and the command socket are the test's own, so starts within one
 * test can meet each other but no running program. Where a second copy has to answer while a start
 * waits, a helper serves the socket from another thread. The last test checks the desktop entry
 * that ties the program to its URL scheme.
 */
#include "App/AppShell.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QMenu>
#include <QQuickView>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <optional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "App/DesktopIntegration.hpp"
#include "App/ShellTestSupport.hpp"
#include "Features/CommandAPI/CommandSocketPath.hpp"
#include "Features/CommandAPI/CommandURL.hpp"
#include "Features/CommandAPI/TorvaneCommandServer.hpp"
#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/RunLoop.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/InstanceLock.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "Settings/AppVariant.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::app_shell_tests {
namespace {

namespace fs = std::filesystem;

// Built from pointer and length, so it does not depend on a terminating zero after the identifier.
const QString busName = QString::fromUtf8(currentBundleIdentifier().data(), static_cast<qsizetype>(currentBundleIdentifier().size()));

class AppShellTest : public ::testing::Test {
protected:
    // Runs before a test builds its shell, so the shell meets only these folders. The config and
    // data folders are named but not created: the previews test takes their absence as proof that
    // nothing was written.
    void SetUp() override {
        environment.set("XDG_CONFIG_HOME", (folder.path() / "config").string());
        environment.set("XDG_DATA_HOME", (folder.path() / "data").string());
        fs::create_directories(folder.path() / "tmp");
        environment.set("TMPDIR", (folder.path() / "tmp").string());
        // Given no value, so the surroundings of the test run cannot pass for a preview; the test
        // that wants one sets it on processInfo.
        for (const char* name : {"XCODE_RUNNING_FOR_PREVIEWS", "XCODE_RUNNING_FOR_PLAYGROUNDS"}) environment.set(name, std::nullopt);
    }

    // Installing a desktop entry and handling termination signals would both reach beyond the
    // test, into the user's folders and the test runner's own process, so both are off.
    AppShellOptions options(QDBusConnection connection) const {
        return AppShellOptions{.bus = std::move(connection), .installsDesktopEntry = false, .handlesTerminationSignals = false};
    }
    // A bus that does not exist, so a test needs no dbus-daemon.
    static QDBusConnection noBus() { return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "no-bus"); }

    // Needs a shell whose launch built a container, since the container is used without a check.
    // Dropping the container's own lines lets tests rely on positions, such as log[0] for the
    // shell's first message.
    static std::vector<std::string> appLog(AppShell& shell) {
        std::vector<std::string> messages;
        for (const auto& entry : shell.container()->logStore()->entries(WallTime{}, std::set<std::string>{"App"})) {
            // The container's steps are its own tests' business.
            if (!entry.message.starts_with("AppContainer ")) messages.push_back(entry.message);
        }
        return messages;
    }
    // Matches whole messages, so a longer message that merely contains the text is not counted.
    static long count(const std::vector<std::string>& messages, const std::string& message) {
        return std::ranges::count(messages, message);
    }
    // Looks through all top-level windows of the process, hidden ones too, so a second settings
    // window would be found even if it were never shown.
    static int settingsWindowCount() {
        int found = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            found += window->objectName() == QStringLiteral("Torvane.settingsWindow") ? 1 : 0;
        }
        return found;
    }

    // A command socket of the test's own, so no test meets a running program's socket.
    AppContainerOptions containerOptions() const {
        // The path is the same for each call within one test, which is how two starts in that test
        // come to meet on one socket.
        return AppContainerOptions{.commandSocketPath = (folder.path() / "command.sock").string()};
    }
    LaunchArguments launchArguments() const { return LaunchArguments{.containerOptions = containerOptions()}; }

    // Declared before the environment and so destroyed after it: the folder outlives the settings
    // that point into it.
    testing::TemporaryDirectory folder;
    testing::ScopedEnvironment environment;
    os::FakeProcessInfo processInfo;
};

TEST_F(AppShellTest, PreviewsBuildNothingButAnEmptySettingsWindow) {
    processInfo.setEnvironmentValue("XCODE_RUNNING_FOR_PREVIEWS", "1");
    // Without a dbus-daemon the test still runs on the bus that does not exist, and only the check
    // of the bus name below is left out.
    testing::PrivateSessionBus bus;
    {
        AppShell shell(processInfo, options(bus.isRunning() ? bus.connect("shell") : noBus()));
        EXPECT_EQ(shell.launch(launchArguments()), std::nullopt);
        EXPECT_TRUE(shell.isRunningForPreviews());
        EXPECT_EQ(shell.container(), nullptr);
        EXPECT_EQ(shell.trayIcon(), nullptr);
        ASSERT_NE(shell.settingsScene().window(), nullptr);
        EXPECT_TRUE(shell.settingsScene().window()->isVisible());
        EXPECT_EQ(shell.settingsScene().window()->title(), QStringLiteral("Settings"));
        // There is no container to receive a URL here, so this checks that the call does no harm.
        shell.openURLs({"torvane-debug://status"});
        EXPECT_TRUE(shell.applicationShouldHandleReopen(false) == false);
        if (bus.isRunning()) {
            // Asked over a second connection, so the answer is the bus's own view and not that of
            // the shell's connection.
            const auto owned = bus.connect("observer").interface()->isServiceRegistered(busName);
            EXPECT_FALSE(owned.value());
        }
    }
    // Qt keeps connections by name for the whole process. Dropping the name once the shell is gone
    // lets the next test open its own under the same name.
    QDBusConnection::disconnectFromBus("no-bus");
    // Nothing was written anywhere.
    EXPECT_FALSE(fs::exists(folder.path() / "config"));
    EXPECT_FALSE(fs::exists(folder.path() / "data"));
}

TEST_F(AppShellTest, QuittingFromTheMenuStopsEverythingOnce) {
    AppShell shell(processInfo, options(noBus()));
    ASSERT_EQ(shell.launch(launchArguments()), std::nullopt);
    ASSERT_NE(shell.container(), nullptr);
    EXPECT_TRUE(shell.container()->hasStarted());
    ASSERT_NE(shell.trayIcon(), nullptr);

    const auto actions = shell.trayIcon()->menu().actions();
    // Found by its text, so renaming the menu item breaks this test at the assertion below.
    const auto quit = std::ranges::find_if(actions, [](QAction* action) { return action->text() == QStringLiteral("Quit Torvane"); });
    ASSERT_NE(quit, actions.end());
    (*quit)->trigger();
    EXPECT_TRUE(shell.container()->hasStopped());
    // The event loop's end asks again; nothing more happens.
    shell.applicationWillTerminate();
    // With the menu item this is the third request to stop, yet the log may hold the message only
    // once; a count of 2 or 3 would mean the shutdown ran again.
    shell.applicationShouldTerminate();
    EXPECT_EQ(count(appLog(shell), "Torvane stopped."), 1);
    QDBusConnection::disconnectFromBus("no-bus");
}

TEST_F(AppShellTest, WithoutASessionBusTheProgramStillStartsAndSaysURLsCannotArrive) {
    AppShell shell(processInfo, options(noBus()));
    ASSERT_EQ(shell.launch({.containerOptions = containerOptions(), .urls = {"torvane-debug://status"}}), std::nullopt);
    const auto log = appLog(shell);
    // After the line that names the desktop, the log's first.
    ASSERT_GE(log.size(), 2u);
    EXPECT_TRUE(log[0].starts_with("Torvane ")) << log[0];
    // Only the beginning is compared, because the reason that follows comes from the bus library.
    EXPECT_TRUE(log[1].starts_with("URL delivery is unavailable, because the session bus cannot be used: ")) << log[1];
    EXPECT_TRUE(shell.container()->hasStarted());
    // URLs given on the command line still reach the program itself.
    EXPECT_EQ(count(log, "Received 1 URL to open: torvane-debug://status."), 1);
    // Offscreen there is no tray either; a second start could not bring the settings forward.
    EXPECT_EQ(count(log, "No system tray and no session bus are available, so Torvane shows no tray icon and "
                         "cannot be asked to open its settings."),
              1);
    QDBusConnection::disconnectFromBus("no-bus");
}

TEST_F(AppShellTest, ReopeningWithoutWindowsShowsTheSettingsWindowAtTheGeneralPage) {
    AppShell shell(processInfo, options(noBus()));
    ASSERT_EQ(shell.launch(launchArguments()), std::nullopt);
    auto& container = *shell.container();

    // The argument says whether windows are visible. With none, the shell opens the settings
    // window itself and answers false; with one on screen, further down, it answers true and
    // leaves things as they are.
    EXPECT_FALSE(shell.applicationShouldHandleReopen(false));
    QQuickView* window = shell.settingsScene().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // A fresh start has not completed onboarding: the window welcomes, at its narrower minimum.
    EXPECT_EQ(window->title(), QStringLiteral("Welcome to Torvane"));
    EXPECT_EQ(window->minimumSize(), QSize(760, 620));
    EXPECT_EQ(window->size(), QSize(960, 620));
    EXPECT_EQ(container.settingsRouter().selection().value(), SettingsSection::general);
    EXPECT_TRUE(container.activationPolicy().isSettingsWindowVisible());

    // With a window on screen a reopen changes nothing, and showing settings again makes no second window.
    EXPECT_TRUE(shell.applicationShouldHandleReopen(true));
    container.windowCoordinator().showSettings(SettingsSection::apps);
    EXPECT_EQ(settingsWindowCount(), 1);
    EXPECT_EQ(container.settingsRouter().selection().value(), SettingsSection::apps);

    // Closing must reach the activation policy, and it must not end the program, which goes on
    // without any window; hence the check that Qt does not quit with the last one.
    window->close();
    EXPECT_FALSE(container.activationPolicy().isSettingsWindowVisible());
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    // The window is closed and no Dock icon is wanted, so nothing is left that calls for a regular
    // application and the policy becomes accessory.
    container.activationPolicy().setDockIconRequested(false);
    EXPECT_EQ(container.currentApplication().activationPolicy(), os::ActivationPolicy::accessory);
    QDBusConnection::disconnectFromBus("no-bus");
}

TEST_F(AppShellTest, URLsOfASecondStartArriveAsOneBatchInTheRunningProgram) {
    testing::PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "No dbus-daemon is installed.";
    // Each shell gets a connection with a name of its own, which makes it a separate peer on the
    // bus, as a separate process would be.
    AppShell shell(processInfo, options(bus.connect("running")));
    ASSERT_EQ(shell.launch(launchArguments()), std::nullopt);

    AppShell second(processInfo, options(bus.connect("second")));
    // The line break inside the second URL must come out as \x0A in the log, so text in a URL
    // cannot pass for a log line of its own. Both URLs appear in one message, which shows they
    // arrived together.
    EXPECT_EQ(second.launch({.urls = {"torvane-debug://status", "torvane-debug://app/focus?name=A\nforged line"}}), 0);
    EXPECT_EQ(second.container(), nullptr);
    EXPECT_EQ(count(appLog(shell),
                    "Received 2 URLs to open: torvane-debug://status, torvane-debug://app/focus?name=A\\x0Aforged line."),
              1);

    // A start without URLs asks the running program to come forward: its settings window opens.
    AppShell third(processInfo, options(bus.connect("third")));
    EXPECT_EQ(third.launch(launchArguments()), 0);
    ASSERT_NE(shell.settingsScene().window(), nullptr);
    EXPECT_TRUE(shell.settingsScene().window()->isVisible());
}

// A program of this user that already serves the command socket, on a thread of its own: the
// start under test blocks the test's thread while it asks.
class ProgramOnTheSocket {
public:
    // The handler records each request and answers that it went well. The server is started before
    // the thread exists, so nothing runs on the loop while the test's thread is still setting up.
    explicit ProgramOnTheSocket(const std::string& socketPath)
        : server_("dev.brandvik.Torvane.debug", {socketPath},
                  [this](TorvaneCommandRequest request) -> Task<TorvaneCommandResponse> {
                      {
                          // The list is written on the loop's thread and read on the test's. The
                          // inner braces release the lock before the answer is built.
                          std::lock_guard lock(mutex_);
                          handled_.push_back(request);
                      }
                      TorvaneCommandResponse response;
                      response.ok = true;
                      response.code = "ok";
                      response.message = "Done.";
                      co_return response;
                  },
                  TaskContext(loop_, loop_), sockets_, Logger(), telemetry_) {
        server_.start();
        thread_ = std::thread([this] { loop_.run(); });
    }
    // The order matters: once the loop has stopped and its thread is joined, nothing else runs on
    // the loop while the server is stopped from here. A thread that is still joinable when
    // destroyed would end the process.
    ~ProgramOnTheSocket() {
        loop_.stop();
        thread_.join();
        server_.stop();
    }
    // The handler and the thread both hold this object's address, so a copy would leave them
    // pointing at the wrong one.
    ProgramOnTheSocket(const ProgramOnTheSocket&) = delete;
    ProgramOnTheSocket& operator=(const ProgramOnTheSocket&) = delete;

    // Returns a copy made under the lock, so the caller can compare it while requests may still
    // come in.
    std::vector<TorvaneCommandRequest> handled() {
        std::lock_guard lock(mutex_);
        return handled_;
    }

private:
    // Declared in order of use: the server takes references to the loop, the sockets and the
    // telemetry, and the thread runs the loop. Moving server_ or thread_ up would let them outlive
    // what they use.
    RunLoop loop_;
    os::LinuxLocalSockets sockets_;
    os::FakeProcessInfo processInfo_;
    ManualWorkQueue workQueue_;
    TelemetryRecorder telemetry_{processInfo_, workQueue_, [](auto) { return std::make_shared<RecordingAnalyticsClient>(); }};
    std::mutex mutex_;
    std::vector<TorvaneCommandRequest> handled_;
    TorvaneCommandServer server_;
    std::thread thread_;
};

TEST_F(AppShellTest, WithoutASessionBusASecondStartHandsItsURLsToTheRunningProgramAndEnds) {
    ProgramOnTheSocket running(containerOptions().commandSocketPath.value());
    const std::string scheme = commandURLScheme(currentBundleIdentifier()).value_or("torvane");

    AppShell second(processInfo, options(noBus()));
    EXPECT_EQ(second.launch({.containerOptions = containerOptions(), .urls = {scheme + "://app/focus?name=Safari"}}), 0);
    EXPECT_EQ(second.container(), nullptr) << "never a second copy";
    TorvaneCommandRequest status;
    status.command = TorvaneCommand::status;
    TorvaneCommandRequest focus;
    focus.command = TorvaneCommand::focus;
    focus.focus = TorvaneFocusCommand{TorvaneAppSelector{.name = "Safari"}};
    // The start asks for the status first and only then sends its URL, already turned into a focus
    // command: app/focus?name=Safari becomes a selector with the name Safari.
    EXPECT_EQ(running.handled(), (std::vector<TorvaneCommandRequest>{status, focus}));

    // A start without URLs opens the running program's settings window through the socket, and ends.
    AppShell third(processInfo, options(noBus()));
    EXPECT_EQ(third.launch(launchArguments()), 0);
    EXPECT_EQ(third.container(), nullptr);
    QDBusConnection::disconnectFromBus("no-bus");
}

// Two starts at once: the first holds the display's lock and has bound its socket but does not
// listen yet, so the socket looks like one nobody serves. The second never becomes a second copy
// and leaves that socket alone; once the first is gone, a start is the program again.
TEST_F(AppShellTest, AStartThatFindsTheDisplaysLockHeldNeverBecomesASecondCopy) {
    const std::string socketPath = containerOptions().commandSocketPath.value();
    // Optional, so the test can let go of the lock in the middle by resetting it.
    std::optional<os::InstanceLock> first;
    {
        auto lock = os::InstanceLock::acquire(instanceLockPathBeside(socketPath));
        ASSERT_TRUE(lock);
        first.emplace(std::move(*lock));
    }
    // Bound but never set to listen: the file exists while connecting to it is refused. It stays
    // open until the inode has been compared.
    const int bound = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and one byte is left out of the copy, so the path always ends in a
    // zero.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    struct stat before {};
    ASSERT_EQ(::lstat(socketPath.c_str(), &before), 0);

    {
        AppShell second(processInfo, options(noBus()));
        ::testing::internal::CaptureStderr();
        // The refusal is written to standard error, since a start that ends here has no container
        // and so no log to read.
        const auto status = second.launch(launchArguments());
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(second.container(), nullptr) << "never a second copy";
        EXPECT_EQ(said, "torvane: another Torvane is starting on this display; try again in a moment.\n");
    }
    struct stat after {};
    ASSERT_EQ(::lstat(socketPath.c_str(), &after), 0);
    // Removing the file and binding again would make a new file at the same path, so the inode
    // tells a replaced socket from an untouched one.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the first start's socket was replaced";
    ::close(bound);

    // Closing a Unix socket does not remove its file, so the next start finds the lock free but
    // the old file still at its path, and must become the program all the same.
    first.reset();
    AppShell next(processInfo, options(noBus()));
    ASSERT_EQ(next.launch(launchArguments()), std::nullopt);
    EXPECT_NE(next.container(), nullptr);
    QDBusConnection::disconnectFromBus("no-bus");
}

TEST_F(AppShellTest, AStartWhoseLockIsBlockedSaysWhatBlocksItAndEnds) {
    const std::string socketPath = containerOptions().commandSocketPath.value();
    // A folder cannot be opened and locked as a file, so the lock cannot be taken although no
    // other copy holds it. The message must therefore name the path in the way and not speak of
    // another start.
    fs::create_directory(instanceLockPathBeside(socketPath));
    AppShell shell(processInfo, options(noBus()));
    ::testing::internal::CaptureStderr();
    const auto status = shell.launch(launchArguments());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(shell.container(), nullptr);
    EXPECT_EQ(said, "torvane: Torvane cannot make sure it runs only once on this display: a folder of yours is in the "
                    "way at " + instanceLockPathBeside(socketPath) +
                        ", where its lock belongs. Give the session a runtime folder of its own (XDG_RUNTIME_DIR), or "
                        "remove it.\n");
    EXPECT_FALSE(fs::exists(socketPath)) << "no socket is touched";
    QDBusConnection::disconnectFromBus("no-bus");
}

TEST_F(AppShellTest, BecomingTheActiveApplicationRefreshesTheProgram) {
    AppShell shell(processInfo, options(noBus()));
    ASSERT_EQ(shell.launch(launchArguments()), std::nullopt);
    auto& container = *shell.container();
    // The desktop's answer changes, but the health center still shows the status it read earlier.
    // The next line makes sure of that, or the test would prove nothing about the refresh.
    container.desktop().permissions().setAccessibilityTrusted(false);
    ASSERT_EQ(container.healthCenter().accessibilityStatus(), PermissionStatus::granted);

    // The offscreen platform reports the application active once and never again, so the report
    // a desktop makes when one of the program's windows becomes active is made here.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(container.healthCenter().accessibilityStatus(), PermissionStatus::granted);
    // The result is checked straight after the signal, without turning the event loop, so the
    // refresh has to happen while the signal is delivered. Going inactive, above, must not cause
    // one.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(container.healthCenter().accessibilityStatus(), PermissionStatus::deniedOrNotDetermined);
    QDBusConnection::disconnectFromBus("no-bus");
}

TEST_F(AppShellTest, TheSettingsCommandKeyShowsTheGeneralPage) {
    AppShell shell(processInfo, options(noBus()));
    ASSERT_EQ(shell.launch(launchArguments()), std::nullopt);
    auto& container = *shell.container();
    // Starts on another page, so that arriving at the general page can only be the key's doing.
    container.windowCoordinator().showSettings(SettingsSection::apps);
    QQuickView* window = shell.settingsScene().window();
    ASSERT_NE(window, nullptr);
    // Focus arrives through the event loop, and the key press below is meant for a window that has
    // it.
    ASSERT_TRUE(testing::processEventsUntil([&] { return QGuiApplication::focusWindow() == window; }));
    ASSERT_EQ(container.settingsRouter().selection().value(), SettingsSection::apps);
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(container.settingsRouter().selection().value(), SettingsSection::general);
    QDBusConnection::disconnectFromBus("no-bus");
}

TEST(DesktopIntegrationTest, TheVariantsEntryHandlesItsScheme) {
    EXPECT_EQ(desktopEntryFileName("dev.brandvik.Torvane.debug"), "dev.brandvik.Torvane.debug.desktop");

    // Written out and parsed back, so the test depends on the keys and values and not on the
    // layout of the text.
    const auto keys = os::parseDesktopEntryGroup(
        os::desktopEntryText(urlHandlerDesktopEntry("Torvane Debug", "/opt/torvane/torvane", "torvane-debug")));
    // In a desktop entry %U stands for a list of URLs, so one start can be handed several.
    EXPECT_EQ(keys.at("Exec"), "/opt/torvane/torvane %U");
    EXPECT_EQ(keys.at("MimeType"), "x-scheme-handler/torvane-debug;");
    EXPECT_EQ(keys.at("Name"), "Torvane Debug");
}

}  // namespace
}  // namespace torvane::app_shell_tests
