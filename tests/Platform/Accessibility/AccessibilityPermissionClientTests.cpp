/*
 * Pins the text forms of the permission status and of the focus-observation source, then drives
 * the accessibility client against a simulated desktop. The fixture wires the client to that
 * desktop's permission and workspace services, so a test changes the desktop, calls the client and
 * reads the outcome from the status or from the desktop's journal of events. The journal keeps
 * adding up, so a test that looks at events in a second step clears it first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Accessibility/WindowFocusObservation.hpp"

namespace torvane::accessibility_permission_client_tests {
namespace {

using os::DesktopEventKind;

// The raw value has to survive a round trip through fromRawValue, and an unlisted text gives no
// value rather than a default.
TEST(PermissionStatusTests, RawValuesAndDisplayNames) {
    EXPECT_EQ(rawValue(PermissionStatus::granted), "granted");
    EXPECT_EQ(rawValue(PermissionStatus::deniedOrNotDetermined), "deniedOrNotDetermined");
    EXPECT_EQ(fromRawValue<PermissionStatus>("deniedOrNotDetermined"), PermissionStatus::deniedOrNotDetermined);
    EXPECT_FALSE(fromRawValue<PermissionStatus>("unknown"));
    EXPECT_EQ(displayName(PermissionStatus::granted), "Enabled");
    EXPECT_EQ(displayName(PermissionStatus::deniedOrNotDetermined), "Not Enabled");
}

TEST(WindowFocusObservationSourceTests, AcceptsExactlyTheFourRawValues) {
    // Walking allCases covers a source added later too, while the literals below pin the spelling,
    // which a round trip alone would not notice changing.
    for (const auto source : allCases<WindowFocusObservationSource>()) {
        EXPECT_EQ(fromRawValue<WindowFocusObservationSource>(rawValue(source)), source);
    }
    EXPECT_EQ(rawValue(WindowFocusObservationSource::accessibilityNotification), "accessibility-notification");
    EXPECT_EQ(rawValue(WindowFocusObservationSource::applicationActivation), "application-activation");
    EXPECT_FALSE(fromRawValue<WindowFocusObservationSource>("Reconciliation"));
    EXPECT_FALSE(fromRawValue<WindowFocusObservationSource>(""));
}

class AccessibilityPermissionClientTest : public ::testing::Test {
protected:
    std::vector<std::string> openedURLs() const {
        std::vector<std::string> result;
        for (const auto& event : desktop.journal(DesktopEventKind::urlOpened)) result.push_back(event.detail);
        return result;
    }

    // The order matters: desktop refers into world, and client is built from desktop's services,
    // so each needs the member above it to exist first.
    os::SimulatedWorld world{os::DesktopBuilder().display(Rect(0, 0, 1440, 900))};
    os::SimulatedDesktop& desktop = world.desktop;
    AccessibilityPermissionClient client{
        AccessibilityPermissionDependency::live(desktop.permissions(), desktop.workspace())};
};

TEST_F(AccessibilityPermissionClientTest, TheStatusIsReadAfreshAtEveryCall) {
    CommandRoutingPermissionProviding& router = client;
    EXPECT_EQ(router.currentPermissionStatus(), PermissionStatus::granted);
    // The client already exists here, so a status stored when it was built would still say
    // granted.
    desktop.permissions().setAccessibilityTrusted(false);
    EXPECT_EQ(router.currentPermissionStatus(), PermissionStatus::deniedOrNotDetermined);
    EXPECT_EQ(client.accessibilityPermission().status(), PermissionStatus::deniedOrNotDetermined);

    desktop.permissions().setPromptsGrant(true);
    client.accessibilityPermission().requestPrompt();
    EXPECT_EQ(desktop.journal(DesktopEventKind::permissionPrompted).size(), 1U);
    EXPECT_EQ(router.currentPermissionStatus(), PermissionStatus::granted);
}

TEST_F(AccessibilityPermissionClientTest, OpensTheAccessibilityListElseThePrivacyPane) {
    client.accessibilityPermission().openSystemSettings();
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{
                                "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"}));

    desktop.clearJournal();
    // The refused prefix ends in the question mark, so it matches the address with the query but
    // not the plain pane address, which is the second choice.
    desktop.launches().refuseURL("x-apple.systempreferences:com.apple.preference.security?");
    client.accessibilityPermission().openSystemSettings();
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security"}));

    // When nothing opens, nothing more happens.
    desktop.clearJournal();
    // This shorter prefix matches both choices, so two failures are journalled and no opening.
    desktop.launches().refuseURL("x-apple.systempreferences:");
    client.accessibilityPermission().openSystemSettings();
    EXPECT_TRUE(openedURLs().empty());
    EXPECT_EQ(desktop.journal(DesktopEventKind::openFailed).size(), 2U);
}

TEST_F(AccessibilityPermissionClientTest, TheInertTableIsGrantedAndDoesNothing) {
    AccessibilityPermissionClient inert{AccessibilityPermissionDependency::inert()};
    // The desktop denies trust, so a granted answer can only come from the inert table itself.
    desktop.permissions().setAccessibilityTrusted(false);
    EXPECT_EQ(inert.currentPermissionStatus(), PermissionStatus::granted);
    inert.accessibilityPermission().requestPrompt();
    inert.accessibilityPermission().openSystemSettings();
    EXPECT_TRUE(desktop.journal().empty());
}

}  // namespace
}  // namespace torvane::accessibility_permission_client_tests
