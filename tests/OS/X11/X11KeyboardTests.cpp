// The keyboard of a real X server: hot keys as key grabs, the raw events the taps see, posting,
// the layout's key names and the keymap remap of the Hyper key. The user types through XTest on a
// connection of the test's own, which is also the "other client" that holds grabs and keymaps.

#include "OS/X11/X11KeyboardTestSupport.hpp"

namespace torvane::os::x11_keyboard_tests {
namespace {


class X11HotKeyLockTest : public X11KeyboardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(X11HotKeyLockTest, ARegisteredShortcutReachesItsOwnerOnceWhateverNumLockSays) {
    const bool numLockOn = GetParam();
    auto& events = recordHotKeys();
    ASSERT_TRUE(keyboard().hotKeys().registerHotKey(vk::k, CarbonModifier::controlKey | CarbonModifier::optionKey,
                                                    {0x54525641, 7}));
    if (numLockOn) userChord({}, numLockKey);
    userChord({controlKey, altKey}, kKey);
    ASSERT_TRUE(settle([&] { return events.size() >= 2; }));
    sync();
    if (numLockOn) userChord({}, numLockKey);
    sync();
    EXPECT_EQ(kindsAndIDs(events), kindsAndIDs(pressAndRelease(7)));
}

INSTANTIATE_TEST_SUITE_P(NumLock, X11HotKeyLockTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// A chord typed at a tool's speed: every key goes down and up at once, the modifiers let go either
// before the shortcut's own key (as xdotool types it) or after it. While the shortcut's grab holds
// the keyboard the server sends no raw events (or, with the input focus at PointerRoot, raw events
// as well as the core ones), yet no key may stay held in the program's state, and the taps hear
// every release once.
struct ChordOrder {
    const char* name;
    bool modifiersLetGoFirst;
    bool focusAtPointerRoot;
};

class X11HotKeyChordOrderTest : public X11KeyboardTest, public ::testing::WithParamInterface<ChordOrder> {};

TEST_P(X11HotKeyChordOrderTest, NoKeyStaysHeldAfterAShortcutTypedAtOnce) {
    const bool modifiersLetGoFirst = GetParam().modifiersLetGoFirst;
    auto& events = recordHotKeys();
    auto& tapped = recordTap();
    ASSERT_TRUE(keyboard().hotKeys().registerHotKey(
        vk::k, CarbonModifier::controlKey | CarbonModifier::optionKey | CarbonModifier::cmdKey, {0x54525641, 11}));
    const auto focusBefore = adoptReply(xcb_get_input_focus_reply(userConnection(), xcb_get_input_focus(userConnection()), nullptr));
    ASSERT_TRUE(focusBefore);
    if (GetParam().focusAtPointerRoot) {
        xcb_set_input_focus(userConnection(), XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
    }
    sync();
    // What an earlier test on this server typed last may still be on its way to the taps.
    settle([] { return true; });
    tapped.clear();
    const std::vector<xcb_keycode_t> modifiers{controlKey, altKey, superKey};
    for (const auto modifier : modifiers) userKey(modifier, true);
    userKey(kKey, true);
    if (!modifiersLetGoFirst) userKey(kKey, false);
    for (const auto modifier : modifiers) userKey(modifier, false);
    if (modifiersLetGoFirst) userKey(kKey, false);
    ASSERT_TRUE(settle([&] { return events.size() >= 2; }));
    sync();
    EXPECT_EQ(kindsAndIDs(events), kindsAndIDs(pressAndRelease(11)));
    for (const auto stateID : {EventSourceStateID::hidSystemState, EventSourceStateID::combinedSessionState}) {
        EXPECT_EQ(keyboard().flagsState(stateID), 0u);
        EXPECT_FALSE(keyboard().keyState(stateID, vk::k));
    }
    ASSERT_FALSE(tapped.empty());
    EXPECT_EQ(tapped.back().flags, 0u) << "the last event the taps heard still had a modifier held";
    EXPECT_EQ(std::ranges::count_if(tapped, [](const KeyEvent& event) { return event.type == EventType::keyUp; }), 1);

    // The next key is a plain key again: no modifier rides along.
    tapped.clear();
    userChord({}, jKey);
    ASSERT_TRUE(settle([&] { return tapped.size() >= 2; }));
    EXPECT_EQ(tapped.front().flags, 0u);
    xcb_set_input_focus(userConnection(), focusBefore->revert_to, focusBefore->focus, XCB_CURRENT_TIME);
    sync();
}

INSTANTIATE_TEST_SUITE_P(ReleaseOrder, X11HotKeyChordOrderTest,
                         ::testing::Values(ChordOrder{"KeyFirst", false, false}, ChordOrder{"ModifiersFirst", true, false},
                                           ChordOrder{"KeyFirstFocusAtPointerRoot", false, true},
                                           ChordOrder{"ModifiersFirstFocusAtPointerRoot", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another client moves the keys of a real modifier to another while the program runs (the Alt
// keys, or Num Lock, to Mod3, which no key uses by default): a shortcut registered before the
// change is grabbed again for the new modifiers and one registered after it is grabbed for them
// at once, and both fire once per press, Num Lock lit or not.
struct ModifierMove {
    const char* name;
    // The real modifier (0 Shift to 7 Mod5) whose keys move to Mod3.
    int modifier;
    bool numLockOn;
};

class X11ModifierMapChangeTest : public X11KeyboardTest, public ::testing::WithParamInterface<ModifierMove> {
protected:
    static constexpr int mod3 = 5;

    // Swaps the keys bound to the two real modifiers.
    void swapModifiers(int first, int second) {
        noteKeymapChanged();
        auto modifiers = snapshot().modifiers;
        ASSERT_EQ(modifiers.size() % 8, 0u);
        const auto perModifier = static_cast<std::ptrdiff_t>(modifiers.size() / 8);
        std::swap_ranges(modifiers.begin() + first * perModifier, modifiers.begin() + (first + 1) * perModifier,
                         modifiers.begin() + second * perModifier);
        auto* user = xcb_connect(displayName().c_str(), nullptr);
        const auto reply = adoptReply(xcb_set_modifier_mapping_reply(
            user, xcb_set_modifier_mapping(user, static_cast<std::uint8_t>(perModifier), modifiers.data()), nullptr));
        xcb_disconnect(user);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, XCB_MAPPING_STATUS_SUCCESS);
        sync();
    }
};

TEST_P(X11ModifierMapChangeTest, ShortcutsFireWithTheModifiersTheServerBindsNow) {
    const auto& move = GetParam();
    auto& events = recordHotKeys();
    const auto controlOption = CarbonModifier::controlKey | CarbonModifier::optionKey;
    ASSERT_TRUE(keyboard().hotKeys().registerHotKey(vk::k, controlOption, {0x54525641, 21}));
    swapModifiers(move.modifier, mod3);
    ASSERT_TRUE(keyboard().hotKeys().registerHotKey(vk::j, controlOption, {0x54525641, 22}));
    if (move.numLockOn) userChord({}, numLockKey);
    userChord({controlKey, altKey}, kKey);
    userChord({controlKey, altKey}, jKey);
    settle([&] { return events.size() >= 4; });
    sync();
    if (move.numLockOn) userChord({}, numLockKey);
    sync();
    auto expected = kindsAndIDs(pressAndRelease(21));
    std::ranges::copy(kindsAndIDs(pressAndRelease(22)), std::back_inserter(expected));
    EXPECT_EQ(kindsAndIDs(events), expected);
}

INSTANTIATE_TEST_SUITE_P(Moves, X11ModifierMapChangeTest,
                         ::testing::Values(ModifierMove{"AltToMod3", 3, false}, ModifierMove{"AltToMod3NumLockOn", 3, true},
                                           ModifierMove{"NumLockToMod3NumLockOn", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11KeyboardTest, AShortcutAnotherClientGrabbedFailsAndAnUnregisteredOneIsFreed) {
    const auto controlAlt = static_cast<std::uint16_t>(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    ASSERT_TRUE(userGrab(jKey, controlAlt));
    const auto taken =
        keyboard().hotKeys().registerHotKey(vk::j, CarbonModifier::controlKey | CarbonModifier::optionKey, {1, 1});
    userUngrab(jKey, controlAlt);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), eventHotKeyExistsErr);

    const auto ours =
        keyboard().hotKeys().registerHotKey(vk::l, CarbonModifier::controlKey | CarbonModifier::optionKey, {1, 2});
    ASSERT_TRUE(ours);
    EXPECT_FALSE(userGrab(lKey, controlAlt));
    EXPECT_EQ(keyboard().hotKeys().unregisterHotKey(*ours), noErr);
    sync();
    EXPECT_TRUE(userGrab(lKey, controlAlt));
    userUngrab(lKey, controlAlt);
}

TEST_F(X11KeyboardTest, TapsSeeEveryKeyWithItsFlagsAndThePostedOnesCarryTheirMark) {
    auto& tapped = recordTap();
    userChord({shiftKey}, kKey);
    ASSERT_TRUE(settle([&] { return tapped.size() >= 4; }));
    const auto shift = EventFlag::shift | EventFlag::leftShift;
    const std::vector<std::tuple<EventType, KeyCode, EventFlags, std::int64_t>> typed{
        {EventType::flagsChanged, vk::shift, shift, 0},
        {EventType::keyDown, vk::k, shift, 0},
        {EventType::keyUp, vk::k, shift, 0},
        {EventType::flagsChanged, vk::shift, 0, 0}};
    std::vector<std::tuple<EventType, KeyCode, EventFlags, std::int64_t>> seen;
    for (const auto& event : tapped) seen.emplace_back(event.type, event.keyCode, event.flags, event.sourceUserData);
    EXPECT_EQ(seen, typed);

    tapped.clear();
    const auto down = keyboard().createKeyboardEvent(EventSource{EventSourceStateID::hidSystemState, 42}, vk::k, true);
    ASSERT_TRUE(down);
    keyboard().post(*down);
    ASSERT_TRUE(settle([&] { return keyboard().keyState(EventSourceStateID::combinedSessionState, vk::k); }));
    EXPECT_FALSE(keyboard().keyState(EventSourceStateID::hidSystemState, vk::k)) << "a posted key is not the user's";
    auto up = *down;
    up.type = EventType::keyUp;
    keyboard().post(up);
    ASSERT_TRUE(settle([&] { return tapped.size() >= 2; }));
    EXPECT_EQ(tapped[0].sourceUserData, 42);
    EXPECT_EQ(tapped[1].type, EventType::keyUp);
    EXPECT_EQ(tapped[1].sourceUserData, 42);
}

TEST_F(X11KeyboardTest, TheLayoutNamesTheKeysAsTheServersKeymapTypesThem) {
    const auto layout = keyboard().keyboardLayout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->textForKeyCode(vk::a), "a");
    EXPECT_EQ(layout->textForKeyCode(vk::one), "1");
    EXPECT_EQ(layout->textForKeyCode(vk::slash), "/");
    EXPECT_EQ(layout->textForKeyCode(vk::escape), std::nullopt);
}



// The Quick Layout hold from the keys held on the server: Control, Alt and Super held past the
// hold's duration on the program's clock start, fire and release the hold; a short tap steps back
// through the window history instead.
TEST_F(X11KeyboardTest, TheModifierOnlyHoldAndTapFollowTheServersKeysOnTheProgramsClock) {
    auto logs = std::make_shared<MemoryLogStore>();
    Logger logger{"Hotkeys", logs, clock()};
    const auto madeEngine = makeEngine(logger);
    auto& engine = *madeEngine;
    std::vector<std::string> calls;
    const auto record = [&](std::string what) {
        return [&calls, what](const ShortcutRegistrationOwner& owner) { calls.push_back(what + " " + owner.logDescription()); };
    };
    engine.onEvent = record("event");
    engine.onModifierOnlyHoldStartEvent = record("holdStart");
    engine.onModifierOnlyHoldEvent = record("hold");
    engine.onModifierOnlyHoldReleaseEvent = record("holdRelease");
    engine.onModifierOnlyHoldCancelEvent = record("holdCancel");
    engine.setModifierOnlyRegistration(GlobalHotkeyEngine::ModifierOnlyRegistration{
        ShortcutRegistrationOwner::quickLayoutHold(), {.command = true, .control = true, .option = true}, 0.5, true});
    engine.modifierOnlyStateMachine().holdDuration = 0.5;
    engine.modifierOnlyStateMachine().historyNavigationMode = HyperHistoryNavigationMode::singleTap;
    engine.installModifierOnlyEventTap();
    const std::vector<xcb_keycode_t> hyper{controlKey, altKey, superKey};
    // Key by key, each handled before the next, as at a person's pace.
    const auto press = [&](xcb_keycode_t key, bool isDown) {
        userKey(key, isDown);
        sync();
    };
    const auto hold = [&](bool isDown) {
        for (const auto key : hyper) press(key, isDown);
    };
    const auto take = [&] { return std::exchange(calls, {}); };

    hold(true);
    clock().advance(std::chrono::milliseconds(490));
    sync();
    EXPECT_EQ(take(), std::vector<std::string>{"holdStart quickLayoutHold"});
    clock().advance(std::chrono::milliseconds(10));
    sync();
    EXPECT_EQ(take(), std::vector<std::string>{"hold quickLayoutHold"});
    hold(false);
    EXPECT_EQ(take(), std::vector<std::string>{"holdRelease quickLayoutHold"});

    hold(true);
    clock().advance(std::chrono::milliseconds(100));
    hold(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"holdStart quickLayoutHold", "holdRelease quickLayoutHold",
                                                "event windowHistoryBack"}));
    engine.stop();
}

}  // namespace
}  // namespace torvane::os::x11_keyboard_tests
