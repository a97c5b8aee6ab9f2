// The run's focus anchor on the simulated desktop: a window of the program's own app that puts
// the program in front, with that window focused, while a case sets up, and is gone afterwards.

#include "Features/Regression/RegressionHostedFocusAnchor.hpp"

#include <gtest/gtest.h>

#include "OS/Simulated/SimulatedCurrentApplication.hpp"
#include "OS/Simulated/SimulatedHostedWindows.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

namespace torvane::regression_hosted_focus_anchor_tests {
namespace {

class RegressionHostedFocusAnchorTest : public ::testing::Test {
protected:
    os::SimulatedWorld world{os::DesktopBuilder()
                                 .display(Rect(0, 0, 1440, 900))
                                 .app("Torvane", "dev.brandvik.Torvane.debug", 700)
                                 .app("Blank Mail", "dev.brandvik.Torvane.fixture.mail", 701)};
    os::SimulatedHostedWindows windows{world.desktop};
    os::SimulatedCurrentApplication application{world.desktop};
    RegressionHostedFocusAnchor anchor{windows, application};
};

TEST_F(RegressionHostedFocusAnchorTest, ShowPutsTheProgramInFrontWithTheAnchorFocusedAndHideClosesIt) {
    world.desktop.setOwnProcess(700);
    const auto mail = windows.openWindow(701, {.title = "Inbox"});
    ASSERT_TRUE(mail);
    ASSERT_TRUE(windows.activate(701, mail));
    world.runUntilIdle();

    ASSERT_TRUE(anchor.show());
    world.runUntilIdle();
    ASSERT_TRUE(anchor.window());
    EXPECT_EQ(windows.frontmostApp(), std::optional<os::ProcessID>(700));
    EXPECT_EQ(windows.focusedWindow(700), anchor.window());

    // A second set-up takes the same window forward again.
    const auto first = anchor.window();
    ASSERT_TRUE(windows.activate(701, mail));
    ASSERT_TRUE(anchor.show());
    world.runUntilIdle();
    EXPECT_EQ(anchor.window(), first);
    EXPECT_EQ(windows.frontmostApp(), std::optional<os::ProcessID>(700));

    anchor.hide();
    world.runUntilIdle();
    EXPECT_FALSE(windows.windowState(*first)) << "no window of the program is left after the run";
    anchor.hide();
}

TEST_F(RegressionHostedFocusAnchorTest, WithoutTheProgramsAppRecordShowIsRefused) {
    world.desktop.setOwnProcess(std::nullopt);
    EXPECT_FALSE(anchor.show());
    EXPECT_FALSE(anchor.window());
}

}  // namespace
}  // namespace torvane::regression_hosted_focus_anchor_tests
