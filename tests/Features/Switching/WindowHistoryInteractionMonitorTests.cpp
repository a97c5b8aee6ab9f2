/*
 * Feeds simulated clicks, keys and scrolls to the interaction monitor and checks which of them
 * reach its callback and when the watch ends. The fixture starts a watch on the Alpha window with
 * a callback that counts its calls and answers from a prepared list, where true ends the watch and
 * false keeps it going. The input helpers run the simulated world until it is idle, so counts can
 * be read right after them. Other tests cover restarting from inside the callback and the removal
 * of the system monitors on destruction.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Switching/WindowHistoryInteractionMonitor.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

using namespace std::chrono_literals;

namespace torvane::window_history_interaction_monitor_tests {
namespace {

constexpr os::ProcessID editor = 501;
constexpr os::ProcessID ownProcess = 900;

// Alpha and Gamma side by side on one 1440 x 900 display; the program itself runs as "Torvane".
os::DesktopBuilder desktopWithTwoWindows() {
    return os::DesktopBuilder()
        .display(Rect(0, 0, 1440, 900), {1})
        .app("Editor", "org.example.editor", editor)
        .window("Alpha", Rect(0, 0, 600, 400), 1)
        .window("Gamma", Rect(700, 100, 600, 400), 1)
        .app("Torvane", "dev.brandvik.Torvane.debug", ownProcess)
        .frontmost("Editor");
}

// Points in screen space (origin bottom left): over Alpha, over Gamma.
constexpr Point onAlpha{300, 700};
// The window frames have y downwards, so the points are flipped by the height of 900: onAlpha is
// at y 200, within 0 to 400, and onGamma at y 300, within 100 to 500.
constexpr Point onGamma{1000, 600};

class WindowHistoryInteractionMonitorTest : public ::testing::Test {
protected:
    WindowHistoryInteractionMonitorTest() { desktop.setOwnProcess(ownProcess); }

    // Starts watching Alpha; the callback counts its calls and gives the queued answers in turn.
    void watchAlpha(std::vector<bool> answers) {
        answers_ = std::move(answers);
        // The watch starts at the current uptime, so input sent afterwards is not judged as coming
        // before the start.
        monitor->start(WindowHistoryInteractionWatch{alpha, {.command = true, .control = true, .option = true},
                                                     world.clock.systemUptime()},
                       [this] {
                           // The call count doubles as the index into the answers. Once they run
                           // out the answer is false, so an empty list means the callback never
                           // ends the watch.
                           const bool answer = calls < answers_.size() ? answers_[calls] : false;
                           ++calls;
                           return answer;
                       });
    }

    // The pointer has to move first, since a click is judged by the window under it. The release
    // is not a watched event, so one click gives at most one call.
    void click(Point at) {
        desktop.screens().movePointer(at);
        desktop.keyboard().pressMouseButton(0);
        desktop.keyboard().releaseMouseButton(0);
        world.runUntilIdle();
    }

    void type(os::KeyCode key) {
        desktop.keyboard().tapKey(key);
        world.runUntilIdle();
    }

    // A running watch holds one global and one local monitor, so the sum is 2 while watching and 0
    // afterwards.
    std::size_t installedMonitors() const {
        auto& monitors = desktop.keyboard().eventMonitors();
        return monitors.globalMonitorCount() + monitors.localMonitorCount();
    }

    // Declaration order matters here: the desktop, the window id and the logs are taken from or
    // built on the world, and the monitor uses them all. Destruction runs in reverse, so the
    // monitor can remove its system monitors while the desktop still exists.
    os::SimulatedWorld world{desktopWithTwoWindows()};
    os::SimulatedDesktop& desktop = world.desktop;
    os::WindowID alpha = *desktop.windowTitled("Alpha");
    std::shared_ptr<MemoryLogStore> logs = std::make_shared<MemoryLogStore>();
    std::unique_ptr<WindowHistoryInteractionMonitor> monitor = std::make_unique<WindowHistoryInteractionMonitor>(
        desktop.keyboard().eventMonitors(), desktop.screens(), desktop.windowServer(),
        Logger("Switching", logs, world.clock));
    std::vector<bool> answers_;
    std::size_t calls = 0;
};

TEST_F(WindowHistoryInteractionMonitorTest, ClicksCountOnlyInTheTargetKeysAnywhereUntilTheCallbackSaysStop) {
    watchAlpha({false, true});
    EXPECT_TRUE(monitor->isWatching());
    EXPECT_TRUE(monitor->hasGlobalMonitor());
    EXPECT_TRUE(monitor->hasLocalMonitor());
    EXPECT_EQ(installedMonitors(), 2u);

    click(onGamma);
    EXPECT_EQ(calls, 0u) << "a click in another window is no interaction";

    click(onAlpha);
    EXPECT_EQ(calls, 1u);
    EXPECT_TRUE(monitor->isWatching()) << "the callback answered false";

    // The pointer rests on Gamma, where a click was just ignored, to show that keys are not tied
    // to the target window.
    desktop.screens().movePointer(onGamma);
    type(os::vk::a);
    EXPECT_EQ(calls, 2u) << "a key press counts wherever the pointer is";
    EXPECT_FALSE(monitor->isWatching());
    EXPECT_EQ(installedMonitors(), 0u);

    type(os::vk::b);
    EXPECT_EQ(calls, 2u);

    // The watch has already ended by the callback's answer, so this extra stop must not log a
    // second "stopped" message.
    monitor->stop();
    EXPECT_EQ(logs->messages(), (std::vector<std::string>{"Window history interaction monitoring started",
                                                          "Window history interaction monitoring stopped"}));
    for (const auto& entry : logs->allEntries()) EXPECT_EQ(entry.level, LogLevel::debug);
}

TEST_F(WindowHistoryInteractionMonitorTest, ShortcutsTheHyperKeyAndInertialScrollsAreIgnored) {
    watchAlpha({});
    desktop.keyboard().typeChord({os::vk::command, os::vk::control, os::vk::option}, os::vk::j);
    world.runUntilIdle();
    type(os::vk::f18);
    desktop.screens().movePointer(onAlpha);
    // This scroll is over the target and carries a momentum phase, so only the phase can be the
    // reason for ignoring it.
    desktop.keyboard().scrollWheel(os::ScrollPhase::changed);
    world.runUntilIdle();
    EXPECT_EQ(calls, 0u);

    // The same pointer position without a momentum phase counts, which also proves that the watch
    // was still running during the ignored input.
    desktop.keyboard().scrollWheel();
    world.runUntilIdle();
    EXPECT_EQ(calls, 1u);
}

TEST_F(WindowHistoryInteractionMonitorTest, EventsToTheProgramItselfReachItThroughTheLocalMonitor) {
    // The program's own app must be in front, so that the key goes to it and is seen by the local
    // monitor.
    desktop.activateApp(ownProcess);
    world.runUntilIdle();
    watchAlpha({true});
    type(os::vk::a);
    EXPECT_EQ(calls, 1u);
    ASSERT_FALSE(desktop.keyboard().deliveredEvents().empty());
    EXPECT_EQ(desktop.keyboard().deliveredEvents().back().keyCode, os::vk::a) << "the event is passed on";
}

TEST_F(WindowHistoryInteractionMonitorTest, StartingAgainReplacesTheWatchAndACallbackMayRestartIt) {
    watchAlpha({});
    watchAlpha({});
    EXPECT_EQ(installedMonitors(), 2u) << "one pair of monitors at most";

    int restartedCalls = 0;
    monitor->start(WindowHistoryInteractionWatch{alpha, {.command = true, .control = true, .option = true}, 0s},
                   [&] {
                       // The callback replaces its own watch while it is still running, then
                       // answers true. That answer belongs to the old watch and must not end the
                       // new one, which has no target window but still counts keys.
                       monitor->start(WindowHistoryInteractionWatch{std::nullopt, {.command = true}, 0s}, [&] {
                           ++restartedCalls;
                           return false;
                       });
                       return true;
                   });
    type(os::vk::a);
    EXPECT_TRUE(monitor->isWatching()) << "the watch the callback started is not ended by its answer";
    EXPECT_EQ(monitor->watch().targetWindowID, std::nullopt);
    type(os::vk::a);
    EXPECT_EQ(restartedCalls, 1);
}

TEST_F(WindowHistoryInteractionMonitorTest, DroppingTheMonitorRemovesItsSystemMonitors) {
    watchAlpha({});
    EXPECT_EQ(installedMonitors(), 2u);
    // Destroys the monitor without calling stop() first, so the removal has to come from its
    // destructor.
    monitor.reset();
    EXPECT_EQ(installedMonitors(), 0u);
    type(os::vk::a);
    EXPECT_EQ(calls, 0u);
}

}  // namespace
}  // namespace torvane::window_history_interaction_monitor_tests
