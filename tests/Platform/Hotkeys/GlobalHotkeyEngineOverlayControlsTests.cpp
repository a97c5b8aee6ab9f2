/*
 * Checks how the key rows of Quick Layout and the Layout Creator become system hot keys, and how
 * the action key turns a move into a combine. Applying a configuration replaces the overlay's
 * earlier rows, and hot key counts and numeric IDs show which registrations really took place. The
 * later tests type chords and compare the recorded calls for each kind of action key: any Shift,
 * the right Shift, a physically tracked Shift and a key of the user's choice. Rows share the
 * system's hot keys with global shortcuts, so the order of registration decides who gets a key.
 */
#include <gtest/gtest.h>

#include "Platform/Hotkeys/GlobalHotkeyEngineTestSupport.hpp"
#include "Platform/Hotkeys/HotkeyError.hpp"

namespace torvane::testing::global_hotkey_engine_overlay_controls_tests {
namespace {

using Owner = ShortcutRegistrationOwner;
using Policy = ModifierOnlyInterveningKeyPolicy;

// Without a key binding the action key is a Shift key. The two flags narrow that: the first asks
// for physical Shift detection, the second for the right Shift alone.
const LayoutPlacementActionKey shiftActionKey{};
const LayoutPlacementActionKey rightShiftActionKey{std::nullopt, false, true};
const LayoutPlacementActionKey physicalShiftActionKey{std::nullopt, true, false};
const LayoutPlacementActionKey customFActionKey{KeyBinding{vk::f, "F"}, false, false};

// The defaults give the plain case, enabled with Shift and no Vim keys, so a test names just what
// it changes. Temporary shortcut keys stay empty throughout.
QuickLayoutHotkeyConfiguration quickLayout(LayoutPlacementActionKey actionKey = shiftActionKey, bool usesVim = false,
                                           bool isEnabled = true) {
    return {isEnabled, hyper, std::move(actionKey), usesVim, {}};
}

class GlobalHotkeyEngineOverlayControlsTest : public GlobalHotkeyEngineTest {
protected:
    // Counts what the simulated system holds and not what the engine asked for, so a refused row
    // is missing from the number.
    std::size_t registeredCount() { return keyboard().hotKeys().registeredHotKeys().size(); }

    // Created after the base fixture's constructor and destroyed before the base, so the engine
    // goes first.
    std::unique_ptr<GlobalHotkeyEngine> engine = makeEngine();
};

TEST_F(GlobalHotkeyEngineOverlayControlsTest, AConfigurationReplacesTheRowsAndAnEqualOneChangesNothing) {
    engine->applyQuickLayoutHotkeyConfiguration(quickLayout());
    EXPECT_EQ(registeredCount(), 23u);
    // Numbering starts at 1, so 23 rows use 1 to 23 and leave 24 as the next.
    EXPECT_EQ(engine->shortcuts().nextNumericID(), 24u);

    engine->applyQuickLayoutHotkeyConfiguration(quickLayout());
    EXPECT_EQ(engine->shortcuts().nextNumericID(), 24u) << "no hot key touched, no number spent";

    // The Vim keys add 8 rows, 23 + 8 = 31. The whole set is registered anew with 24 to 54, which
    // makes 55 the next number.
    engine->applyQuickLayoutHotkeyConfiguration(quickLayout(shiftActionKey, true));
    EXPECT_EQ(registeredCount(), 31u);
    EXPECT_EQ(engine->shortcuts().nextNumericID(), 55u);
    // An ID below 24 would be a row left over from the first configuration, or a number used
    // twice.
    for (const auto& hotKey : keyboard().hotKeys().registeredHotKeys()) EXPECT_GE(hotKey.hotKeyID.id, 24u);

    // Forgotten by `unregisterAll`, the same configuration registers in full again.
    engine->unregisterAll();
    // The remembered configuration has to go together with the hot keys. If it stayed, the next
    // call would look equal to it and register nothing.
    EXPECT_EQ(registeredCount(), 0u);
    engine->applyQuickLayoutHotkeyConfiguration(quickLayout(shiftActionKey, true));
    EXPECT_EQ(registeredCount(), 31u);
}

TEST_F(GlobalHotkeyEngineOverlayControlsTest, ADisabledConfigurationRegistersNothingButKeepsItsKeys) {
    // H is both the action key and a Vim key, so it shows up once in the set of ignored keys
    // below.
    engine->applyQuickLayoutHotkeyConfiguration(quickLayout({KeyBinding{vk::h, "H"}, false, false}, true, false));
    EXPECT_EQ(registeredCount(), 0u);
    // Not even a number is spent, so the rows are never offered to the system and are not
    // registered and then taken back.
    EXPECT_EQ(engine->shortcuts().nextNumericID(), 1u);
    EXPECT_EQ(engine->eventTapKeyEvents().additionalIgnoredKeyCodes(), (std::set<os::KeyCode>{vk::h, vk::j, vk::k, vk::l}));

    engine->applyQuickLayoutHotkeyConfiguration(quickLayout());
    // With Shift as the action key and no Vim keys there is nothing to add to the ignored keys,
    // and those of the earlier configuration are gone.
    EXPECT_TRUE(engine->eventTapKeyEvents().additionalIgnoredKeyCodes().empty());
}

TEST_F(GlobalHotkeyEngineOverlayControlsTest, LayoutCreatorKeysExistOnlyWhileItShowsAndReleasesSendNothing) {
    engine->applyLayoutCreatorHotkeyConfiguration({true, shiftActionKey, false});
    // These rows work without Hyper, so they take bare arrows away from the app. That is why they
    // must vanish when the Layout Creator closes.
    EXPECT_EQ(registeredCount(), 25u);
    EXPECT_TRUE(engine->overlayControls().isLayoutCreatorControlsEnabled());

    typeChord({}, vk::leftArrow);
    typeChord({vk::shift}, vk::leftArrow);
    typeChord({vk::command}, vk::deleteKey);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"layoutCreator move(left)", "layoutCreator combine(left)",
                                                     "layoutCreator deleteWorkspace"}));
    // The four events are the down and up of Shift and of Command. The arrows and Delete are taken
    // by the hot keys, releases included.
    EXPECT_EQ(keyboard().deliveredEvents().size(), 4u) << "only Shift and Command reach the app";

    engine->applyLayoutCreatorHotkeyConfiguration({false, shiftActionKey, false});
    EXPECT_EQ(registeredCount(), 0u);
    EXPECT_FALSE(engine->overlayControls().isLayoutCreatorControlsEnabled());
    typeChord({}, vk::leftArrow);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(GlobalHotkeyEngineOverlayControlsTest, ARefusedControlKeyIsLoggedAndTheOverlayWorksWithoutIt) {
    // Makes the system turn down one single chord, Hyper+Tab, as if something else already held
    // it.
    keyboard().hotKeys().refuseHotKey(vk::tab, hyperMask);
    engine->applyQuickLayoutHotkeyConfiguration(quickLayout());
    EXPECT_EQ(log(), std::vector<std::string>{"Quick Layout control registration failed keyCode=48 modifiers=6400 status=-9878"});
    EXPECT_EQ(registeredCount(), 22u);
    // The refused row still used up a number: 22 hot keys are registered, but the next ID is 24 as
    // with all 23.
    EXPECT_EQ(engine->shortcuts().nextNumericID(), 24u);

    typeChord({vk::command, vk::control, vk::option}, vk::tab);
    // Tab does nothing, while Escape from the same configuration still cancels: one refusal does
    // not stop the other rows.
    typeChord({vk::command, vk::control, vk::option}, vk::escape);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"quickLayout cancel"});
}

TEST_F(GlobalHotkeyEngineOverlayControlsTest, WhoeverRegistersAKeyFirstKeepsIt) {
    // The coordinator registers the global shortcuts before the overlays, so a shortcut on a
    // control key wins and the control row is refused.
    engine->registerShortcut(shortcut(vk::tab, "TAB"), Owner::cycleWorkspaceWindows(), Policy::interrupt);
    engine->applyQuickLayoutHotkeyConfiguration(quickLayout());
    EXPECT_EQ(log().back(), "Quick Layout control registration failed keyCode=48 modifiers=6400 status=-9878");
    typeChord(hyperKeys, vk::tab);
    // Minus shows that the overlay lost only the row for Tab.
    typeChord(hyperKeys, vk::minus);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"event cycleWorkspaceWindows", "quickLayout adjustSize(smaller)"}));

    // Registered the other way round, the shortcut is the one refused.
    engine->unregisterAll();
    engine->applyQuickLayoutHotkeyConfiguration(quickLayout());
    // A refused shortcut throws, whereas a refused control row is just logged. The caller of
    // registerShortcut has to be ready for HotkeyError.
    EXPECT_THROW(engine->registerShortcut(shortcut(vk::tab, "TAB"), Owner::cycleWorkspaceWindows(), Policy::interrupt), HotkeyError);
    typeChord(hyperKeys, vk::tab);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"quickLayout advanceScreen"});
}

TEST_F(GlobalHotkeyEngineOverlayControlsTest, AKeyNeedingTheRightShiftIsDroppedOtherwise) {
    HyperKeyPhysicalShiftSnapshot shifts = rightShift;
    // The reader captures shifts by reference, so assigning to it in the loop changes what the
    // engine sees without reading the keyboard.
    engine->physicalShiftSnapshots().setReadSnapshot([&] { return shifts; });
    engine->applyQuickLayoutHotkeyConfiguration(quickLayout(rightShiftActionKey));
    const std::pair<const char*, HyperKeyPhysicalShiftSnapshot> cases[] = {
        {"right Shift", rightShift},
        {"left Shift", leftShift},
        {"both", bothShifts},
        {"unresolved", HyperKeyPhysicalShiftSnapshot{false, true, false}},
    };
    for (const auto& [name, snapshot] : cases) {
        SCOPED_TRACE(name);
        shifts = snapshot;
        // The same keys are typed in every round, right Shift included, so the result depends on
        // the snapshot alone.
        typeChord({vk::command, vk::control, vk::option, vk::rightShift}, vk::leftArrow);
        const bool isRightOnly = snapshot == rightShift;
        // A chord that fails the right Shift test is dropped altogether and does not fall back to
        // a plain move.
        EXPECT_EQ(takeCalls(), isRightOnly ? std::vector<std::string>{"quickLayout move(left, combining)"} : std::vector<std::string>{});
    }
}

TEST_F(GlobalHotkeyEngineOverlayControlsTest, BothShiftKeysCancelTheRightShiftActionKeyUntilBothAreUp) {
    // From here on the Shift snapshot follows the simulated keys, so pressing and releasing them
    // is enough to change it.
    readShiftFromKeyboard(*engine);
    registerQuickLayoutHold(*engine);
    engine->applyQuickLayoutHotkeyConfiguration(quickLayout(rightShiftActionKey));
    for (const auto key : hyperKeys) press(key);
    // An action key change is reported only in an open session, so the test stops here if the hold
    // did not start.
    ASSERT_EQ(takeCalls(), std::vector<std::string>{"holdStart quickLayoutHold"});

    press(vk::rightShift);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"quickLayout actionModifierChanged(1)"});
    EXPECT_TRUE(engine->overlayControls().isQuickLayoutActionKeyPressed());
    press(vk::shift);
    // With both Shift keys down the right one no longer stands alone. The client is told of a
    // cancellation and not of a change to 0 and an end, which would look like a normal release.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"quickLayout actionModifierCancelled"});
    release(vk::shift);
    EXPECT_TRUE(takeCalls().empty()) << "still rejected while the right Shift is down";
    EXPECT_FALSE(engine->overlayControls().isQuickLayoutActionKeyPressed());
    // With both keys up the rejection is lifted, and the next right Shift counts as a fresh press.
    release(vk::rightShift);
    press(vk::rightShift);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"quickLayout actionModifierChanged(1)"});
    release(vk::rightShift);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"quickLayout actionModifierChanged(0)", "quickLayout actionModifierEnded"}));
}

TEST_F(GlobalHotkeyEngineOverlayControlsTest, TheLayoutCreatorTracksTheRightShiftUntilBothShiftKeysAreDown) {
    readShiftFromKeyboard(*engine);
    engine->applyLayoutCreatorHotkeyConfiguration({true, rightShiftActionKey, false});
    // Each step is press or release, the key, and whether the action key counts as held
    // afterwards. The third step is the telling one: the right Shift is alone again, but stays
    // untracked until it has been released.
    const std::vector<std::tuple<bool, os::KeyCode, bool>> steps{
        {true, vk::rightShift, true}, {true, vk::shift, false},       {false, vk::shift, false},
        {false, vk::rightShift, false}, {true, vk::rightShift, true}, {false, vk::rightShift, false},
    };
    for (const auto& [isPress, key, isTracked] : steps) {
        isPress ? press(key) : release(key);
        EXPECT_EQ(engine->overlayControls().isLayoutCreatorActionKeyPressed(), isTracked) << (isPress ? "press " : "release ") << key;
    }
}

TEST_F(GlobalHotkeyEngineOverlayControlsTest, ACustomActionKeyTurnsMovesIntoCombinesWhileItIsHeld) {
    registerQuickLayoutHold(*engine);
    engine->applyQuickLayoutHotkeyConfiguration(quickLayout(customFActionKey));
    // F is ignored by the key event count, so holding it does not spoil the hold it is used in.
    EXPECT_EQ(engine->eventTapKeyEvents().additionalIgnoredKeyCodes(), std::set<os::KeyCode>{vk::f});
    for (const auto key : hyperKeys) press(key);
    // F goes down before the arrow and comes up after it. The second arrow, typed with F released,
    // moves again, so the state follows the key and does not stick.
    press(vk::f);
    press(vk::leftArrow);
    release(vk::leftArrow);
    release(vk::f);
    press(vk::leftArrow);
    release(vk::leftArrow);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "holdStart quickLayoutHold",
                               "quickLayout actionModifierChanged(1)",
                               "quickLayout move(left, combining)",
                               "quickLayout actionModifierChanged(0)",
                               "quickLayout actionModifierEnded",
                               "quickLayout move(left, moving)",
                           }));
}

TEST_F(GlobalHotkeyEngineOverlayControlsTest, WithPhysicalShiftDetectionTheLayoutCreatorCombinesOnlyWhileShiftIsTracked) {
    engine->applyLayoutCreatorHotkeyConfiguration({true, physicalShiftActionKey, false});
    press(vk::shift);
    EXPECT_TRUE(engine->overlayControls().isLayoutCreatorActionKeyPressed());
    // The chord itself has no modifiers. What makes this a combine is the Shift tracked as held,
    // and after its release the identical chord moves.
    typeChord({}, vk::leftArrow);
    release(vk::shift);
    EXPECT_FALSE(engine->overlayControls().isLayoutCreatorActionKeyPressed());
    typeChord({}, vk::leftArrow);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"layoutCreator combine(left)", "layoutCreator move(left)"}));
}

}  // namespace
}  // namespace torvane::testing::global_hotkey_engine_overlay_controls_tests
