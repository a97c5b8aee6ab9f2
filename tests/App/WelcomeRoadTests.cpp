// The welcome in the program as it is wired: the shell starts the program on the default simulated
// desktop with a manual clock, the settings window shows the welcome, and the window practice
// places the settings window itself with the real Quick Layout, keys pressed on the simulated
// keyboard. Every way out ends at its settings page, and the next start opens no window.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QQuickView>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "App/AppShell.hpp"
#include "App/AppWindowCoordinator.hpp"
#include "App/SettingsScene.hpp"
#include "AppContainerTestSupport.hpp"
#include "Features/Onboarding/Views/WelcomeOnboardingModel.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/Qt/QtAppWindows.hpp"
#include "ProgramDriving.hpp"

namespace torvane::welcome_road_tests {
namespace {

namespace vk = os::vk;
using namespace std::chrono_literals;

class WelcomeRoadTest : public AppContainerTest {
protected:
    void SetUp() override {
        AppContainerTest::SetUp();
        for (const char* name : {"XCODE_RUNNING_FOR_PREVIEWS", "XCODE_RUNNING_FOR_PLAYGROUNDS"}) environment_.set(name, std::nullopt);
    }
    void TearDown() override { quit(); }

    // Starts the program (no session bus, no desktop entry) as a user's login would.
    AppContainer& launch() {
        shell_ = std::make_unique<AppShell>(processInfo_, AppShellOptions{
            .bus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "no-bus"),
            .installsDesktopEntry = false,
            .handlesTerminationSignals = false,
        });
        auto containerOptions = options();
        containerOptions.clock = &clock_;
        EXPECT_EQ(shell_->launch(LaunchArguments{.containerOptions = containerOptions}), std::nullopt);
        runFor(200ms);
        return *shell_->container();
    }
    void quit() {
        if (shell_) shell_->requestQuit();
        shell_.reset();
        QDBusConnection::disconnectFromBus("no-bus");
    }
    AppContainer& container() { return *shell_->container(); }
    WelcomeOnboardingModel& welcome() {
        auto* model = shell_->settingsScene().welcomeModel();
        EXPECT_NE(model, nullptr);
        return *model;
    }
    QQuickView* window() { return shell_->settingsScene().window(); }

    // The clock moves on in steps of 10 ms while the event loop turns.
    void runFor(Duration total) {
        for (Duration passed{}; passed < total; passed += 10ms) {
            clock_.advance(10ms);
            QCoreApplication::processEvents();
        }
    }
    bool runUntil(const std::function<bool()>& done) { return testing::processEventsWhileClockRuns(clock_, done); }

    // On from the intro to the windows page, past the first-shortcut practice by skipping it.
    void walkToTheWindowsPage() {
        welcome().primary();
        ASSERT_EQ(welcome().page(), QStringLiteral("hyperSetup"));
        ASSERT_TRUE(welcome().bottomBar()->isPrimaryEnabled()) << "the built-in Hyper key is active on the default desktop";
        welcome().primary();
        ASSERT_EQ(welcome().page(), QStringLiteral("firstShortcut"));
        welcome().secondary();
        ASSERT_EQ(welcome().page(), QStringLiteral("windows"));
        runFor(100ms);
    }

    // The settings window's record on the simulated desktop, found by the welcome's title.
    std::optional<os::WindowID> settingsRecord() {
        record_ = container().desktop().windowTitled("Welcome to Torvane");
        return record_;
    }
    Rect recordFrame() { return container().desktop().windowFrame(*record_); }

    // One Quick Layout gesture as a user makes it: hold Caps Lock (the built-in Hyper key) until
    // the board shows, press `key`, let go of it and of Hyper.
    void quickLayout(os::KeyCode key) {
        auto& keyboard = container().desktop().keyboard();
        keyboard.pressKey(vk::capsLock);
        runFor(600ms);
        keyboard.pressKey(key);
        runFor(50ms);
        keyboard.releaseKey(key);
        runFor(50ms);
        keyboard.releaseKey(vk::capsLock);
        runFor(300ms);
    }

    os::FakeProcessInfo processInfo_;
    ManualExecutor unusedExecutor_;
    ManualClock clock_{unusedExecutor_};
    std::unique_ptr<AppShell> shell_;
    std::optional<os::WindowID> record_;
};

// A fresh start shows the welcome. On the windows page the practice runs on the settings window
// itself: Quick Layout sends it to the left half and the practice puts it back, then maximizes and
// restores it. The ready page leads to the Apps page of the normal settings window, Quick Layout
// leaves the program's own window alone again, and the next start opens no window.
TEST_F(WelcomeRoadTest, TheWindowPracticePlacesTheSettingsWindowAndTheReadyPageEndsTheWelcome) {
    launch();
    ASSERT_NE(window(), nullptr) << "a fresh start opens the settings window";
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->title(), QStringLiteral("Welcome to Torvane"));
    EXPECT_EQ(container().settingsRouter().selection().value(), SettingsSection::welcome);
    EXPECT_EQ(welcome().page(), QStringLiteral("intro"));

    walkToTheWindowsPage();
    ASSERT_NE(welcome().windowPractice(), nullptr) << "Accessibility is granted on the default desktop";
    auto* practice = welcome().windowPractice();
    ASSERT_TRUE(settingsRecord()) << "the settings window stands on the desktop";
    ASSERT_EQ(container().desktop().frontmostApp(), container().currentApplication().processIdentifier());
    const Rect original = recordFrame();

    quickLayout(vk::leftArrow);
    EXPECT_TRUE(runUntil([&] { return practice->practice().isWaitingForWindowReset; })) << practice->step().toStdString();
    EXPECT_LT(recordFrame().width(), 1512 / 2.0) << "the window went to the left half of the laptop's display";
    EXPECT_LT(recordFrame().minX(), 20);
    EXPECT_TRUE(runUntil([&] { return practice->step() == QStringLiteral("maximize"); }));
    EXPECT_EQ(recordFrame(), original) << "the practice put the window back";
    EXPECT_EQ(practice->cardInstruction(), QStringLiteral("Press Shift, then release Hyper or Shift to maximize this window."));

    quickLayout(vk::shift);
    ASSERT_TRUE(runUntil([&] { return practice->step() == QStringLiteral("restore"); }));
    EXPECT_GT(recordFrame().width(), original.width()) << "maximized";
    quickLayout(vk::shift);
    ASSERT_TRUE(runUntil([&] { return practice->step() == QStringLiteral("complete"); }));
    EXPECT_EQ(recordFrame().size, original.size) << "restored";
    EXPECT_EQ(window()->position(), QPoint(static_cast<int>(recordFrame().minX()), static_cast<int>(recordFrame().minY())))
        << "the window on screen follows its record";
    EXPECT_TRUE(welcome().journey().completedWindowPractice);
    EXPECT_TRUE(container().coordinator().collaborators().commands.targetsOwnFrontWindow());

    welcome().primary();
    ASSERT_EQ(welcome().page(), QStringLiteral("ready"));
    EXPECT_EQ(welcome().windowPractice(), nullptr);
    EXPECT_FALSE(container().coordinator().collaborators().commands.targetsOwnFrontWindow()) << "Quick Layout leaves the program's window alone again";
    EXPECT_EQ(welcome().ready()->cards().at(1).toMap().value("detail"), QStringLiteral("Quick Layout is ready."));
    welcome().primary();
    runFor(100ms);
    EXPECT_TRUE(container().settings().settings().hasCompletedOnboarding);
    EXPECT_EQ(container().settingsRouter().selection().value(), SettingsSection::apps);
    EXPECT_EQ(window()->title(), QStringLiteral("Settings"));

    quit();
    launch();
    runFor(300ms);
    EXPECT_FALSE(os::QtAppWindows::window(AppWindowCoordinator::settingsWindowIdentifier) != nullptr &&
                 os::QtAppWindows::window(AppWindowCoordinator::settingsWindowIdentifier)->isVisible())
        << "the next start opens no window";
}

// "Finish later" on the windows page, with the practice half done, ends the practice (Quick
// Layout closed, the window back where it was) and opens the General page; skipping the window
// practice leads to the ready page, whose "Start switching" opens the Apps page.
TEST_F(WelcomeRoadTest, FinishLaterAndSkippingTheWindowPracticeEndWhereTheyShould) {
    struct Case {
        bool finishesLater;
        SettingsSection section;
    };
    for (const auto& entry : {Case{true, SettingsSection::general}, Case{false, SettingsSection::apps}}) {
        SCOPED_TRACE(entry.finishesLater ? "Finish later" : "Skip window practice");
        launch();
        walkToTheWindowsPage();
        auto* practice = welcome().windowPractice();
        ASSERT_NE(practice, nullptr);
        ASSERT_TRUE(settingsRecord());
        const Rect original = recordFrame();
        if (entry.finishesLater) {
            auto& keyboard = container().desktop().keyboard();
            keyboard.pressKey(vk::capsLock);
            runFor(600ms);
            ASSERT_EQ(practice->currentInputIndex(), 1) << "the board shows";
            welcome().finishLater();
            keyboard.releaseKey(vk::capsLock);
            runFor(300ms);
            EXPECT_EQ(recordFrame(), original) << "nothing was placed";
        } else {
            ASSERT_EQ(welcome().bottomBar()->secondaryTitle(), QStringLiteral("Skip window practice"));
            welcome().secondary();
            ASSERT_EQ(welcome().page(), QStringLiteral("ready"));
            EXPECT_TRUE(welcome().journey().skippedWindowFeatures);
            EXPECT_EQ(welcome().ready()->cards().at(1).toMap().value("detail"), QStringLiteral("Accessibility is on."));
            welcome().primary();
        }
        runFor(100ms);
        EXPECT_EQ(welcome().windowPractice(), nullptr);
        EXPECT_FALSE(container().coordinator().collaborators().commands.targetsOwnFrontWindow());
        EXPECT_TRUE(container().settings().settings().hasCompletedOnboarding);
        EXPECT_EQ(container().settingsRouter().selection().value(), entry.section);
        EXPECT_EQ(window()->title(), QStringLiteral("Settings"));
        quit();
        std::filesystem::remove_all(configFolder());
    }
}

// The desktop's accessibility settings reach the welcome when its window opens: high contrast
// (there is no separate switch for transparency on the desktops here) makes its surfaces opaque.
TEST_F(WelcomeRoadTest, TheDesktopsHighContrastMakesTheWelcomesSurfacesOpaque) {
    const auto tools = root_ / "bin";
    std::filesystem::create_directories(tools);
    std::ofstream(tools / "gsettings") << "#!/bin/sh\n"
                                          "case \"$2 $3\" in\n"
                                          "  'org.gnome.desktop.a11y.interface high-contrast') echo true ;;\n"
                                          "  'org.gnome.desktop.interface enable-animations') echo true ;;\n"
                                          "  *) exit 1 ;;\n"
                                          "esac\n";
    std::filesystem::permissions(tools / "gsettings", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    environment_.set("PATH", tools.string() + ":" + (path ? path : "/usr/bin:/bin"));
    launch();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(runUntil([&] { return welcome().appearance()->reducesTransparency(); }));
    EXPECT_EQ(welcome().appearance()->surfaceTintOpacity(true), 0);
    EXPECT_FALSE(welcome().appearance()->reducesMotion()) << "animations stay on";
}

}  // namespace
}  // namespace torvane::welcome_road_tests
