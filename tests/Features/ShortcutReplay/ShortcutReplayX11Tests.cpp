/*
 * Checks the event poster and the keystroke monitor against a live X server, one test for each.
 * Hold times run on the test's own clock, but key events arrive from the server in their own time,
 * so the tests poll with settle until enough have come. They then sync and compare the exact list,
 * which also catches events that should not be there.
 */
#include <gtest/gtest.h>

#include "Features/ShortcutReplay/ShortcutReplayEventPoster.hpp"
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeMonitor.hpp"
#include "OS/X11/X11KeyboardTestSupport.hpp"
#include "ShortcutReplayTestSupport.hpp"

namespace torvane::os::shortcut_replay_x11_tests {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using Key = ShortcutReplayPhysicalKey;

// Replays on a real X server: the poster's keys reach the focused window through XTest, and the
// keystroke monitor sees the user's keys while it leaves the replay's own to the poster.
class ShortcutReplayX11Test : public X11KeyboardTest {
protected:
    // A skip or fatal failure in the base SetUp leaves just that function, so control comes back
    // here and has to be checked before the keyboard is used.
    void SetUp() override {
        X11KeyboardTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        poster = std::make_unique<ShortcutReplayEventPoster>(ShortcutReplayEventPoster::Dependencies{
            .keyEvents = keyboard(), .frontmostProcessIdentifier = [] { return std::nullopt; }});
    }
    // The poster was built on the base's keyboard, so it goes before the base takes that down.
    void TearDown() override {
        poster.reset();
        X11KeyboardTest::TearDown();
    }

    std::unique_ptr<ShortcutReplayEventPoster> poster;
};

TEST_F(ShortcutReplayX11Test, TheFocusedWindowGetsExactlyThePostedKeysAndNoKeyStaysDown) {
    const auto window = userFocusedWindow();
    TaskContext context{executor(), clock()};
    // Holds the chord for 90 ms of the test clock, which is why the task must be done once the
    // clock has advanced by 90 ms below.
    auto press = spawn(context, [this, tokens = Strings{"shift", "k"}]() -> Task<void> { co_await poster->press(tokens, 90); });
    clock().advance(0ms);
    sync();
    clock().advance(90ms);
    EXPECT_TRUE(press.isDone());
    // Collects events over the whole test: four from the chord, then four more from the
    // interrupted hold.
    std::vector<std::pair<xcb_keycode_t, bool>> received;
    // The condition appends on each poll, so it relies on userKeyEvents handing over just the
    // events not read before.
    ASSERT_TRUE(settle([&] {
        for (const auto& key : userKeyEvents(window)) received.push_back(key);
        return received.size() >= 4;
    }));
    // Reads once more after the fourth event, so that a surplus fifth would land in the list and
    // fail the comparison.
    sync();
    for (const auto& key : userKeyEvents(window)) received.push_back(key);
    // The modifier encloses the key: shift goes down first and comes up last.
    EXPECT_EQ(received, (std::vector<std::pair<xcb_keycode_t, bool>>{
                            {shiftKey, true}, {kKey, true}, {kKey, false}, {shiftKey, false}}));
    EXPECT_TRUE(userKeysDown().empty());

    // Stopped in the middle of a hold, everything goes up at once.
    poster->keyDown({Key::keys("l")[0], Key::keys("shift")[0]}, ShortcutReplayKeystrokeKind::held);
    // No keyUp was sent for l or shift, so the two releases have to come from here. Two downs and
    // two ups bring the total from 4 to 8.
    poster->releaseAll();
    ASSERT_TRUE(settle([&] {
        for (const auto& key : userKeyEvents(window)) received.push_back(key);
        return received.size() >= 8;
    }));
    EXPECT_TRUE(userKeysDown().empty());
}

TEST_F(ShortcutReplayX11Test, TheMonitorShowsTheUsersKeysAndLeavesTheReplaysToThePoster) {
    testing::RecordingKeystrokeVisualizer overlay;
    ShortcutReplayKeystrokeMonitor monitor(keyboard().eventTaps(), executor(), &overlay, Logger());
    ASSERT_TRUE(monitor.start());
    // The expected lines show the split by kind: the modifier is held, the letter transient.
    userChord({shiftKey}, kKey);
    ASSERT_TRUE(settle([&] { return overlay.calls.size() >= 4; }));
    EXPECT_EQ(overlay.calls, (Strings{"keyDown held Shift", "keyDown transient k", "keyUp k", "keyUp Shift"}));

    // Emptied so that the next comparison covers just the keys that follow.
    overlay.calls.clear();
    poster->keyDown({Key::keys("l")[0]}, ShortcutReplayKeystrokeKind::transient);
    poster->releaseAll();
    // The user's k comes after the replay's l, so by the time both k lines are in, a wrongly shown
    // l would stand before them in the list.
    userKey(kKey, true);
    userKey(kKey, false);
    ASSERT_TRUE(settle([&] { return overlay.calls.size() >= 2; }));
    sync();
    EXPECT_EQ(overlay.calls, (Strings{"keyDown transient k", "keyUp k"}));
    monitor.stop();
}

}  // namespace
}  // namespace torvane::os::shortcut_replay_x11_tests
