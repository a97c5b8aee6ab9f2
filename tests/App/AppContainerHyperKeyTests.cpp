#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/AppContainer.hpp"
#include "AppContainerTestSupport.hpp"
#include "Foundation/Task.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"

namespace torvane {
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
    quickLayout.setVisibleLayoutPlacementMode(LayoutPlacementMode::quickLayout);
    quickLayout.clearCalls();

    auto recovery = spawn(TaskContext(container.mainExecutor(), container.clock()),
                          container.hyperKeyRecoveryCoordinator().recover());
    ASSERT_TRUE(testing::processEventsUntil([&] { return recovery.isDone(); }));
    EXPECT_EQ(recovery.result(),
              (HyperKeyRecoveryResult{HyperKeyRecoveryResult::Outcome::physicalKeyHeld(BuiltInHyperKeySource::capsLock), true}));
    EXPECT_FALSE(quickLayout.visibleLayoutPlacementMode());
    const auto calls = quickLayout.calls();
    const auto position = [&](const std::string& call) { return std::ranges::find(calls, call) - calls.begin(); };
    const auto closed = position("cancelQuickLayout(animated=false, telemetry=false)");
    const auto reset = position("resetQuickLayoutContinuation(cancelsHold=true)");
    const auto cancelled = position("handleQuickLayoutHoldCancel(quickLayoutHold)");
    EXPECT_LT(closed, reset) << ::testing::PrintToString(calls);
    EXPECT_LT(reset, cancelled) << ::testing::PrintToString(calls);
    EXPECT_LT(cancelled, static_cast<std::ptrdiff_t>(calls.size())) << ::testing::PrintToString(calls);
    EXPECT_FALSE(engine.isPhysicalHyperDown());
    EXPECT_EQ(engine.modifierOnlyStateMachine().phase(), Phase::idle);
    EXPECT_FALSE(engine.hasPendingHoldTimer());
    EXPECT_EQ(keyboard.flagsState(os::EventSourceStateID::combinedSessionState), 0u) << "no modifier of the program is down";

    quickLayout.clearCalls();
    keyboard.releaseKey(vk::capsLock);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return std::ranges::any_of(keyboard.deliveredEvents(), [](const os::KeyEvent& event) {
            return event.type == os::EventType::keyUp && event.keyCode == vk::f18;
        });
    })) << "until a later reset the key is plain F18";
    EXPECT_TRUE(quickLayout.callsStartingWith("handleQuickLayoutHold").empty());
    container.stop();
}

}  // namespace
}  // namespace torvane
