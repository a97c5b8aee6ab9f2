// Quick Layout in the program as it is wired: the command-line tool's window commands go through
// the command socket, the router and the switching coordinator to Quick Layout, and move windows
// of the program's simulated desktop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/AppContainer.hpp"
#include "AppContainerTestSupport.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "ProgramDriving.hpp"

namespace torvane::app_container_quick_layout_tests {
namespace {

class AppContainerQuickLayoutTest : public AppContainerTest {
protected:
    testing::ToolAnswer runTool(std::vector<std::string> arguments) { return testing::runToolWhileLoopTurns(arguments, socketPath()); }

    // The first running app of the program's desktop with a window is brought to the front with
    // that window focused: the window every command without an app acts on.
    static std::optional<os::WindowID> focusFirstAppWindow(AppContainer& container) {
        auto& desktop = container.desktop();
        for (const auto& app : desktop.description().apps) {
            if (!app.pid || desktop.windowsOf(*app.pid).empty()) continue;
            const auto window = desktop.windowsOf(*app.pid).front();
            if (!desktop.workspace().activate(*app.pid, os::ActivationOptions{})) return std::nullopt;
            desktop.focusWindow(window);
            return window;
        }
        return std::nullopt;
    }
};

TEST_F(AppContainerQuickLayoutTest, TheToolsWindowCommandsMoveTheFocusedWindowAndFailWhenNothingMoves) {
    AppContainer container(options());
    container.start();
    auto& desktop = container.desktop();
    const auto window = focusFirstAppWindow(container);
    ASSERT_TRUE(window);
    const Rect original = desktop.windowFrame(*window);

    struct Step {
        std::vector<std::string> arguments;
        int status;
        bool moves;
    };
    const std::vector<Step> steps{
        {{"window", "maximize"}, 0, true},
        {{"window", "restore"}, 0, true},
        {{"window", "place", "left"}, 0, true},
        {{"window", "center"}, 0, true},
        {{"window", "resize", "smaller"}, 0, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.arguments[1]);
        const Rect before = desktop.windowFrame(*window);
        const auto answer = runTool(step.arguments);
        EXPECT_EQ(answer.status, step.status) << answer.out << answer.err;
        EXPECT_EQ(desktop.windowFrame(*window) != before, step.moves);
        if (step.arguments[1] == "restore") {
            EXPECT_EQ(desktop.windowFrame(*window), original);
        }
    }

    // Nothing left to restore: the command fails and nothing moves.
    const Rect before = desktop.windowFrame(*window);
    const auto answer = runTool({"window", "restore"});
    EXPECT_NE(answer.status, 0) << answer.out << answer.err;
    EXPECT_EQ(desktop.windowFrame(*window), before);
    EXPECT_FALSE(container.quickLayout().visibleLayoutPlacementMode());
    container.stop();
}

// A window its desktop refuses to move (as a tiling window manager does): the command says the
// window manager did not place it, and the window stays where it was.
TEST_F(AppContainerQuickLayoutTest, AWindowTheDesktopRefusesToPlaceIsReportedAsNotPlaced) {
    AppContainer container(options());
    container.start();
    auto& desktop = container.desktop();
    const auto window = focusFirstAppWindow(container);
    ASSERT_TRUE(window);
    desktop.windowFrames().setWindowRefusesFrameWrites(*window, true);
    const Rect before = desktop.windowFrame(*window);

    const auto answer = runTool({"window", "maximize"});
    EXPECT_NE(answer.status, 0);
    EXPECT_NE((answer.out + answer.err).find("The window manager did not place the window"), std::string::npos)
        << answer.out << answer.err;
    EXPECT_EQ(desktop.windowFrame(*window), before);
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_quick_layout_tests
