/*
 * Checks the Input Monitoring permission client against a simulated desktop whose permission
 * answers and URL launches the tests control. Calls pass through the live dependency table to that
 * desktop, and its journal shows which prompts appeared and which URLs opened. The inert table is
 * tested apart, with no desktop behind it.
 */
#include "Platform/Hotkeys/InputMonitoringPermissionClient.hpp"

#include <gtest/gtest.h>

#include "OS/Simulated/DesktopBuilder.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

namespace torvane::input_monitoring_permission_client_tests {
namespace {

class InputMonitoringPermissionClientTest : public ::testing::Test {
protected:
    os::SimulatedWorld world{os::DesktopBuilder().display(Rect(0, 0, 1440, 900)).app("Editor", "org.example.editor")};
    // Refers into world, so it must be declared after it, and client after both because it is
    // built from the desktop's parts.
    os::SimulatedDesktop& desktop = world.desktop;
    InputMonitoringPermissionClient client{
        InputMonitoringPermissionDependency::live(desktop.permissions(), desktop.workspace())};
};

TEST_F(InputMonitoringPermissionClientTest, EveryReadAsksTheSystemAgain) {
    // Taken once and reused for all three reads, so a status stored at creation would fail the
    // test.
    const auto& permission = client.inputMonitoringPermission();
    EXPECT_EQ(permission.status(), PermissionStatus::granted);
    desktop.permissions().setInputMonitoringGranted(false);
    EXPECT_EQ(permission.status(), PermissionStatus::deniedOrNotDetermined);
    desktop.permissions().setInputMonitoringGranted(true);
    EXPECT_EQ(permission.status(), PermissionStatus::granted);
}

TEST_F(InputMonitoringPermissionClientTest, ThePromptAnswersWhatTheSystemAnswersAndTheChoiceShowsLater) {
    const auto& permission = client.inputMonitoringPermission();
    // With the permission already granted the request answers true and shows no prompt.
    EXPECT_TRUE(permission.requestPrompt());
    EXPECT_TRUE(desktop.journal(os::DesktopEventKind::permissionPrompted).empty());

    desktop.permissions().setInputMonitoringGranted(false);
    desktop.permissions().setPromptsGrant(true);
    // The system answers before the user has chosen; the choice shows at the next read.
    EXPECT_FALSE(permission.requestPrompt());
    EXPECT_EQ(desktop.journal(os::DesktopEventKind::permissionPrompted).size(), 1U);
    EXPECT_EQ(permission.status(), PermissionStatus::granted);
}

TEST_F(InputMonitoringPermissionClientTest, SettingsOpenAtTheListOrElseAtThePane) {
    const auto urls = InputMonitoringPermissionDependency::systemSettingsURLs();
    client.inputMonitoringPermission().openSystemSettings();
    EXPECT_EQ(desktop.journal(os::DesktopEventKind::urlOpened),
              (std::vector<os::DesktopEvent>{{os::DesktopEventKind::urlOpened, 0, std::nullopt, urls[0]}}));

    desktop.clearJournal();
    // Refusing the first URL forces the fallback. The journal was cleared before, and it then
    // holds only the second URL, so the refused attempt leaves no entry.
    desktop.launches().refuseURL(urls[0]);
    client.inputMonitoringPermission().openSystemSettings();
    EXPECT_EQ(desktop.journal(os::DesktopEventKind::urlOpened),
              (std::vector<os::DesktopEvent>{{os::DesktopEventKind::urlOpened, 0, std::nullopt, urls[1]}}));
}

TEST(InputMonitoringPermissionDependencyTest, TheInertTableIsAlwaysGranted) {
    const auto inert = InputMonitoringPermissionDependency::inert();
    EXPECT_EQ(inert.status(), PermissionStatus::granted);
    EXPECT_TRUE(inert.requestPrompt());
    // There is no result to check; the call just has to return.
    inert.openSystemSettings();
}

}  // namespace
}  // namespace torvane::input_monitoring_permission_client_tests
