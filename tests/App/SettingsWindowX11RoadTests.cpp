// The welcome's first-shortcut practice in the program on a real X server: the shell over the
// X11 desktop of the test's own server (Xvfb with openbox), the practice's shortcut recorded for an
// X client of the test's own, the user's key presses through XTest, and the window manager's word
// that the chosen client's window came forward.

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QTest>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App/AppShell.hpp"
#include "App/SettingsScene.hpp"
#include "AppContainerX11Test.hpp"
#include "Features/Onboarding/Views/WelcomeOnboardingModel.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "ProgramDriving.hpp"

namespace torvane::settings_window_x11_road_tests {
namespace {

namespace fs = std::filesystem;
using testing::processEventsUntil;

// The server's key codes of the keys the user presses (the X server's default keymap).
constexpr xcb_keycode_t capsLockKey = 66;
constexpr xcb_keycode_t controlKey = 37;
constexpr xcb_keycode_t altKey = 64;
constexpr xcb_keycode_t superKey = 133;
constexpr xcb_keycode_t kKey = 45;

class SettingsWindowX11RoadTest : public testing::AppContainerX11Test {
protected:
    void SetUp() override {
        AppContainerX11Test::SetUp();
        if (IsSkipped()) return;
        for (const char* name : {"XCODE_RUNNING_FOR_PREVIEWS", "XCODE_RUNNING_FOR_PLAYGROUNDS"}) environment_.set(name, std::nullopt);
        user_ = xcb_connect(server_->displayName().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(user_), 0);
    }
    void TearDown() override {
        // What the program launched for the test ends with it.
        for (const auto pid : launched_) ::kill(pid, SIGTERM);
        if (user_ != nullptr) {
            // No key stays down for the next test on the shared server.
            for (const auto key : {kKey, capsLockKey, superKey, altKey, controlKey}) userKey(key, false);
            xcb_disconnect(user_);
        }
        testing::quitShell(shell_);
    }

    // The program on the X11 desktop, its settings window open at the welcome.
    AppContainer& launch() {
        auto containerOptions = options();
        containerOptions.desktopBackend = DesktopBackendRequest::x11WhenAvailable;
        shell_ = testing::launchShellWithoutBus(processInfo_, containerOptions);
        return *shell_->container();
    }

    // The user's key, through XTest as a keyboard would send it.
    void userKey(xcb_keycode_t keycode, bool isDown) {
        xcb_test_fake_input(user_, isDown ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_flush(user_);
        // Each key reaches the server before the next.
        free(xcb_get_input_focus_reply(user_, xcb_get_input_focus(user_), nullptr));
    }

    // A desktop entry the program can launch: the test client opening one window of `windowClass`.
    void writeDesktopEntry(const std::string& identifier, const std::string& name, const std::string& windowClass,
                           const std::string& title) {
        fs::create_directories(root_ / "data" / "applications");
        std::ofstream(root_ / "data" / "applications" / (identifier + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << testing::X11TestServer::clientProgram().string()
            << " --open " << windowClass << ":0:300:200:640:480:" << title << "\nStartupWMClass=" << windowClass << "\n";
    }
    // The practice on the first-shortcut page: `appID` chosen, K recorded for it.
    WelcomeShortcutPracticePageModel* practiseShortcutK(WelcomeOnboardingModel& welcome, AppContainer& container,
                                                        const QString& appID) {
        welcome.setShown(true);
        welcome.primary();
        if (!processEventsUntil([&] { return welcome.bottomBar()->isPrimaryEnabled(); })) {
            ADD_FAILURE() << "the built-in Hyper key is not ready: " << rawValue(container.hyperKey().controller().status());
            return nullptr;
        }
        welcome.primary();
        auto* practice = welcome.shortcutPractice();
        const bool offered = practice && processEventsUntil([&] {
            return std::ranges::any_of(practice->picker()->apps(),
                                       [&](const QVariant& app) { return app.toMap().value("id").toString() == appID; });
        });
        if (!offered) {
            ADD_FAILURE() << appID.toStdString() << " is not offered";
            return nullptr;
        }
        practice->chooseApp(appID);
        practice->recordShortcut(static_cast<int>(os::vk::k), QStringLiteral("k"), 0);
        EXPECT_EQ(practice->step(), "pressShortcut") << practice->recorder()->recordKeyNotice().toStdString();
        return practice;
    }
    void pressCapsLockK() {
        userKey(capsLockKey, true);
        userKey(kKey, true);
        userKey(kKey, false);
        userKey(capsLockKey, false);
    }

    os::FakeProcessInfo processInfo_;
    std::unique_ptr<AppShell> shell_;
    xcb_connection_t* user_ = nullptr;
    std::vector<pid_t> launched_;
};

// A fresh start with three X clients running: the intro's row shows them, read through the
// program's one catalog of running apps (which switching refreshes too).
TEST_F(SettingsWindowX11RoadTest, TheIntroShowsTheClientsRunningOnAFreshStart) {
    for (const char* line : {"open Writer 0 100 100 640 480 Draft", "open Reader 0 200 150 640 480 Notes",
                             "open Painter 0 300 200 640 480 Canvas"}) {
        ASSERT_FALSE(openWindow(line).empty());
    }
    auto& container = launch();
    EXPECT_EQ(&container.applications().catalog(), &container.coordinator().applicationCatalog());
    auto* welcome = shell_->settingsScene().welcomeModel();
    ASSERT_NE(welcome, nullptr);
    welcome->setShown(true);
    ASSERT_EQ(welcome->page(), "intro");
    const auto names = [&] {
        std::vector<std::string> shown;
        for (const auto& example : welcome->intro()->examples()) shown.push_back(example.toMap().value("name").toString().toStdString());
        std::ranges::sort(shown);
        return shown;
    };
    EXPECT_TRUE(processEventsUntil([&] { return names().size() == 3; })) << names().size() << " apps in the row";
    EXPECT_EQ(names(), (std::vector<std::string>{"Painter", "Reader", "Writer"}));
    EXPECT_NE(welcome->intro()->activeKey(), "") << "a letter of one of them is featured";
}

// The practice with an app that does not run yet: its shortcut launches it, and when the welcome
// comes back with "It worked" the keyboard is on Continue: Return goes on to the windows page.
TEST_F(SettingsWindowX11RoadTest, AfterThePracticeLaunchedItsAppTheKeyboardIsOnContinue) {
    writeDesktopEntry("org.example.Painter", "Painter", "Painter", "Canvas");
    ASSERT_FALSE(openWindow("open Reader 0 200 150 640 480 Notes").empty());
    auto& container = launch();
    auto* welcome = shell_->settingsScene().welcomeModel();
    ASSERT_NE(welcome, nullptr);
    auto* practice = practiseShortcutK(*welcome, container, QStringLiteral("bundle:org.example.Painter"));
    ASSERT_NE(practice, nullptr);

    pressCapsLockK();
    ASSERT_TRUE(processEventsUntil([&] { return practice->step() == "complete"; }))
        << "the card reads: " << practice->cardText().toStdString();
    std::string running;
    EXPECT_TRUE(processEventsUntil([&] {
        running.clear();
        for (const auto& app : container.desktopBackend().workspace().runningApplications()) {
            running += app.localizedName.value_or("?") + " (" + app.bundleIdentifier.value_or("-") + ") ";
            if (app.bundleIdentifier == std::optional<std::string>("org.example.Painter")) {
                launched_ = {app.processIdentifier};
                return true;
            }
        }
        return false;
    })) << "the shortcut launched Painter; running: " << running;
    auto* window = shell_->settingsScene().window();
    ASSERT_NE(window, nullptr);
    // The settings window comes back to the front a moment after the switch.
    ASSERT_TRUE(processEventsUntil([&] {
        return window->activeFocusItem() && window->activeFocusItem()->objectName() == "welcomePrimaryButton";
    })) << "the keyboard is on "
        << (window->activeFocusItem() ? window->activeFocusItem()->objectName().toStdString() : std::string("nothing"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(processEventsUntil([&] { return welcome->page() == "windows"; })) << welcome->page().toStdString();
}

TEST_F(SettingsWindowX11RoadTest, ThePracticeShortcutPressedThroughXTestBringsTheChosenClientForward) {
    fs::create_directories(root_ / "data" / "applications");
    std::ofstream(root_ / "data" / "applications" / "org.example.Writer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Writer\nExec=" << testing::X11TestServer::clientProgram().string()
        << "\nStartupWMClass=Writer\n";
    // Writer behind Reader on the first desktop.
    const auto writer = openWindow("open Writer 0 100 100 640 480 Draft");
    const auto reader = openWindow("open Reader 0 200 150 640 480 Notes");
    ASSERT_FALSE(writer.empty());
    ASSERT_FALSE(reader.empty());
    ASSERT_TRUE(processEventsUntil([&] { return windowManagerState() == "desktop 0 active " + reader; }))
        << windowManagerState();

    auto& container = launch();
    auto* welcome = shell_->settingsScene().welcomeModel();
    ASSERT_NE(welcome, nullptr);
    welcome->setShown(true);
    welcome->primary();
    ASSERT_TRUE(processEventsUntil([&] { return welcome->bottomBar()->isPrimaryEnabled(); }))
        << "the built-in Hyper key is ready on the X server: " << rawValue(container.hyperKey().controller().status());
    welcome->primary();
    ASSERT_EQ(welcome->page(), "firstShortcut");
    auto* practice = welcome->shortcutPractice();
    ASSERT_NE(practice, nullptr);
    ASSERT_TRUE(processEventsUntil([&] {
        return std::ranges::any_of(practice->picker()->apps(), [](const QVariant& app) {
            return app.toMap().value("id").toString() == QStringLiteral("bundle:org.example.Writer");
        });
    })) << "Writer's desktop entry is offered";

    practice->chooseApp(QStringLiteral("bundle:org.example.Writer"));
    ASSERT_EQ(practice->step(), "recordKey");
    practice->recordShortcut(static_cast<int>(os::vk::k), QStringLiteral("k"), 0);
    ASSERT_EQ(practice->step(), "pressShortcut") << practice->recorder()->recordKeyNotice().toStdString();
    EXPECT_EQ(practice->cardText(), "Press Caps Lock + K to bring Writer forward.");

    userKey(capsLockKey, true);
    userKey(kKey, true);
    userKey(kKey, false);
    userKey(capsLockKey, false);
    ASSERT_TRUE(processEventsUntil([&] { return practice->step() == "complete"; }))
        << "the engine's firing completes the practice; the card reads: " << practice->cardText().toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return windowManagerState() == "desktop 0 active " + writer; }))
        << "the window manager shows \"" << windowManagerState() << "\", not Writer's window " << writer;
    ASSERT_TRUE(welcome->journey().shortcutSummary.has_value());
    EXPECT_EQ(welcome->journey().shortcutSummary->appID, "bundle:org.example.Writer");
    EXPECT_EQ(welcome->journey().shortcutSummary->shortcutText, "Caps Lock + K");
    EXPECT_TRUE(welcome->bottomBar()->isPrimaryEnabled());
}

}  // namespace
}  // namespace torvane::settings_window_x11_road_tests
