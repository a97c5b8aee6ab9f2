#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Foundation/Uuid.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/HyperKeyTestSupport.hpp"

namespace torvane::hyper_key_shortcut_end_to_end_tests {
namespace {

using namespace std::chrono_literals;
namespace vk = os::vk;
namespace json = nlohmann;

// A physical Caps Lock, remapped to F18 and turned into Hyper by the tap, carries a letter to the
// shortcut registered for it through the system's hot keys and the engine, as in the program.
TEST(HyperKeyShortcutEndToEndTest, ALetterPressedWhileCapsLockIsHeldReachesItsHyperShortcut) {
    testing::HyperKeyWorld world;
    world.hid().storeProperty(os::userKeyMappingProperty,
                              json::json::array({json::json{{os::keyMappingSourceKey, os::HIDKeyboardUsage::capsLock},
                                                            {os::keyMappingDestinationKey, os::HIDKeyboardUsage::f18}}}));
    ASSERT_TRUE(world.tap->start());

    auto& keyboard = world.keyboard();
    GlobalHotkeyEngine engine(GlobalHotkeyEngineEnvironment{keyboard.hotKeys(), keyboard.eventTaps(),
                                                            keyboard.eventMonitors(), keyboard, world.world.executor,
                                                            world.world.clock, world.logger, false},
                              true);
    engine.physicalShiftSnapshots().setReadSnapshot([&tap = *world.tap] { return tap.physicalShiftSnapshot(); });
    std::vector<std::string> fired;
    engine.onEvent = [&](const ShortcutRegistrationOwner& owner) { fired.push_back(owner.logDescription()); };
    const auto binding = Uuid::random();
    const auto owner = ShortcutRegistrationOwner::appBinding(binding);
    engine.registerShortcut(
        GlobalShortcutBinding{KeyBinding{vk::k, "K"}, {.command = true, .control = true, .option = true},
                              HyperShortcutLayer::base},
        owner, ModifierOnlyInterveningKeyPolicy::interrupt);
    world.settle();

    keyboard.pressKey(vk::capsLock);
    world.settle();
    keyboard.tapKey(vk::k);
    world.settle();
    EXPECT_EQ(fired, std::vector<std::string>{owner.logDescription()});

    // Without Caps Lock the same letter is only a letter.
    keyboard.releaseKey(vk::capsLock);
    world.advance(140ms);
    keyboard.tapKey(vk::k);
    world.settle();
    EXPECT_EQ(fired.size(), 1u);
    engine.stop();
    world.tap->stop();
}

}  // namespace
}  // namespace torvane::hyper_key_shortcut_end_to_end_tests
