/*
 * Checks how a set of app settings turns into the one registration made of modifiers alone, and
 * what else that step changes on the engine. Each case builds a fresh engine, passes the settings
 * to registerModifierOnlyShortcuts and reads back the registration, the event tap, the physical
 * Hyper input and the state machine. The tap must exist exactly when a registration does. A last
 * run passes true as the final argument and expects neither.
 */
#include "Platform/Hotkeys/ModifierOnlyShortcutRegistration.hpp"

#include <gtest/gtest.h>

#include "Platform/Hotkeys/GlobalHotkeyEngineTestSupport.hpp"

namespace torvane::testing::modifier_only_shortcut_registration_tests {
namespace {

using Mode = HyperHistoryNavigationMode;
using Registration = GlobalHotkeyEngine::ModifierOnlyRegistration;

TEST_F(GlobalHotkeyEngineTest, TheSettingsDecideTheModifierOnlyRegistrationAndItsTap) {
    struct Case {
        const char* name;
        bool isLayoutEnabled;
        Mode mode;
        bool usesInternalHyperKey;
        ShortcutModifierSet modifiers;
        std::optional<Registration> registration;
        bool usesPhysicalHyperInput;
        Mode machineMode;
    };
    // The owner is the quick layout hold even when history taps alone call for the registration;
    // that case differs just in having the hold turned off.
    const auto hold = [](bool isHoldEnabled, ShortcutModifierSet modifiers = hyper) {
        return Registration{ShortcutRegistrationOwner::quickLayoutHold(), modifiers, 0.7, isHoldEnabled};
    };
    const Case cases[] = {
        {"layouts and double taps with the built-in key", true, Mode::doubleTap, true, hyper, hold(true), true, Mode::doubleTap},
        {"layouts without history taps", true, Mode::off, true, hyper, hold(true), false, Mode::off},
        {"history taps alone, from modifier flags", false, Mode::singleTap, false, hyper, hold(false), false, Mode::singleTap},
        {"neither", false, Mode::off, true, hyper, std::nullopt, false, Mode::off},
        {"Shift alone is no Hyper", true, Mode::doubleTap, true, {.shift = true}, std::nullopt, true, Mode::doubleTap},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto engine = makeEngine();
        // Set to down first, so that the check for false below shows that registering resets it.
        engine->setPhysicalHyperDown(true);
        AppSettings settings;
        settings.isLayoutEnabled = testCase.isLayoutEnabled;
        settings.hyperHistoryNavigationMode = testCase.mode;
        settings.usesInternalHyperKey = testCase.usesInternalHyperKey;
        settings.appShortcutModifiers = testCase.modifiers;
        settings.quickLayoutHoldDuration = 0.7;

        registerModifierOnlyShortcuts(*engine, settings, false);
        EXPECT_EQ(engine->modifierOnlyRegistration(), testCase.registration);
        EXPECT_EQ(engine->modifierOnlyEventTap().has_value(), testCase.registration.has_value());
        // Needs both the built-in key and a mode other than off, but no registration: Shift alone
        // gets none and still reads true.
        EXPECT_EQ(engine->usesPhysicalHyperInput(), testCase.usesPhysicalHyperInput);
        EXPECT_FALSE(engine->isPhysicalHyperDown());
        EXPECT_EQ(engine->modifierOnlyStateMachine().historyNavigationMode, testCase.machineMode);
        EXPECT_EQ(engine->modifierOnlyStateMachine().holdDuration, 0.7);
    }

    auto preview = makeEngine();
    registerModifierOnlyShortcuts(*preview, AppSettings{}, true);
    EXPECT_FALSE(preview->modifierOnlyRegistration());
    EXPECT_FALSE(preview->modifierOnlyEventTap());
}

}  // namespace
}  // namespace torvane::testing::modifier_only_shortcut_registration_tests
