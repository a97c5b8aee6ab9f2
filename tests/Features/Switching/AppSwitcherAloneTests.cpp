#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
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

// One display with a terminal in front, a clock app of three windows and an editor whose only
// window is minimized yet still its focused window, as a window manager may leave it (jwm does).
os::DesktopBuilder clockAndTerminalDesktop(bool clockTakesKeyboardFocus) {
    os::DesktopBuilder builder;
    builder.display(Rect(0, 0, 1440, 900), {1}, 1).app("Clock", "org.example.clock", 701);
    for (const auto& [title, x] : {std::pair{"Clock 1", 100.0}, {"Clock 2", 400.0}, {"Clock 3", 700.0}}) {
        builder.window(title, Rect(x, 100, 200, 200), 1).withWindow([&](os::WindowDescription& w) {
            w.refusesKeyboardFocus = !clockTakesKeyboardFocus;
        });
    }
    builder.app("Editor", "org.example.editor", 702)
        .window("Draft", Rect(300, 300, 600, 400), 1)
        .withWindow([](os::WindowDescription& w) { w.minimized = w.focused = w.main = true; })
        .app("Term", "org.example.term", 703)
        .window("Shell", Rect(200, 200, 600, 400), 1)
        .withWindow([](os::WindowDescription& w) { w.focused = w.main = true; })
        .frontmost("Term")
        .with([](os::DesktopDescription& d) { d.pointer = Point{1300, 850}; });
    return builder;
}

struct ClockCase {
    const char* name;
    bool takesKeyboardFocus;
    // The clock windows the presses show, one a press.
    std::vector<std::string> shown;
};
void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }

class AppSwitcherShownWindowTest : public testing::SwitchingFlowTest, public ::testing::WithParamInterface<ClockCase> {
protected:
    AppSwitcherShownWindowTest() : SwitchingFlowTest(clockAndTerminalDesktop(GetParam().takesKeyboardFocus)) {}

    const AppBinding clock = binding(1, "Clock", "org.example.clock");
};

// After each press the window manager hands the keyboard to the terminal, as it does for a window
// that takes no focus. A clock window that takes none is still what the user looks at, so the next
// press moves on from it; a window that takes the focus and lost it is shown again.
TEST_P(AppSwitcherShownWindowTest, TheNextPressMovesOnFromAWindowShownWithoutKeyboardFocus) {
    std::vector<std::string> shown;
    for (std::size_t press = 0; press < GetParam().shown.size(); ++press) {
        ASSERT_EQ(run(parts.switcher.switchToApp(directRequest(clock))).kind(), AppSwitchResult::Kind::focused);
        shown.push_back(focusedTitle("Clock"));
        desktop.activateApp(*desktop.pidOfApp("Term"));
        settle();
    }
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Clocks, AppSwitcherShownWindowTest,
                         ::testing::Values(ClockCase{"takesNoKeyboardFocus", false, {"Clock 1", "Clock 2", "Clock 3", "Clock 1"}},
                                           ClockCase{"takesKeyboardFocus", true, {"Clock 1", "Clock 1", "Clock 1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SourceCase {
    const char* name;
    AppSwitchSource source;
};
void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

class AppSwitcherMinimizedFocusTest : public testing::SwitchingFlowTest,
                                      public ::testing::WithParamInterface<SourceCase> {
protected:
    AppSwitcherMinimizedFocusTest() : SwitchingFlowTest(clockAndTerminalDesktop(true)) {}
};

// The editor's minimized window is its focused window and the editor is in front: a window
// manager may leave things so. A minimized window is never in front, so every kind of switch
// brings it back, the group's too, for which a focused window is final.
TEST_P(AppSwitcherMinimizedFocusTest, AMinimizedFocusedWindowIsBroughtBack) {
    const auto editor = *desktop.pidOfApp("Editor");
    desktop.activateApp(editor);
    settle();
    const auto draft = *desktop.windowTitled("Draft");
    ASSERT_TRUE(desktop.window(draft).state.minimized);
    ASSERT_EQ(desktop.focusedWindow(editor), draft);

    AppSwitchRequest request = directRequest(binding(2, "Editor", "org.example.editor"));
    request.source = GetParam().source;
    const auto result = run(parts.switcher.switchToApp(std::move(request)));
    EXPECT_EQ(result.kind(), AppSwitchResult::Kind::focused);
    EXPECT_FALSE(desktop.window(draft).state.minimized);
    EXPECT_EQ(parts.feed.lastActionSummary(), "Focused Draft");
}

INSTANTIATE_TEST_SUITE_P(Sources, AppSwitcherMinimizedFocusTest,
                         ::testing::Values(SourceCase{"shortcut", AppSwitchSource::directBinding},
                                           SourceCase{"command", AppSwitchSource::commandLine},
                                           SourceCase{"group", AppSwitchSource::shortcutGroup}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane::app_switcher_alone_tests
