// Profiles in the program as it is wired: automatic switching follows screens plugged into and
// unplugged from the program's simulated desktop through the command-line tool, on a manual clock.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "App/AppContainer.hpp"
#include "AppContainerTestSupport.hpp"
#include "Features/Settings/AutomaticProfileSwitchingConfiguration.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "ProgramDriving.hpp"

namespace torvane::app_container_profile_tests {
namespace {

using namespace std::chrono_literals;

class AppContainerProfileTest : public AppContainerTest {
protected:
    void SetUp() override {
        AppContainerTest::SetUp();
        std::filesystem::create_directories(configFolder());
        std::ofstream(configFolder() / "settings.json") << R"({"schemaVersion": 2, "global": {}, "profiles": [
            {"id": "home", "name": "Home", "settings": {}},
            {"id": "work", "name": "Work", "settings": {}}]})";
    }

    // The container times with the manual clock; the executor stays empty, so timers fire on
    // `advance` and what they post runs on the Qt event loop.
    AppContainerOptions manualClockOptions() {
        auto result = options();
        result.clock = &clock_;
        return result;
    }

    bool runUntil(const std::function<bool()>& done) { return testing::processEventsWhileClockRuns(clock_, done); }
    testing::ToolAnswer runTool(const std::vector<std::string>& arguments) {
        return testing::runToolWhileLoopTurns(arguments, socketPath());
    }

    ManualExecutor unusedExecutor_;
    ManualClock clock_{unusedExecutor_};
};

// The default desktop is a laptop with an external display beside it. Work is configured for an
// external display, Home for the built-in one alone: the program starts in Work, unplugging the
// external display switches to Home 0.75 s after the change, and plugging one in switches back.
TEST_F(AppContainerProfileTest, ScreensPluggedThroughTheToolSwitchProfilesAfterTheSettleDelay) {
    AppContainer container(manualClockOptions());
    AutomaticProfileSwitchingConfiguration{.isEnabled = true, .externalDisplayProfileID = "work", .builtInDisplayOnlyProfileID = "home"}
        .save(container.userDefaults());
    container.start();
    auto& store = container.settings();
    EXPECT_EQ(store.activeProfileID(), "work") << "the start switches to the set-up's profile at once";

    auto answer = runTool({"desktop", "displays"});
    EXPECT_EQ(answer.status, 0) << answer.err;
    EXPECT_EQ(answer.out, "Displays: 1 (1512 × 982 at 0, 0, built-in), 2 (2560 × 1440 at 1512, 0).\n");

    answer = runTool({"desktop", "remove-display", "2"});
    EXPECT_EQ(answer.status, 0) << answer.err;
    EXPECT_EQ(answer.out, "Removed display 2.\n");
    auto& automatic = container.profiles().automaticSwitching();
    ASSERT_TRUE(testing::processEventsUntil([&] { return automatic.hasPendingReconciliation(); }));
    clock_.advance(749ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(store.activeProfileID(), "work") << "the change settles first";
    EXPECT_TRUE(runUntil([&] { return store.activeProfileID() == "home"; }));

    answer = runTool({"desktop", "add-display", "--size", "1920x1080"});
    EXPECT_EQ(answer.status, 0) << answer.err;
    EXPECT_EQ(answer.out, "Added display 3 (1920 × 1080 at 1512, 0).\n");
    ASSERT_TRUE(testing::processEventsUntil([&] { return automatic.hasPendingReconciliation(); }));
    EXPECT_TRUE(runUntil([&] { return store.activeProfileID() == "work"; }));
    EXPECT_NE(runTool({"status"}).out.find("Active profile: Work"), std::string::npos);

    // What the desktop refuses is said, and changes nothing.
    for (const auto& [arguments, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"desktop", "remove-display", "1"}, "The primary display cannot be removed. (primary-display)\n"},
             {{"desktop", "remove-display", "9"}, "The simulated desktop has no display 9. (display-not-found)\n"},
             {{"desktop", "add-display", "--size", "0x1080"}, "A display is from 1 to 16384 points wide and high, not 0 × 1080. (invalid-display-size)\n"},
         }) {
        answer = runTool(arguments);
        EXPECT_EQ(answer.status, 1) << arguments.back();
        EXPECT_EQ(answer.out + answer.err, message);
    }
    EXPECT_EQ(container.desktop().description().displays.size(), 2u);
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_profile_tests
