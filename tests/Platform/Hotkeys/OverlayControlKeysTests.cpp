/*
 * Drives OverlayControlKeys on a simulated desktop and checks what it registers, which keys it
 * recognises and what it delivers. A test applies a configuration first, then reports action key
 * changes with the event flags and a snapshot of the physical Shift keys, or asks about a single
 * key. The fixture supplies the Hyper modifiers through a callback, so a test can change or remove
 * them between two calls. Deliveries and hold restarts go into one list of strings, which keeps
 * their order relative to each other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/MemoryLogStore.hpp"
#include "OS/Simulated/DesktopBuilder.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Hotkeys/OverlayControlKeys.hpp"

namespace torvane::overlay_control_keys_tests {
namespace {

namespace vk = os::vk;
namespace Flag = os::EventFlag;

constexpr ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = false};
// The event flag form of the same chord as the modifier set above; the two must agree, or no key
// press would match the table.
constexpr os::EventFlags hyperFlags = Flag::command | Flag::control | Flag::option;
// The first flag is the left Shift and the second the right one; the third is true in all three
// snapshots.
const HyperKeyPhysicalShiftSnapshot noShift{false, false, true};
const HyperKeyPhysicalShiftSnapshot rightShift{false, true, true};
const HyperKeyPhysicalShiftSnapshot bothShifts{true, true, true};
const LayoutPlacementActionKey shiftActionKey{};
const LayoutPlacementActionKey rightShiftActionKey{std::nullopt, false, true};

// The control keys on a simulated keyboard, with the engine's side played by plain values: a
// counter for the numbers, a Hyper registration that can be taken away, and every delivery and hold
// restart written down.
class OverlayControlKeysTest : public ::testing::Test {
protected:
    os::HotKeyService& hotKeys() { return world.desktop.keyboard().hotKeys(); }

    os::SimulatedWorld world{os::DesktopBuilder().display(Rect(0, 0, 1440, 900))};
    Logger logger{"Hotkeys", std::make_shared<MemoryLogStore>(), world.clock};
    EventTapKeyEventRecorder recorder;
    ModifierOnlyHotkeyStateMachine machine;
    bool usesPhysicalHyperInput = false;
    // Empty stands for no modifier-only registration.
    std::optional<ShortcutModifierSet> hyperModifiers = hyper;
    std::uint32_t nextID = 1;
    std::vector<std::string> calls;
    std::function<void(const QuickLayoutControl&)> onQuickLayoutControl = [this](const QuickLayoutControl& control) {
        // Everything but a move is written as "other", including a change of the action key.
        calls.push_back(control.kind == QuickLayoutControl::Kind::move ? "move" : "other");
    };
    std::function<void(const LayoutCreatorControl&)> onLayoutCreatorControl = [this](const LayoutCreatorControl& control) {
        using Kind = LayoutCreatorControl::Kind;
        calls.push_back(control.kind == Kind::move ? "creator move" : control.kind == Kind::combine ? "creator combine" : "creator other");
    };
    // Members are initialised in the order they are declared, so this one has to come after the
    // world, the logger, the recorder and the callbacks that its services are built from.
    OverlayControlKeys keys{OverlayControlKeysServices{
        .hotKeys = hotKeys(),
        .hotKeySignature = 42,
        .logger = logger,
        .eventTapKeyEvents = recorder,
        .modifierOnlyStateMachine = machine,
        .usesPhysicalHyperInput = usesPhysicalHyperInput,
        .hyperModifiers = [this] { return hyperModifiers; },
        .takeNumericID = [this] { return nextID++; },
        .restartModifierOnlyHold = [this] { calls.push_back("restart hold"); },
        .onQuickLayoutControl = onQuickLayoutControl,
        .onLayoutCreatorControl = onLayoutCreatorControl,
    }};
};

TEST_F(OverlayControlKeysTest, ConfigurationsRegisterUnderTheEnginesNumbersAndForgetAllTakesThemAway) {
    keys.applyQuickLayoutHotkeyConfiguration({true, hyper, shiftActionKey, false, {}});
    const std::size_t quickLayoutRows = keys.quickLayoutControls().hotkeysByID.size();
    EXPECT_GT(quickLayoutRows, 0u);
    // The counter starts at 1, so after N rows it stands at N + 1. A row that took two numbers, or
    // none, would break the equality.
    EXPECT_EQ(nextID, quickLayoutRows + 1) << "one number from the engine's counter per row";
    for (const auto& [id, hotKey] : keys.quickLayoutControls().hotkeysByID) EXPECT_NE(keys.quickLayoutControls().registration(id), nullptr);

    keys.applyQuickLayoutHotkeyConfiguration({true, hyper, shiftActionKey, false, {}});
    // The counter would have moved on if the rows had been registered a second time.
    EXPECT_EQ(nextID, quickLayoutRows + 1) << "an equal configuration changes nothing";

    keys.applyLayoutCreatorHotkeyConfiguration({true, shiftActionKey, false});
    EXPECT_TRUE(keys.isLayoutCreatorControlsEnabled());
    EXPECT_FALSE(keys.layoutCreatorControls().hotkeysByID.empty());

    keys.forgetAll();
    EXPECT_TRUE(keys.quickLayoutControls().hotkeysByID.empty());
    EXPECT_TRUE(keys.layoutCreatorControls().hotkeysByID.empty());
    // The applied configurations are dropped together with the rows. Since an equal configuration
    // is skipped, one that was kept would stop the same keys from being registered again.
    EXPECT_FALSE(keys.appliedQuickLayoutConfiguration());
    EXPECT_FALSE(keys.appliedLayoutCreatorConfiguration());
    EXPECT_FALSE(keys.isLayoutCreatorControlsEnabled());
}

TEST_F(OverlayControlKeysTest, TheQuickLayoutActionKeyCountsOnlyWithHyperAndARegistration) {
    keys.applyQuickLayoutHotkeyConfiguration({true, hyper, shiftActionKey, false, {}});

    keys.updateQuickLayoutActionKey(vk::shift, true, Flag::shift, noShift);
    EXPECT_FALSE(keys.isQuickLayoutActionKeyPressed()) << "outside a hold, Shift without Hyper is not the action key";

    keys.updateQuickLayoutActionKey(vk::shift, true, hyperFlags | Flag::shift, noShift);
    EXPECT_TRUE(keys.isQuickLayoutActionKeyPressed());
    // The press restarts the hold before it delivers the change. The list holds nothing else, so
    // the press without Hyper above left no trace.
    EXPECT_EQ(calls, (std::vector<std::string>{"restart hold", "other"}));

    keys.updateQuickLayoutActionKey(vk::shift, false, hyperFlags, noShift);
    EXPECT_FALSE(keys.isQuickLayoutActionKeyPressed());

    // The configuration stays applied and enabled; just the registration goes. That alone must
    // stop both the action key and the injected arrow, which carries the full Hyper flags.
    hyperModifiers.reset();
    // Removes the entries of the earlier press and release, so the final check covers the steps
    // without a registration.
    calls.clear();
    keys.updateQuickLayoutActionKey(vk::shift, true, hyperFlags | Flag::shift, noShift);
    EXPECT_FALSE(keys.isQuickLayoutActionKeyPressed()) << "no modifier-only registration, no action key";
    EXPECT_FALSE(keys.injectedQuickLayoutControl(vk::leftArrow, hyperFlags, noShift));
    EXPECT_TRUE(calls.empty());
}

TEST_F(OverlayControlKeysTest, BothShiftKeysVoidTheRightShiftLayoutCreatorKeyUntilBothAreUp) {
    keys.applyLayoutCreatorHotkeyConfiguration({true, rightShiftActionKey, false});

    keys.updateLayoutCreatorActionKey(vk::rightShift, true, Flag::shift, rightShift);
    EXPECT_TRUE(keys.isLayoutCreatorActionKeyPressed());

    // The left Shift joins the right one, which ends the press although the right Shift is still
    // down.
    keys.updateLayoutCreatorActionKey(vk::shift, true, Flag::shift, bothShifts);
    EXPECT_FALSE(keys.isLayoutCreatorActionKeyPressed());
    // The Shift flag stays set because the right Shift is still held. Going by the flags or the
    // snapshot alone would report a press here, so the rejection has to be remembered.
    keys.updateLayoutCreatorActionKey(vk::shift, false, Flag::shift, rightShift);
    EXPECT_FALSE(keys.isLayoutCreatorActionKeyPressed()) << "still void while right Shift is down";

    // The first snapshot with neither Shift down clears the rejection, and the next press of the
    // right Shift counts again.
    keys.updateLayoutCreatorActionKey(vk::rightShift, false, 0, noShift);
    keys.updateLayoutCreatorActionKey(vk::rightShift, true, Flag::shift, rightShift);
    EXPECT_TRUE(keys.isLayoutCreatorActionKeyPressed()) << "both up ends the rejection";

    keys.deliverLayoutCreatorControl(LayoutCreatorControl::move(LayoutPlacementDirection::left));
    // The move was handed over as a plain move and came out as a combine. It is the sole entry, so
    // the action key changes before it delivered nothing themselves.
    EXPECT_EQ(calls, (std::vector<std::string>{"creator combine"})) << "a move with the action key held combines";
}

// The table behind injected keys is kept between keys: every input it is built from must still
// reach the answer when it changes between two keys.
TEST_F(OverlayControlKeysTest, InjectedQuickLayoutKeysFollowEachChangeOfHyperAndConfiguration) {
    // Hyper without Control. The old chord still carries the Control flag and must stop matching,
    // which shows that extra modifiers are not ignored.
    const ShortcutModifierSet commandOption{.command = true, .control = false, .option = true, .shift = false};
    const os::EventFlags commandOptionFlags = Flag::command | Flag::option;
    const KeyBinding tKey{vk::t, "T"};
    const LayoutPlacementActionKey customActionKey{KeyBinding{vk::a, "A"}, false, false};
    // Hyper appears twice in a step: this field is what the callback returns, while the one inside
    // the configuration stays the same throughout. The steps named "Hyper changed" therefore show
    // that the answer follows the callback.
    struct Step {
        const char* change;
        std::optional<ShortcutModifierSet> hyper;
        QuickLayoutHotkeyConfiguration configuration;
        os::KeyCode keyCode;
        os::EventFlags flags;
        bool isControlKey;
    };
    // The order matters, since each step is judged against the table left by the one before. The T
    // key is asked for before, during and after its time as a transient key, so both a missed
    // addition and a stale row would show.
    const std::vector<Step> steps{
        {"first key", hyper, {true, hyper, shiftActionKey, false, {}}, vk::leftArrow, hyperFlags, true},
        {"H without the Vim keys", hyper, {true, hyper, shiftActionKey, false, {}}, vk::h, hyperFlags, false},
        {"Hyper changed: the old chord", commandOption, {true, hyper, shiftActionKey, false, {}}, vk::leftArrow, hyperFlags, false},
        {"Hyper changed: the new chord", commandOption, {true, hyper, shiftActionKey, false, {}}, vk::leftArrow, commandOptionFlags, true},
        {"Hyper back", hyper, {true, hyper, shiftActionKey, false, {}}, vk::leftArrow, hyperFlags, true},
        {"Vim keys on", hyper, {true, hyper, shiftActionKey, true, {}}, vk::h, hyperFlags, true},
        {"Vim keys on, an arrow", hyper, {true, hyper, shiftActionKey, true, {}}, vk::leftArrow, hyperFlags, true},
        {"no transient key yet", hyper, {true, hyper, shiftActionKey, true, {}}, vk::t, hyperFlags, false},
        {"a transient key", hyper, {true, hyper, shiftActionKey, true, {tKey}}, vk::t, hyperFlags, true},
        {"transient key gone", hyper, {true, hyper, shiftActionKey, true, {}}, vk::t, hyperFlags, false},
        {"Shift grows with Shift as action key", hyper, {true, hyper, shiftActionKey, false, {}}, vk::leftArrow, hyperFlags | Flag::shift, true},
        {"no Shift rows with a custom action key", hyper, {true, hyper, customActionKey, false, {}}, vk::leftArrow, hyperFlags | Flag::shift, false},
        {"the custom action key's own row", hyper, {true, hyper, customActionKey, false, {}}, vk::a, hyperFlags, true},
        {"Shift as action key again", hyper, {true, hyper, shiftActionKey, false, {}}, vk::leftArrow, hyperFlags | Flag::shift, true},
        {"no registration", std::nullopt, {true, hyper, shiftActionKey, false, {}}, vk::leftArrow, hyperFlags, false},
        {"turned off", hyper, {false, hyper, shiftActionKey, false, {}}, vk::leftArrow, hyperFlags, false},
    };
    for (const auto& step : steps) {
        hyperModifiers = step.hyper;
        // Where a step repeats the configuration before it, this call has nothing to change, and
        // the callback's value alone has to refresh the answer.
        keys.applyQuickLayoutHotkeyConfiguration(step.configuration);
        // Both questions must agree at each step: a key counts as a control key exactly when it
        // also yields a control.
        EXPECT_EQ(keys.isQuickLayoutControlKey(step.keyCode, step.flags, noShift), step.isControlKey) << step.change;
        EXPECT_EQ(keys.injectedQuickLayoutControl(step.keyCode, step.flags, noShift).has_value(), step.isControlKey)
            << step.change;
    }
}

}  // namespace
}  // namespace torvane::overlay_control_keys_tests
