#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwitchingFlowTestSupport.hpp"

namespace torvane::app_switcher_alone_tests {
namespace {

using Kind = AppSwitchResult::Kind;
using Strings = std::vector<std::string>;

class AppSwitcherAloneTest : public testing::SwitchingFlowTest {
protected:
    AppSwitchResult switchTo(const AppBinding& binding, AppSwitchSource source = AppSwitchSource::directBinding) {
        AppSwitchRequest request = directRequest(binding);
        request.source = source;
        return run(parts.switcher.switchToApp(std::move(request)));
    }

    const AppBinding mail = binding(1, "Mail", "org.example.mail");
    const AppBinding calendar = binding(2, "Calendar", "org.example.calendar");
};

TEST_F(AppSwitcherAloneTest, ARunningAppsWindowIsFocusedAndEveryNonGroupSwitchEndsAGroupsSelection) {
    desktop.screens().movePointer(testing::pointerOnSecondDisplay);
    const auto result = switchTo(mail);
    EXPECT_EQ(result.kind(), Kind::focused);
    EXPECT_EQ(focusedTitle("Mail"), "Drafts");
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_EQ(parts.feed.lastActionSummary(), "Focused Drafts");
    EXPECT_EQ(switchingResults(), Strings{"focusedDirectShortcut"});
    EXPECT_EQ(parts.endedGroupSelections, 1);
    EXPECT_EQ(parts.explicitFocus.value(), 2u);

    // A group's own switch keeps its selection.
    EXPECT_EQ(switchTo(mail, AppSwitchSource::shortcutGroup).kind(), Kind::focused);
    EXPECT_EQ(parts.endedGroupSelections, 1);
    EXPECT_EQ(switchingResults(), (Strings{"focusedDirectShortcut", "alreadyFocused"}));
}

TEST_F(AppSwitcherAloneTest, AnAppThatDoesNotRunIsLaunched) {
    const auto result = switchTo(calendar);
    EXPECT_EQ(result.kind(), Kind::launched);
    EXPECT_TRUE(desktop.pidOfApp("Calendar"));
    EXPECT_EQ(switchingResults(), Strings{"launched"});
}

TEST_F(AppSwitcherAloneTest, WithoutAccessibilityTheAppIsOnlyActivated) {
    desktop.permissions().setAccessibilityTrusted(false);
    settle();
    EXPECT_EQ(switchTo(mail).kind(), Kind::activatedWithoutAccessibility);
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_EQ(parts.feed.lastActionSummary(), "Activated Mail; window switching needs Accessibility permission");
    run(parts.switcher.cycleFocusedAppWindows());
    EXPECT_EQ(parts.feed.lastActionSummary(), "Window cycling needs Accessibility permission");
    EXPECT_EQ(switchingResults(), (Strings{"activatedWithoutAccessibility", "cycleFocusedAppMissingAccessibility"}));
}

}  // namespace
}  // namespace torvane::app_switcher_alone_tests
