#include <gtest/gtest.h>

#include "Features/Switching/AppBindingMatching.hpp"
#include "SwitchingTestSupport.hpp"

namespace torvane {
namespace {

namespace vk = os::vk;
using testing::SwitchingTest;
using Kind = AppSwitchResult::Kind;
using Strings = std::vector<std::string>;

class AppSwitchingTest : public SwitchingTest {
protected:
    AppSwitchingTest() : SwitchingTest(testing::twoDisplayDesktop()) {}

    const AppBinding mail = binding(1, "Mail", "org.example.mail");
    const AppBinding notes = binding(2, "Notes", "org.example.notes");
    const AppBinding calendar = binding(3, "Calendar", "org.example.calendar");
    const AppBinding music = binding(4, "Music", "org.example.music");
};

TEST_F(AppSwitchingTest, ColdLaunchWaitsForTheShortcutModifiersThenLaunches) {
    desktop.keyboard().pressKey(vk::shift);
    settle();
    auto handle = start(coordinator->switchToApp(directRequest(calendar)));
    EXPECT_FALSE(handle.isDone());
    EXPECT_EQ(coordinator->lastActionSummary(), "Ready");
    EXPECT_FALSE(desktop.pidOfApp("Calendar"));
    EXPECT_EQ(diagnosticStateReports, Strings{"dev.brandvik.Torvane.switching=active"});

    desktop.keyboard().releaseKey(vk::shift);
    settle();
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(handle.result().kind(), Kind::launched);
    EXPECT_EQ(coordinator->lastActionSummary(), "Launching Calendar");
    EXPECT_EQ(switchingResults(), Strings{"launched"});
    EXPECT_EQ(frontmostName(), "Calendar");
    EXPECT_EQ(focusedTitle("Calendar"), "Today");
    EXPECT_EQ(diagnosticStateReports, (Strings{"dev.brandvik.Torvane.switching=active", "dev.brandvik.Torvane.switching=-"}));
}

}  // namespace
}  // namespace torvane
