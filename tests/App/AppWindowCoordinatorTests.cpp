/*
 * Drives the opening, focusing and closing of the settings window on a simulated desktop and
 * checks what is left behind: requests kept by the fake window list, the frontmost process, and
 * the journal of policy changes and reopenings. showSettings does part of its work at once and
 * queues the rest, so a test first checks the immediate effects, then calls world.runUntilIdle()
 * for queued turns and world.advance() for the delayed attempt. The last test leaves the desktop
 * out and checks the policy rule by itself.
 */
#include "App/AppWindowCoordinator.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "OS/FakeProcessInfo.hpp"
#include "OS/Simulated/DesktopBuilder.hpp"
#include "OS/Simulated/SimulatedCurrentApplication.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

namespace torvane::app_window_coordinator_tests {
namespace {

using std::chrono::milliseconds;

constexpr os::ProcessID torvanePid = 180;
const std::string settingsWindow(AppWindowCoordinator::settingsWindowIdentifier);

// The program's own windows as plain sets: which exist, and each request to bring one forward.
class RecordingAppWindows final : public os::AppWindows {
public:
    bool containsWindow(std::string_view identifier) const override { return windows.contains(std::string(identifier)); }
    bool hasVisibleWindows() const override { return !windows.empty(); }
    bool bringToFront(std::string_view identifier) override {
        // A refused request leaves no record, so broughtToFront counts only attempts that found
        // their window.
        if (!containsWindow(identifier)) return false;
        broughtToFront.emplace_back(identifier);
        return true;
    }

    std::set<std::string> windows;
    std::vector<std::string> broughtToFront;
};

class AppWindowCoordinatorTest : public ::testing::Test {
protected:
    AppWindowCoordinatorTest() {
        // Inserting the identifier is what lets later focus attempts find the window; without it
        // bringToFront would return false. The callback keeps this, which holds because the
        // coordinator is the last member and so is destroyed first.
        coordinator->setOpenSettingsWindow([this] {
            ++openCount;
            windows.windows.insert(settingsWindow);
        });
    }

    std::vector<std::string> policyChanges() const {
        std::vector<std::string> changes;
        for (const auto& event : desktop.journal(os::DesktopEventKind::activationPolicyChanged)) changes.push_back(event.detail);
        return changes;
    }

    // Editor starts in front and Torvane starts as an accessory, so a switch of either shows as a
    // real change. The location is the text expected later in the applicationOpened event.
    os::SimulatedWorld world{os::DesktopBuilder()
                                 .display(Rect(0, 0, 1440, 900))
                                 .app("Editor", "org.example.editor", 501)
                                 .window("Alpha", Rect(100, 100, 800, 600))
                                 .app("Torvane", "dev.brandvik.Torvane.debug", torvanePid)
                                 .withApp([](os::AppDescription& app) {
                                     app.policy = os::ActivationPolicy::accessory;
                                     app.location = "/Applications/Torvane.app";
                                 })
                                 .frontmost("Editor")
                                 .with([](os::DesktopDescription& description) { description.ownApplication = "Torvane"; })};
    os::SimulatedDesktop& desktop = world.desktop;
    os::FakeProcessInfo processInfo;
    os::SimulatedCurrentApplication application{desktop};
    AppActivationPolicy activationPolicy{application, processInfo};
    SettingsRouter router;
    RecordingAppWindows windows;
    int openCount = 0;
    // Declared last because its services refer to the members above. The pointer lets a test
    // destroy it early while the world, with work still queued, lives on.
    std::unique_ptr<AppWindowCoordinator> coordinator = std::make_unique<AppWindowCoordinator>(AppWindowCoordinator::Services{
        .settingsRouter = router,
        .activationPolicy = activationPolicy,
        .windows = windows,
        .currentApplication = application,
        .workspace = desktop.workspace(),
        .executor = world.executor,
        .clock = world.clock,
        .processInfo = processInfo,
    });
};

TEST_F(AppWindowCoordinatorTest, AnOpenWindowIsBroughtForwardAtThePageWithoutASecondOne) {
    windows.windows.insert(settingsWindow);
    coordinator->showSettings(SettingsSection::general);

    EXPECT_EQ(router.selection().value(), SettingsSection::general);
    EXPECT_EQ(openCount, 0);
    EXPECT_EQ(windows.broughtToFront, std::vector<std::string>{settingsWindow});
    EXPECT_EQ(desktop.frontmostApp(), torvanePid);
    EXPECT_EQ(policyChanges(), std::vector<std::string>{"regular"});
    // Letting queued turns and another 500 ms pass shows that this path makes no second request in
    // that time.
    world.runUntilIdle();
    world.advance(milliseconds(500));
    EXPECT_EQ(windows.broughtToFront.size(), 1U);
}

TEST_F(AppWindowCoordinatorTest, AskingTwiceForThePageSelectsItOnce) {
    std::vector<SettingsSection> selections;
    auto subscription = router.selection().subscribe([&](SettingsSection section) { selections.push_back(section); });
    coordinator->showSettings(SettingsSection::apps);
    // The first call opened the window, so this one finds it existing: the selection is unchanged
    // and not reported again, and openCount stays at 1.
    coordinator->showSettings(SettingsSection::apps);
    EXPECT_EQ(selections, std::vector<SettingsSection>{SettingsSection::apps});
    EXPECT_EQ(openCount, 1);
}

// The request count goes 0, 2, 4: nothing during the call itself, two attempts in the queued
// turns, and two more once lateFocusDelay has passed and the program has been reopened.
TEST_F(AppWindowCoordinatorTest, OpeningTheWindowFocusesItOnTheNextTurnsAndAgainAfterTheReopen) {
    coordinator->showSettings(SettingsSection::welcome);
    EXPECT_EQ(openCount, 1);
    EXPECT_TRUE(windows.broughtToFront.empty());
    EXPECT_EQ(desktop.frontmostApp(), torvanePid);

    world.runUntilIdle();
    EXPECT_EQ(windows.broughtToFront.size(), 2U);
    // One millisecond short of the delay nothing more may happen; the next single millisecond
    // reaches it exactly.
    world.advance(AppWindowCoordinator::lateFocusDelay - milliseconds(1));
    EXPECT_EQ(windows.broughtToFront.size(), 2U);
    EXPECT_TRUE(desktop.journal(os::DesktopEventKind::applicationOpened).empty());

    world.advance(milliseconds(1));
    world.runUntilIdle();
    EXPECT_EQ(windows.broughtToFront.size(), 4U);
    EXPECT_EQ(desktop.journal(os::DesktopEventKind::applicationOpened),
              (std::vector<os::DesktopEvent>{
                  {os::DesktopEventKind::applicationOpened, torvanePid, std::nullopt, "/Applications/Torvane.app"}}));
    EXPECT_TRUE(activationPolicy.isSettingsWindowVisible());
}

TEST_F(AppWindowCoordinatorTest, WithoutAnOpenActionTheFirstAttemptFindsNoWindowAndClearsTheFlag) {
    // With an empty action no window ever enters the set. The flag and the regular policy are set
    // on the request, before a window is found, and the first queued attempt takes both back,
    // hence regular followed by accessory.
    coordinator->setOpenSettingsWindow({});
    coordinator->showSettings(SettingsSection::general);
    EXPECT_TRUE(activationPolicy.isSettingsWindowVisible());
    EXPECT_EQ(desktop.frontmostApp(), torvanePid);

    world.runUntilIdle();
    EXPECT_FALSE(activationPolicy.isSettingsWindowVisible());
    EXPECT_EQ(policyChanges(), (std::vector<std::string>{"regular", "accessory"}));
    world.advance(AppWindowCoordinator::lateFocusDelay);
    world.runUntilIdle();
    EXPECT_TRUE(windows.broughtToFront.empty());
}

TEST_F(AppWindowCoordinatorTest, ClosingTheWindowReturnsToTheTrayUnlessTheDockIconIsAskedFor) {
    // Both passes share one fixture, and closing does not take the window out of the fake set, so
    // the first pass opens it and the second finds it existing.
    for (const bool dockIcon : {false, true}) {
        SCOPED_TRACE(dockIcon);
        activationPolicy.setDockIconRequested(dockIcon);
        coordinator->showSettings(SettingsSection::general);
        coordinator->settingsWindowDidAppear();
        EXPECT_EQ(application.activationPolicy(), os::ActivationPolicy::regular);
        coordinator->settingsWindowWillClose();
        EXPECT_EQ(application.activationPolicy(), dockIcon ? os::ActivationPolicy::regular : os::ActivationPolicy::accessory);
    }
}

TEST_F(AppWindowCoordinatorTest, PreviewsNeverReopenTheProgram) {
    // The variable is set after the policy and the coordinator were built, so the result depends
    // on it being read at the time of use.
    processInfo.setEnvironmentValue("XCODE_RUNNING_FOR_PREVIEWS", "1");
    coordinator->showSettings(SettingsSection::general);
    world.runUntilIdle();
    world.advance(AppWindowCoordinator::lateFocusDelay);
    world.runUntilIdle();
    EXPECT_TRUE(desktop.journal(os::DesktopEventKind::applicationOpened).empty());
    // In previews the program is always a regular app.
    EXPECT_EQ(application.activationPolicy(), os::ActivationPolicy::regular);
}

TEST_F(AppWindowCoordinatorTest, AttemptsStillPendingWhenTheCoordinatorGoesDoNothing) {
    coordinator->showSettings(SettingsSection::general);
    // The executor and the clock belong to the world and outlive the coordinator, so running them
    // on must not reach the destroyed object.
    coordinator.reset();
    world.runUntilIdle();
    world.advance(AppWindowCoordinator::lateFocusDelay);
    world.runUntilIdle();
    EXPECT_TRUE(windows.broughtToFront.empty());
    EXPECT_TRUE(desktop.journal(os::DesktopEventKind::applicationOpened).empty());
}

// Of the eight combinations only false, false, false gives accessory; a single true is enough for
// regular.
TEST(AppActivationPolicyTest, RegularWhilePreviewingOrWhileTheDockIconOrTheSettingsWindowIsAskedFor) {
    for (const bool previews : {false, true}) {
        for (const bool dockIcon : {false, true}) {
            for (const bool settingsVisible : {false, true}) {
                SCOPED_TRACE(::testing::Message() << previews << dockIcon << settingsVisible);
                EXPECT_EQ(activationPolicy(previews, dockIcon, settingsVisible),
                          previews || dockIcon || settingsVisible ? os::ActivationPolicy::regular
                                                                  : os::ActivationPolicy::accessory);
            }
        }
    }
}

}  // namespace
}  // namespace torvane::app_window_coordinator_tests
