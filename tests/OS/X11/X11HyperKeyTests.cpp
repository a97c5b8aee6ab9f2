// The Hyper key on a real X server: the keymap remap of Caps Lock (restored exactly, after a
// killed program too, whatever another client wrote meanwhile) and Caps Lock held or tapped
// through the program's own tap, remap client and hot-key engine.

#include "OS/X11/X11KeyboardTestSupport.hpp"

namespace torvane::os::x11_hyper_key_tests {
namespace {

TEST_F(X11KeyboardTest, TheHyperRemapMakesCapsLockSendF18AndStoppingRestoresTheKeymapExactly) {
    noteKeymapChanged();
    auto& remap = keyboard().hidEventSystem();
    EXPECT_EQ(remap.copyProperty(userKeyMappingProperty), std::nullopt);
    ASSERT_TRUE(remap.setProperty(userKeyMappingProperty, hyperMapping()));
    EXPECT_EQ(remap.copyProperty(userKeyMappingProperty), hyperMapping());
    auto& tapped = recordTap();
    sync();
    userChord({}, capsLockKey);
    ASSERT_TRUE(settle([&] { return tapped.size() >= 2; }));
    EXPECT_EQ(tapped[0].type, EventType::keyDown);
    EXPECT_EQ(tapped[0].keyCode, vk::f18);
    EXPECT_FALSE(remap.capsLockState()) << "Caps Lock no longer latches";

    ASSERT_TRUE(remap.setProperty(userKeyMappingProperty, nlohmann::json::array()));
    EXPECT_EQ(snapshot(), keymapBefore());
    EXPECT_EQ(remap.copyProperty(userKeyMappingProperty), std::nullopt);
}

TEST_F(X11KeyboardTest, ARemapLeftByAKilledProgramIsFoundAndRestoredByTheNextStart) {
    noteKeymapChanged();
    {
        auto crashed = X11Connection::open(displayName());
        ASSERT_TRUE(crashed);
        X11KeyRemap remap((*crashed)->raw(), (*crashed)->root());
        ASSERT_TRUE(remap.setProperty(userKeyMappingProperty, hyperMapping()));
        // The connection goes without the remap being taken away.
    }
    sync();
    EXPECT_NE(snapshot(), keymapBefore());
    X11KeyRemap nextStart(connection().raw(), connection().root());
    EXPECT_EQ(nextStart.copyProperty(userKeyMappingProperty), hyperMapping());
    ASSERT_TRUE(nextStart.setProperty(userKeyMappingProperty, nlohmann::json::array()));
    EXPECT_EQ(snapshot(), keymapBefore());
}

// A program ended with its remap in force, as by kill -9: the kernel closes its pipe to the keymap
// watcher it started with the first remap, and its connection, and nothing else happens. The
// watcher puts the keymap back exactly, without waiting for the next start. With Caps Lock (the
// Hyper key) held at the end it waits for the key's release: Caps Lock put back under the held key
// would lock it, and the server refuses a modifier map that binds a key held down.
class X11KeymapWatcherTest : public X11KeyboardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(X11KeymapWatcherTest, PutsTheKeymapBackWhenTheProgramEndsWithoutDoingSoOnceCapsLockIsLetGo) {
    const bool isCapsLockHeld = GetParam();
    noteKeymapChanged();
    X11KeyRemap reader(connection().raw(), connection().root());
    ASSERT_FALSE(reader.capsLockState());
    {
        auto killed = X11Connection::open(displayName());
        ASSERT_TRUE(killed);
        auto program = X11Keyboard::open(clock(), **killed);
        ASSERT_TRUE(program);
        // The watcher is built into "Helpers", beside the command-line tool.
        (*program)->watchKeyRemaps(std::filesystem::path(TORVANE_COMMAND_LINE_TOOL).parent_path() / "torvane-keymap-watcher");
        ASSERT_TRUE((*program)->hidEventSystem().setProperty(userKeyMappingProperty, hyperMapping()));
        if (isCapsLockHeld) userKey(capsLockKey, true);
        sync();
        ASSERT_NE(snapshot(), keymapBefore());
    }
    if (isCapsLockHeld) {
        // Held longer than a watcher that does not wait would try to bind the key to Lock again
        // (the server answers "busy" while the key is down; it tries again for a second).
        ::poll(nullptr, 0, 1500);
        EXPECT_FALSE(reader.capsLockState()) << "Caps Lock locked while still held";
        userKey(capsLockKey, false);
    }
    bool restored = false;
    for (int attempt = 0; attempt < 250 && !restored; ++attempt) {
        restored = snapshot() == keymapBefore();
        if (!restored) ::poll(nullptr, 0, 20);
    }
    EXPECT_TRUE(restored) << "Caps Lock still types F18 after the program ended";
    EXPECT_FALSE(reader.capsLockState()) << "Caps Lock's lock was left on";
    X11KeyRemap nextStart(connection().raw(), connection().root());
    EXPECT_EQ(nextStart.copyProperty(userKeyMappingProperty), std::nullopt) << "the record outlived the remap";
}

INSTANTIATE_TEST_SUITE_P(CapsLock, X11KeymapWatcherTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "HeldAtTheEnd" : "UpAtTheEnd"; });

// Any client can write the record the remap keeps on the root window.
TEST_F(X11KeyboardTest, AGarbledRemapRecordIsLeftOutAndTheRemapStillWorks) {
    noteKeymapChanged();
    auto other = X11Connection::open(displayName());
    ASSERT_TRUE(other);
    auto* raw = (*other)->raw();
    const std::string name = "_TORVANE_KEY_REMAP";
    const auto atomReply = xcb_intern_atom_reply(raw, xcb_intern_atom(raw, 0, name.size(), name.data()), nullptr);
    ASSERT_NE(atomReply, nullptr);
    const xcb_atom_t atom = atomReply->atom;
    free(atomReply);
    const std::vector<std::string> records{
        "not json",
        std::string(100000, '['),
        R"({"keys": 7})",
        R"({"keys": [1, "two", null, [], {}]})",
        R"({"keys": [{"keycode": "66", "applied": 1, "source": 1, "destination": 1, "original": [1]}]})",
        R"({"keys": [{"keycode": 1000, "applied": 1, "source": 1, "destination": 1, "original": [1]}]})",
        R"({"keys": [{"keycode": 66, "applied": 1, "source": -1, "destination": 1, "original": [1]}]})",
        R"({"keys": [{"keycode": 66, "applied": 1, "source": 1, "destination": 1, "modifier": "lock", "original": [1]}]})",
        R"({"keys": [{"keycode": 66, "applied": 1, "source": 1, "destination": 1, "original": []}]})",
    };
    for (const auto& record : records) {
        SCOPED_TRACE(record.substr(0, 80));
        xcb_change_property(raw, XCB_PROP_MODE_REPLACE, (*other)->root(), atom, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(record.size()), record.data());
        free(xcb_get_input_focus_reply(raw, xcb_get_input_focus(raw), nullptr));
        X11KeyRemap remap(connection().raw(), connection().root());
        const auto mapping = remap.copyProperty(userKeyMappingProperty);
        EXPECT_TRUE(!mapping || *mapping == nlohmann::json::array());
        ASSERT_TRUE(remap.setProperty(userKeyMappingProperty, hyperMapping()));
        EXPECT_EQ(remap.copyProperty(userKeyMappingProperty), hyperMapping());
        ASSERT_TRUE(remap.setProperty(userKeyMappingProperty, nlohmann::json::array()));
        EXPECT_EQ(snapshot(), keymapBefore());
    }
}

TEST_F(X11KeyboardTest, AKeyAnotherClientBoundAnewWhileRemappedKeepsItsNewBinding) {
    auto& remap = keyboard().hidEventSystem();
    ASSERT_TRUE(remap.setProperty(userKeyMappingProperty, hyperMapping()));
    userBind(capsLockKey, escapeKeysym);
    const auto mapping = remap.copyProperty(userKeyMappingProperty);
    EXPECT_TRUE(!mapping || *mapping == nlohmann::json::array()) << "Caps Lock still counts as remapped";
    ASSERT_TRUE(remap.setProperty(userKeyMappingProperty, nlohmann::json::array()));
    EXPECT_EQ(keysymOf(capsLockKey), escapeKeysym);
}

TEST_F(X11KeyboardTest, CapsLockHeldWithKFiresTheHyperShortcut) {
    noteKeymapChanged();
    ASSERT_TRUE(keyboard().hidEventSystem().setProperty(userKeyMappingProperty, hyperMapping()));
    // What the Hyper key's tap does: F18 down posts the four modifiers, F18 up releases them.
    const std::vector<KeyCode> hyper{vk::control, vk::option, vk::command, vk::shift};
    ASSERT_TRUE(keyboard().eventTaps().createSessionEventTap(
        EventTapPlacement::headInsert, EventTapOptions::active, keyboardEventMask,
        [&](const KeyEvent& event) -> std::optional<KeyEvent> {
            if (event.keyCode != vk::f18 || event.isAutorepeat) return event;
            for (const auto modifier : hyper) {
                keyboard().post(*keyboard().createKeyboardEvent(EventSource{}, modifier, event.type == EventType::keyDown));
            }
            return std::nullopt;
        }));
    auto& events = recordHotKeys();
    ASSERT_TRUE(keyboard().hotKeys().registerHotKey(
        vk::k, CarbonModifier::controlKey | CarbonModifier::optionKey | CarbonModifier::cmdKey | CarbonModifier::shiftKey,
        {0x54525641, 9}));
    sync();
    userKey(capsLockKey, true);
    ASSERT_TRUE(settle([&] { return keyboard().keyState(EventSourceStateID::combinedSessionState, vk::command); }));
    userChord({}, kKey);
    userKey(capsLockKey, false);
    ASSERT_TRUE(settle([&] { return events.size() >= 2; }));
    ASSERT_TRUE(settle([&] { return keyboard().flagsState(EventSourceStateID::combinedSessionState) == 0; }));
    EXPECT_EQ(kindsAndIDs(events), kindsAndIDs(pressAndRelease(9)));
    EXPECT_TRUE(keyboard().hidEventSystem().setProperty(userKeyMappingProperty, nlohmann::json::array()));
}

// The program's own Hyper key parts over the X server: the remap client writes the Caps Lock entry,
// the tap turns F18 into the chord it posts, and the engine's shortcut fires from the hot key.
TEST_F(X11KeyboardTest, CapsLockHeldWithKReachesTheHyperShortcutThroughTheProgramsTapAndEngine) {
    noteKeymapChanged();
    auto logs = std::make_shared<MemoryLogStore>();
    Logger logger{"Hotkeys", logs, clock()};
    HyperKeyDebugState debugState{executor(), clock()};
    ManualWorkQueue releaseQueue;
    auto tap = HyperKeyEventTap::create(debugState, [](const HyperKeyTriggerEvent&) {},
                                        makeHyperKeyModifierPoster(keyboard()),
                                        makeHyperKeyDeferredReleaseScheduler(clock(), releaseQueue),
                                        {keyboard().eventTaps(), keyboard(), logger});
    tap->setModifiers({.command = true, .control = true, .option = true});
    SystemHIDKeyMappingStore store{keyboard().hidEventSystem()};
    InMemoryUserDefaults defaults;
    HIDKeyRemappingClient remapping{store, keyboard().hidEventSystem(), defaults};
    ASSERT_EQ(remapping.install(BuiltInHyperKeySource::capsLock).installedCount, 1);
    ASSERT_TRUE(tap->start());
    const auto madeEngine = makeEngine(logger);
    auto& engine = *madeEngine;
    std::vector<std::string> fired;
    engine.onEvent = [&](const ShortcutRegistrationOwner& owner) { fired.push_back(owner.logDescription()); };
    const auto owner = ShortcutRegistrationOwner::appBinding(Uuid::random());
    engine.registerShortcut(GlobalShortcutBinding{KeyBinding{vk::k, "K"}, {.command = true, .control = true, .option = true},
                                                  HyperShortcutLayer::base},
                            owner, ModifierOnlyInterveningKeyPolicy::interrupt);
    const auto settleAll = [&](const std::function<bool()>& done) {
        return settle([&] {
            releaseQueue.runAll();
            return done();
        });
    };
    sync();

    userKey(capsLockKey, true);
    ASSERT_TRUE(settleAll([&] { return keyboard().keyState(EventSourceStateID::combinedSessionState, vk::command); }));
    userChord({}, kKey);
    userKey(capsLockKey, false);
    ASSERT_TRUE(settleAll([&] { return !fired.empty() && !keyboard().keyState(EventSourceStateID::hidSystemState, vk::f18); }));
    // The tap lets the modifiers go after a delay on the program's clock.
    ASSERT_TRUE(settleAll([&] {
        clock().advance(std::chrono::milliseconds(50));
        return keyboard().flagsState(EventSourceStateID::combinedSessionState) == 0;
    }));
    EXPECT_EQ(fired, std::vector<std::string>{owner.logDescription()});

    // Without Caps Lock the same letter is only a letter.
    userChord({}, kKey);
    sync();
    EXPECT_EQ(fired.size(), 1u);
    engine.stop();
    tap->stop();
    EXPECT_TRUE(remapping.remove());
    sync();
    EXPECT_EQ(snapshot(), keymapBefore());
}

// Caps Lock tapped alone, through the program's own Hyper key parts: the tap sends the Hyper
// modifiers the settings name (through XTest) and the hot-key engine counts a tap of the Hyper key,
// which steps back through the window history. A client of the test's own with the keyboard focus
// never sees Caps Lock or F18; the modifiers posted while the Hyper key's grab held the keyboard go
// to the program, so the client sees exactly the settings' modifiers let go, and none stays down.
class X11HyperTapTest : public X11KeyboardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(X11HyperTapTest, CapsLockTappedAloneSendsTheSettingsHyperModifiersAndStepsBackThroughHistory) {
    noteKeymapChanged();
    const bool includesShift = GetParam();
    auto logs = std::make_shared<MemoryLogStore>();
    Logger logger{"Hotkeys", logs, clock()};
    AppSettings settings;
    settings.hyperHistoryNavigationMode = HyperHistoryNavigationMode::singleTap;
    settings.appShortcutModifiers = {.command = true, .control = true, .option = true, .shift = includesShift};
    const auto madeEngine = makeEngine(logger);
    auto& engine = *madeEngine;
    std::vector<std::string> fired;
    engine.onEvent = [&](const ShortcutRegistrationOwner& owner) { fired.push_back(owner.logDescription()); };
    registerModifierOnlyShortcuts(engine, settings, false);
    HyperKeyDebugState debugState{executor(), clock()};
    ManualWorkQueue releaseQueue;
    auto tap = HyperKeyEventTap::create(
        debugState,
        [&](const HyperKeyTriggerEvent& event) {
            executor().post([&, event] { engine.handleHyperKeyEvent(event, [&] { return engine.isAnyNonModifierKeyPressed(); }); });
        },
        makeHyperKeyModifierPoster(keyboard()), makeHyperKeyDeferredReleaseScheduler(clock(), releaseQueue),
        {keyboard().eventTaps(), keyboard(), logger});
    tap->setModifiers(settings.appShortcutModifiers);
    SystemHIDKeyMappingStore store{keyboard().hidEventSystem()};
    InMemoryUserDefaults defaults;
    HIDKeyRemappingClient remapping{store, keyboard().hidEventSystem(), defaults};
    ASSERT_EQ(remapping.install(BuiltInHyperKeySource::capsLock).installedCount, 1);
    ASSERT_TRUE(tap->start());
    const auto client = userFocusedWindow();
    sync();

    std::vector<xcb_keycode_t> expected{controlKey, altKey, superKey};
    if (includesShift) expected.push_back(shiftKey);
    std::ranges::sort(expected);
    std::vector<std::pair<xcb_keycode_t, bool>> seen;
    const auto released = [&] {
        std::vector<xcb_keycode_t> keys;
        for (const auto& [keycode, isPress] : seen) {
            if (!isPress) keys.push_back(keycode);
        }
        std::ranges::sort(keys);
        return keys;
    };
    userKey(capsLockKey, true);
    userKey(capsLockKey, false);
    // The tap lets the modifiers go 0.14 s after the key, on the program's clock.
    EXPECT_TRUE(settle([&] {
        releaseQueue.runAll();
        clock().advance(std::chrono::milliseconds(50));
        std::ranges::copy(userKeyEvents(client), std::back_inserter(seen));
        return !fired.empty() && released() == expected;
    })) << "the client saw " << seen.size() << " key events";
    EXPECT_EQ(fired, std::vector<std::string>{"windowHistoryBack"});
    for (const auto& [keycode, isPress] : seen) {
        EXPECT_NE(keycode, capsLockKey) << "the client saw Caps Lock";
        EXPECT_EQ(std::ranges::count(expected, keycode), 1) << "the client saw key " << int(keycode);
    }
    EXPECT_EQ(released(), expected);
    sync();
    const auto down = userKeysDown();
    EXPECT_TRUE(down.empty()) << "key " << (down.empty() ? 0 : int(down.front())) << " stayed down on the server";

    engine.stop();
    tap->stop();
    EXPECT_TRUE(remapping.remove());
    userDestroy(client);
}

// Caps Lock held alone, after a shortcut typed at a tool's speed (its grab took the keyboard, so
// the server sent no raw release of its keys): nothing stays held, so the hold of the Hyper key
// starts, fires past its duration on the program's clock and ends at the release, and a tap
// still steps back through the window history.
TEST_F(X11KeyboardTest, CapsLockHeldAloneAfterAShortcutOpensTheHoldAndATapStepsTheHistory) {
    noteKeymapChanged();
    auto logs = std::make_shared<MemoryLogStore>();
    Logger logger{"Hotkeys", logs, clock()};
    AppSettings settings;
    settings.hyperHistoryNavigationMode = HyperHistoryNavigationMode::singleTap;
    settings.isLayoutEnabled = true;
    settings.quickLayoutHoldDuration = 0.5;
    settings.appShortcutModifiers = {.command = true, .control = true, .option = true};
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
    registerModifierOnlyShortcuts(engine, settings, false);
    const auto owner = ShortcutRegistrationOwner::appBinding(Uuid::random());
    engine.registerShortcut(GlobalShortcutBinding{KeyBinding{vk::j, "J"}, {.control = true, .option = true},
                                                  HyperShortcutLayer::base},
                            owner, ModifierOnlyInterveningKeyPolicy::interrupt);
    HyperKeyDebugState debugState{executor(), clock()};
    ManualWorkQueue releaseQueue;
    auto tap = HyperKeyEventTap::create(
        debugState,
        [&](const HyperKeyTriggerEvent& event) {
            executor().post([&, event] { engine.handleHyperKeyEvent(event, [&] { return engine.isAnyNonModifierKeyPressed(); }); });
        },
        makeHyperKeyModifierPoster(keyboard()), makeHyperKeyDeferredReleaseScheduler(clock(), releaseQueue),
        {keyboard().eventTaps(), keyboard(), logger});
    tap->setModifiers(settings.appShortcutModifiers);
    SystemHIDKeyMappingStore store{keyboard().hidEventSystem()};
    InMemoryUserDefaults defaults;
    HIDKeyRemappingClient remapping{store, keyboard().hidEventSystem(), defaults};
    ASSERT_EQ(remapping.install(BuiltInHyperKeySource::capsLock).installedCount, 1);
    ASSERT_TRUE(tap->start());
    sync();
    const auto settleAll = [&](const std::function<bool()>& done) {
        return settle([&] {
            releaseQueue.runAll();
            return done();
        });
    };
    const auto take = [&] { return std::exchange(calls, {}); };

    // The shortcut at a tool's speed: Control and Alt let go before J.
    userKey(controlKey, true);
    userKey(altKey, true);
    userKey(jKey, true);
    userKey(controlKey, false);
    userKey(altKey, false);
    userKey(jKey, false);
    ASSERT_TRUE(settleAll([&] { return !calls.empty() && !keyboard().keyState(EventSourceStateID::hidSystemState, vk::j); }));
    sync();
    EXPECT_EQ(take(), std::vector<std::string>{"event " + owner.logDescription()});
    EXPECT_FALSE(engine.isAnyNonModifierKeyPressed());

    userKey(capsLockKey, true);
    ASSERT_TRUE(settleAll([&] { return !calls.empty(); }));
    EXPECT_EQ(take(), std::vector<std::string>{"holdStart quickLayoutHold"});
    clock().advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(settleAll([&] { return !calls.empty(); }));
    EXPECT_EQ(take(), std::vector<std::string>{"hold quickLayoutHold"});
    // The tap lets the modifiers go a moment after the key, on the program's clock.
    const auto settleReleased = [&](std::size_t count) {
        return settleAll([&] {
            clock().advance(std::chrono::milliseconds(50));
            return calls.size() >= count;
        });
    };
    userKey(capsLockKey, false);
    ASSERT_TRUE(settleReleased(1));
    EXPECT_EQ(take(), std::vector<std::string>{"holdRelease quickLayoutHold"});

    // A tap, well apart from the hold.
    clock().advance(std::chrono::seconds(2));
    userKey(capsLockKey, true);
    userKey(capsLockKey, false);
    ASSERT_TRUE(settleReleased(3));
    EXPECT_EQ(take(), (std::vector<std::string>{"holdStart quickLayoutHold", "holdRelease quickLayoutHold",
                                                "event windowHistoryBack"}));
    for (int step = 0; step < 10; ++step) {
        releaseQueue.runAll();
        clock().advance(std::chrono::milliseconds(50));
    }
    sync();
    engine.stop();
    tap->stop();
    EXPECT_TRUE(remapping.remove());
}

INSTANTIATE_TEST_SUITE_P(HyperSet, X11HyperTapTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "WithShift" : "WithoutShift"; });

}  // namespace
}  // namespace torvane::os::x11_hyper_key_tests

namespace torvane::os::x11_hyper_key_tests {
namespace {

constexpr xcb_keysym_t f18Keysym = 0xffcf, capsLockKeysym = 0xffe5;

class X11KeyRemapRepairTest : public X11KeyboardTest {
protected:
    bool isLockModifier(xcb_keycode_t keycode) {
        const auto modifiers = snapshot().modifiers;
        const auto perModifier = modifiers.size() / 8;
        return std::ranges::count(modifiers.begin() + static_cast<std::ptrdiff_t>(perModifier),
                                  modifiers.begin() + static_cast<std::ptrdiff_t>(2 * perModifier), keycode) == 1;
    }
    // Caps Lock as a program that died left it: F18, out of the Lock row.
    void leaveCapsLockRemapped() {
        auto other = X11Connection::open(displayName());
        ASSERT_TRUE(other);
        auto modifiers = snapshot().modifiers;
        std::ranges::replace(modifiers, capsLockKey, xcb_keycode_t{0});
        auto* raw = (*other)->raw();
        free(xcb_set_modifier_mapping_reply(
            raw, xcb_set_modifier_mapping(raw, static_cast<std::uint8_t>(modifiers.size() / 8), modifiers.data()), nullptr));
        userBind(capsLockKey, f18Keysym);
    }
    // Another client writes the record on the root window.
    void writeRecord(std::optional<std::string> text) {
        auto other = X11Connection::open(displayName());
        ASSERT_TRUE(other);
        auto* raw = (*other)->raw();
        const auto atom = internAtom(raw, X11KeyRemap::recordProperty);
        if (text) {
            xcb_change_property(raw, XCB_PROP_MODE_REPLACE, (*other)->root(), atom, XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(text->size()), text->data());
        } else {
            xcb_delete_property(raw, (*other)->root(), atom);
        }
        free(xcb_get_input_focus_reply(raw, xcb_get_input_focus(raw), nullptr));
    }
    void expectCapsLockAsItsLayoutGivesIt() {
        EXPECT_EQ(keysymOf(capsLockKey), capsLockKeysym);
        EXPECT_TRUE(isLockModifier(capsLockKey)) << "Caps Lock is not bound to Lock";
    }
    // A program's start on a connection of its own, with its remap client, as `AppContainer` builds them.
    struct Program {
        std::unique_ptr<X11Connection> connection;
        std::unique_ptr<X11Keyboard> keyboard;
        std::unique_ptr<SystemHIDKeyMappingStore> store;
        InMemoryUserDefaults defaults;
        std::unique_ptr<HIDKeyRemappingClient> remapping;
    };
    std::unique_ptr<Program> start() {
        auto program = std::make_unique<Program>();
        auto connection = X11Connection::open(displayName());
        EXPECT_TRUE(connection);
        if (!connection) return nullptr;
        program->connection = std::move(*connection);
        auto keyboard = X11Keyboard::open(clock(), *program->connection);
        EXPECT_TRUE(keyboard);
        if (!keyboard) return nullptr;
        program->keyboard = std::move(*keyboard);
        program->store = std::make_unique<SystemHIDKeyMappingStore>(program->keyboard->hidEventSystem());
        program->remapping = std::make_unique<HIDKeyRemappingClient>(*program->store, program->keyboard->hidEventSystem(),
                                                                     program->defaults);
        return program;
    }
};

// What the root window's record says is only a hint: whatever it says, a program's start finds
// Caps Lock as its layout gives it, and its stop leaves it so.
TEST_F(X11KeyRemapRepairTest, ARemapRecordThatLiesOrIsGoneNeverLeavesCapsLockAsF18) {
    noteKeymapChanged();
    const std::string lying = R"({"keys": [{"keycode": 66, "applied": 65487, "original": [65487], "modifier": -1,
                                 "source": 30064771129, "destination": 30064771181}]})";
    struct Case {
        std::string name;
        std::function<void()> leaveBehind;
        // Done to the record while the program's remap is in force.
        std::optional<std::optional<std::string>> meanwhile{};
        // A record names the remap as a dead program's: the start undoes it. Without one, a key
        // bound to F18 may be the user's own binding, left as it is until a remap is made over it.
        bool isUndoneAtStart = false;
    };
    const std::vector<Case> cases{
        {"a dead program's record naming F18 as what Caps Lock was", [&] {
             leaveCapsLockRemapped();
             writeRecord(lying);
         }, std::nullopt, true},
        {"Caps Lock left as F18 without a record", [&] { leaveCapsLockRemapped(); }},
        {"the record removed while the remap is in force", [] {}, std::optional<std::string>{}},
        {"the record rewritten while the remap is in force", [] {}, lying},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.leaveBehind();
        auto program = start();
        ASSERT_TRUE(program);
        if (c.isUndoneAtStart) expectCapsLockAsItsLayoutGivesIt();
        ASSERT_EQ(program->remapping->install(BuiltInHyperKeySource::capsLock).installedCount, 1);
        EXPECT_EQ(keysymOf(capsLockKey), f18Keysym);
        if (c.meanwhile) writeRecord(*c.meanwhile);
        EXPECT_TRUE(program->remapping->remove());
        expectCapsLockAsItsLayoutGivesIt();
        program.reset();
        writeRecord(std::nullopt);
        restore(keymapBefore());
    }
}

// Two programs on one display: the second finds the first's remap in force and leaves it, and the
// second's end (its keymap watcher's work included) does not undo it.
TEST_F(X11KeyRemapRepairTest, TheEndOfASecondProgramLeavesTheFirstProgramsRemapInForce) {
    noteKeymapChanged();
    auto first = start();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->remapping->install(BuiltInHyperKeySource::capsLock).installedCount, 1);
    std::string secondOwner;
    {
        auto second = start();
        ASSERT_TRUE(second);
        EXPECT_EQ(second->remapping->install(BuiltInHyperKeySource::capsLock).alreadyMappedCount, 1);
        EXPECT_TRUE(second->remapping->remove());
        secondOwner = second->keyboard->hidEventSystem().ownerToken();
    }
    EXPECT_TRUE(restoreKeyboardLeftByEndedProgram(displayName(), {}, secondOwner));
    EXPECT_EQ(keysymOf(capsLockKey), f18Keysym) << "the second program undid the first one's remap";
    EXPECT_TRUE(first->remapping->remove());
    expectCapsLockAsItsLayoutGivesIt();
}

// A layout switch (setxkbmap) loads the layout's own Caps Lock: the program applies its remap
// again over the new layout, and its stop leaves the new layout's Caps Lock and no record.
TEST_F(X11KeyRemapRepairTest, ALayoutSwitchGetsTheRemapAppliedAgainOverTheNewLayout) {
    if (std::system("command -v setxkbmap >/dev/null 2>&1") != 0) GTEST_SKIP() << "setxkbmap is not installed";
    noteKeymapChanged();
    const auto setLayout = [&](const std::string& layout) {
        return std::system(("setxkbmap -display " + displayName() + " " + layout).c_str()) == 0;
    };
    auto& remap = keyboard().hidEventSystem();
    ASSERT_TRUE(remap.setProperty(userKeyMappingProperty, hyperMapping()));
    ASSERT_TRUE(setLayout("de"));
    EXPECT_TRUE(settle([&] { return keysymOf(capsLockKey) == f18Keysym; })) << "Caps Lock stayed Caps Lock after the switch";
    EXPECT_FALSE(isLockModifier(capsLockKey));
    EXPECT_EQ(remap.copyProperty(userKeyMappingProperty), hyperMapping());
    ASSERT_TRUE(remap.setProperty(userKeyMappingProperty, nlohmann::json::array()));
    expectCapsLockAsItsLayoutGivesIt();
    EXPECT_EQ(remap.copyProperty(userKeyMappingProperty), std::nullopt) << "the record outlived the remap";
    ASSERT_TRUE(setLayout("us"));
    sync();
}

}  // namespace
}  // namespace torvane::os::x11_hyper_key_tests
