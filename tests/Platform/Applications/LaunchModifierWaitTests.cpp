/*
 * Checks the wait that holds back a launch until the user has let go of all modifier keys. Most
 * tests press keys on a simulated keyboard, spawn the wait, and then release keys, move the clock
 * or cancel, running the executor after each step so that the task can react. They judge the wait
 * by three things: whether the task is done, which lines it logged, and whether its event monitors
 * are gone. Near the end, a scripted source of flags reproduces a release that no event reports,
 * and a small coroutine joins the wait to a real launch.
 */
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Applications/ApplicationProviderDependency.hpp"
#include "Platform/Applications/ApplicationTestSupport.hpp"
#include "Platform/Applications/LaunchModifierWait.hpp"

namespace torvane::launch_modifier_wait_tests {
namespace {

namespace vk = os::vk;

// Compared with the logged messages in full, so a change of wording in the wait must be made here
// too.
const std::string waiting = "Cold launch waiting for shortcut modifiers to release";
const std::string released = "Cold launch shortcut modifiers released";

// Only Files is running, as process 301. Calendar and Notes are merely installed, so opening
// either is a cold launch.
os::DesktopBuilder desktopWithApps() {
    return os::DesktopBuilder()
        .display(Rect(0, 0, 1440, 900))
        .app("Files", "org.example.files", 301)
        .installedApp("Calendar", "org.example.calendar", "/Applications/Calendar.app")
        .installedApp("Notes", "org.example.notes", "/Applications/Notes.app");
}

class LaunchModifierWaitTest : public ::testing::Test {
protected:
    // Adds both kinds of monitor, so a leftover of either kind shows up as a count above zero.
    std::size_t monitorCount() {
        auto& monitors = world.desktop.keyboard().eventMonitors();
        return monitors.localMonitorCount() + monitors.globalMonitorCount();
    }

    testing::ApplicationProviderWorld world{desktopWithApps()};
    os::SimulatedKeyboard& keyboard = world.desktop.keyboard();
};

TEST_F(LaunchModifierWaitTest, ReturnsAtOnceWhenNoModifierIsHeld) {
    // An ordinary key is held down but is no modifier, so the wait neither logs nor installs a
    // monitor.
    keyboard.pressKey(vk::a);
    world.run(world.provider->waitForLaunchModifiersRelease());
    EXPECT_TRUE(world.messages().empty());
    EXPECT_EQ(monitorCount(), 0U);
}

TEST_F(LaunchModifierWaitTest, WaitsForEveryHeldModifierThenRemovesItsMonitors) {
    keyboard.pressKey(vk::command);
    keyboard.pressKey(vk::rightShift);
    auto wait = spawn(world.context, world.provider->waitForLaunchModifiersRelease());
    world.world.runUntilIdle();
    EXPECT_FALSE(wait.isDone());
    EXPECT_EQ(world.messages(), (std::vector<std::string>{waiting}));
    EXPECT_EQ(monitorCount(), 2U);

    keyboard.releaseKey(vk::command);
    world.world.runUntilIdle();
    // Right shift is still down: releasing one of two modifiers wakes the wait at most to look
    // again.
    EXPECT_FALSE(wait.isDone());
    // The flag change reaches the global monitor while another app is frontmost.
    keyboard.releaseKey(vk::rightShift);
    world.world.runUntilIdle();
    EXPECT_TRUE(wait.isDone());
    EXPECT_EQ(world.messages(), (std::vector<std::string>{waiting, released}));
    EXPECT_EQ(monitorCount(), 0U);
    for (const auto& entry : world.entries()) EXPECT_EQ(entry.level, LogLevel::info);
}

TEST_F(LaunchModifierWaitTest, TheLocalMonitorWakesItWhileThisProgramIsFrontmost) {
    // Makes this program the owner of process 301, the frontmost app, so the key events are its
    // own and reach the local monitor.
    world.desktop.setOwnProcess(301);
    keyboard.pressKey(vk::option);
    auto wait = spawn(world.context, world.provider->waitForLaunchModifiersRelease());
    world.world.runUntilIdle();
    keyboard.releaseKey(vk::option);
    world.world.runUntilIdle();
    EXPECT_TRUE(wait.isDone());
    // The local monitor passes the event on unchanged.
    EXPECT_EQ(keyboard.deliveredEvents().back().type, os::EventType::flagsChanged);
    EXPECT_EQ(world.messages().back(), released);
}

TEST_F(LaunchModifierWaitTest, WithoutTrustTheStateIsReadAgainOnAShortTimer) {
    // Without accessibility trust the global monitor hears no key, and another app is frontmost.
    world.desktop.permissions().setAccessibilityTrusted(false);
    keyboard.pressKey(vk::command);
    auto wait = spawn(world.context, world.provider->waitForLaunchModifiersRelease());
    world.world.runUntilIdle();
    world.world.advance(launchModifierPollInterval);
    world.world.runUntilIdle();
    EXPECT_FALSE(wait.isDone());  // still held at the reading

    keyboard.releaseKey(vk::command);
    world.world.runUntilIdle();
    // No monitor heard the release, so the wait cannot know of it before the next timed reading,
    // one full interval later.
    EXPECT_FALSE(wait.isDone());
    world.world.advance(launchModifierPollInterval);
    world.world.runUntilIdle();
    EXPECT_TRUE(wait.isDone());
    EXPECT_EQ(world.messages(), (std::vector<std::string>{waiting, released}));
    EXPECT_EQ(monitorCount(), 0U);
}

TEST_F(LaunchModifierWaitTest, CancellingEndsTheWaitWithoutTheReleaseLine) {
    keyboard.pressKey(vk::control);
    auto wait = spawn(world.context, world.provider->waitForLaunchModifiersRelease());
    world.world.runUntilIdle();
    wait.cancel();
    world.world.runUntilIdle();
    EXPECT_TRUE(wait.isDone());
    // The release line is missing because the key is still held; logging it would claim a release
    // that never happened.
    EXPECT_EQ(world.messages(), (std::vector<std::string>{waiting}));
    // Cancelling must remove the monitors as well, since no later key event will end this wait.
    EXPECT_EQ(monitorCount(), 0U);
}

// Flags as a script gives them, one answer per reading (the last one repeats).
class ScriptedFlags final : public os::KeyEventService {
public:
    // The list must hold at least one answer, because each reading takes the front without
    // checking.
    explicit ScriptedFlags(std::deque<os::EventFlags> answers) : answers_(std::move(answers)) {}
    std::optional<os::EventSource> createEventSource(os::EventSourceStateID) override { return std::nullopt; }
    std::optional<os::KeyEvent> createKeyboardEvent(const std::optional<os::EventSource>&, os::KeyCode, bool) override {
        return std::nullopt;
    }
    void post(const os::KeyEvent&) override {}
    void postToProcess(os::ProcessID, const os::KeyEvent&) override {}
    bool keyState(os::EventSourceStateID, os::KeyCode) const override { return false; }
    os::EventFlags flagsState(os::EventSourceStateID) const override {
        const auto answer = answers_.front();
        // The last answer is never removed, so the script cannot run dry however often the flags
        // are read.
        if (answers_.size() > 1) answers_.pop_front();
        return answer;
    }
    bool buttonState(os::EventSourceStateID, os::MouseButton) const override { return false; }

private:
    // Mutable because flagsState is const in the interface, while reading here uses up an answer.
    mutable std::deque<os::EventFlags> answers_;
};

TEST_F(LaunchModifierWaitTest, AReleaseWhileTheMonitorsAreInstalledDoesNotHang) {
    // The first reading finds command held and starts the wait; the next finds only caps lock,
    // which does not count as held. No key event is sent and the test does not move the clock, so
    // the wait has to read the flags again by itself after installing its monitors.
    ScriptedFlags flags({os::EventFlag::command | os::EventFlag::capsLock, os::EventFlag::capsLock});
    world.run(waitForLaunchModifiersRelease(flags, keyboard.eventMonitors(), world.logger));
    EXPECT_EQ(world.messages(), (std::vector<std::string>{waiting, released}));
    EXPECT_EQ(monitorCount(), 0U);
}

// What the switching coordinator does for an app that is not running.
Task<bool> coldLaunch(ApplicationProviderDependency table, AppIdentity identity) {
    // The table and the identity are parameters taken by value, so they live in the coroutine and
    // last through this suspension.
    co_await table.waitForLaunchModifiersRelease();
    // Stops a request that was cancelled during the wait from going on to launch its app.
    co_await checkCancellation();
    co_return co_await table.launchOrActivate(std::move(identity), AppOpenActivation::bringsForward);
}

TEST_F(LaunchModifierWaitTest, AColdLaunchWaitsForHeldModifiersAndANewerRequestCancelsIt) {
    const auto table = ApplicationProviderDependency::live(world.provider);
    keyboard.pressKey(vk::command);
    auto first = spawn(world.context, coldLaunch(table, AppIdentity{"org.example.calendar", std::nullopt, "Calendar"}));
    world.world.runUntilIdle();
    first.cancel();
    // The newer request begins its own wait while command is still down, so Notes must not be
    // running at the check below.
    auto second = spawn(world.context, coldLaunch(table, AppIdentity{"org.example.notes", std::nullopt, "Notes"}));
    world.world.runUntilIdle();
    EXPECT_FALSE(world.desktop.pidOfApp("Notes"));

    keyboard.releaseKey(vk::command);
    world.settle();
    EXPECT_THROW(first.result(), CancellationError);
    EXPECT_TRUE(second.result());
    EXPECT_TRUE(world.desktop.pidOfApp("Notes"));
    EXPECT_FALSE(world.desktop.pidOfApp("Calendar"));
    // Both requests log that they wait, but only the second logs a release, because the first was
    // cancelled before the key came up.
    EXPECT_EQ(world.messages(), (std::vector<std::string>{waiting, waiting, released}));
}

}  // namespace
}  // namespace torvane::launch_modifier_wait_tests
