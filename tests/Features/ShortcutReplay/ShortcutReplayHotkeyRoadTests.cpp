#include <gtest/gtest.h>

#include "Features/ShortcutReplay/ShortcutReplayEventPoster.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngineTestSupport.hpp"

namespace torvane::testing::shortcut_replay_hotkey_road_tests {
namespace {

using namespace std::chrono_literals;
using Owner = ShortcutRegistrationOwner;
using Policy = ModifierOnlyInterveningKeyPolicy;
using Strings = std::vector<std::string>;

// A replay's Hyper chord on the road a user's chord takes inside the program: through the real
// hot-key engine, which fires the shortcut; no event reaches another app.
class ShortcutReplayHotkeyRoadTest : public GlobalHotkeyEngineTest {
protected:
    std::unique_ptr<GlobalHotkeyEngine> engine = makeEngine();
    ShortcutReplayEventPoster poster{{.keyEvents = keyboard(),
                                      .hotkeyDriver = engine.get(),
                                      .frontmostProcessIdentifier = [] { return std::nullopt; }}};
    TaskContext context{world.executor, world.clock};
};

TEST_F(ShortcutReplayHotkeyRoadTest, AHyperChordFiresTheUsersShortcutAndIsNeverPosted) {
    engine->registerShortcut(shortcut(vk::a, "A"), Owner::cycleWorkspaceWindows(), Policy::interrupt);
    auto press = spawn(context, [this, tokens = Strings{"hyper", "a"}]() -> Task<void> {
        co_await poster.press(tokens, 90);
    });
    advance(100ms);
    EXPECT_TRUE(press.isDone());
    EXPECT_EQ(takeCalls(), Strings{"event cycleWorkspaceWindows"});
    EXPECT_TRUE(keyboard().postedEvents().empty());

    // A key the engine does not claim goes on to the app in front, with the Hyper modifiers.
    poster.keyDown({ShortcutReplayPhysicalKey::keys("hyper")[0], ShortcutReplayPhysicalKey::keys("b")[0]},
                   ShortcutReplayKeystrokeKind::held);
    poster.releaseAll();
    settle();
    ASSERT_EQ(keyboard().postedEvents().size(), 2u);
    EXPECT_EQ(keyboard().postedEvents()[0].event.flags, hyperFlags);
    EXPECT_TRUE(takeCalls().empty());
}

}  // namespace
}  // namespace torvane::testing::shortcut_replay_hotkey_road_tests
