#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/AppContainer.hpp"
#include "AppContainerTestSupport.hpp"
#include "Foundation/Task.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"

namespace torvane::app_container_hyper_key_tests {
namespace {

using Phase = ModifierOnlyHotkeyStateMachine::Phase;
namespace vk = os::vk;

// "Reset Hyper Key" with Caps Lock held, in the program as it is wired: Quick Layout closes at once
// without telemetry, the Quick Layout hold the key began is told its end, the program's modifiers
// go up and the engine forgets the held key; the key is reported held, and its release later
// reaches nobody's hold.
TEST_F(AppContainerTest, ResettingTheHyperKeyWhileItIsHeldClosesQuickLayoutAndEndsTheHold) {
    AppContainer container(options());
    container.start();
    auto& keyboard = container.desktop().keyboard();
    auto& engine = container.hotkeyEngine();
    auto& quickLayout = container.quickLayout();
    ASSERT_EQ(container.hyperKey().controller().status(), CapsLockHyperKeyStatus::active);

    keyboard.pressKey(vk::capsLock);
    ASSERT_TRUE(testing::processEventsUntil([&] { return engine.modifierOnlyStateMachine().phase() != Phase::idle; }));
    ASSERT_TRUE(keyboard.keyState(os::EventSourceStateID::combinedSessionState, vk::command));
    quickLayout.openQuickLayout(std::nullopt, true);
    ASSERT_EQ(quickLayout.visibleLayoutPlacementMode(), LayoutPlacementMode::quickLayout);

    auto recovery = spawn(TaskContext(container.mainExecutor(), container.clock()),
                          container.hyperKey().recoveryCoordinator().recover());
    ASSERT_TRUE(testing::processEventsUntil([&] { return recovery.isDone(); }));
    EXPECT_EQ(recovery.result(),
              (HyperKeyRecoveryResult{HyperKeyRecoveryResult::Outcome::physicalKeyHeld(BuiltInHyperKeySource::capsLock), true}));
    EXPECT_FALSE(quickLayout.visibleLayoutPlacementMode());
    EXPECT_EQ(container.coordinator().lastActionSummary(), "Quick Layout cancelled");
    // The hold's end came after the close: with nothing open it is reported as a cancelled hold.
    const auto& latest = container.coordinator().latestActivity();
    ASSERT_TRUE(latest);
    EXPECT_EQ(description(latest->kind), "quickLayoutCancelled");
    EXPECT_FALSE(engine.isPhysicalHyperDown());
    EXPECT_EQ(engine.modifierOnlyStateMachine().phase(), Phase::idle);
    EXPECT_FALSE(engine.hasPendingHoldTimer());
    EXPECT_EQ(keyboard.flagsState(os::EventSourceStateID::combinedSessionState), 0u) << "no modifier of the program is down";

    const auto sequence = container.coordinator().activitySequence();
    keyboard.releaseKey(vk::capsLock);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return std::ranges::any_of(keyboard.deliveredEvents(), [](const os::KeyEvent& event) {
            return event.type == os::EventType::keyUp && event.keyCode == vk::f18;
        });
    })) << "until a later reset the key is plain F18";
    EXPECT_EQ(container.coordinator().activitySequence(), sequence) << "the release reaches no hold";
    EXPECT_FALSE(quickLayout.visibleLayoutPlacementMode());
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_hyper_key_tests
