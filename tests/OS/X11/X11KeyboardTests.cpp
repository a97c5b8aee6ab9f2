// The keyboard of a real X server: hot keys as key grabs, the raw events the taps see, posting,
// the layout's key names and the keymap remap of the Hyper key. The user types through XTest on a
// connection of the test's own, which is also the "other client" that holds grabs and keymaps.

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xtest.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/Uuid.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "OS/InMemoryUserDefaults.hpp"
#include "OS/X11/X11Keyboard.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/HIDKeyRemappingClient.hpp"
#include "Platform/Hotkeys/HyperKeyDebugState.hpp"
#include "Platform/Hotkeys/HyperKeyEventTap.hpp"
#include "Platform/Hotkeys/HyperKeyModifierPoster.hpp"
#include "Platform/Hotkeys/ModifierOnlyShortcutRegistration.hpp"
#include "Platform/Hotkeys/SystemHIDKeyMappingStore.hpp"
#include "TestSupport/X11TestServer.hpp"

namespace torvane::os {
namespace {

constexpr xcb_keycode_t controlKey = 37, altKey = 64, shiftKey = 50, superKey = 133, numLockKey = 77;
constexpr xcb_keycode_t kKey = 45, jKey = 44, lKey = 46, capsLockKey = 66;
constexpr xcb_keysym_t escapeKeysym = 0xff1b;

// The server's core keymap and modifier map, as bytes.
struct KeymapSnapshot {
    std::vector<xcb_keysym_t> keysyms;
    std::vector<xcb_keycode_t> modifiers;
    bool operator==(const KeymapSnapshot&) const = default;
};

class X11KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        server_ = testing::X11TestServer::shared(reason);
        if (!server_) GTEST_SKIP() << reason;
        auto connection = X11Connection::open(server_->displayName());
        ASSERT_TRUE(connection) << connection.error();
        connection_ = std::move(*connection);
        auto keyboard = X11Keyboard::open(clock_, *connection_);
        ASSERT_TRUE(keyboard) << keyboard.error();
        keyboard_ = std::move(*keyboard);
        user_ = xcb_connect(server_->displayName().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(user_), 0);
        before_ = snapshot();
    }

    void TearDown() override {
        if (!user_) return;
        // No key stays down for the next test, whoever pressed it (the XTest device is shared).
        for (const auto key : {controlKey, altKey, shiftKey, superKey, kKey, capsLockKey}) userKey(key, false);
        sync();
        keyboard_.reset();
        if (keymapChanged_) {
            if (snapshot() != before_) restore(before_);
            xcb_delete_property(user_, xcb_setup_roots_iterator(xcb_get_setup(user_)).data->root,
                                internAtom(user_, X11KeyRemap::recordProperty));
            sync();
        }
        EXPECT_EQ(snapshot(), before_) << "the test left the server's keymap changed";
        xcb_disconnect(user_);
    }

    X11Keyboard& keyboard() { return *keyboard_; }
    X11Connection& connection() { return *connection_; }
    const std::string& displayName() const { return server_->displayName(); }

    // Reads the keyboard's events until `done` holds; false after a bound.
    bool settle(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (true) {
            connection_->dispatchEvents();
            executor_.runUntilIdle();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd descriptor{connection_->fileDescriptor(), POLLIN, 0};
            ::poll(&descriptor, 1, 20);
        }
    }
    // Every event the server sent before now has been handled.
    void sync() {
        xcb_flush(user_);
        free(xcb_get_input_focus_reply(user_, xcb_get_input_focus(user_), nullptr));
        free(xcb_get_input_focus_reply(connection_->raw(), xcb_get_input_focus(connection_->raw()), nullptr));
        connection_->dispatchEvents();
        executor_.runUntilIdle();
    }

    void userKey(xcb_keycode_t keycode, bool isDown) {
        xcb_test_fake_input(user_, isDown ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE,
                            0, 0, 0);
        xcb_flush(user_);
    }
    // Presses the modifiers in order, taps the key, releases the modifiers in reverse order.
    void userChord(const std::vector<xcb_keycode_t>& modifiers, xcb_keycode_t key) {
        for (const auto modifier : modifiers) userKey(modifier, true);
        userKey(key, true);
        userKey(key, false);
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) userKey(*modifier, false);
    }
    bool userGrab(xcb_keycode_t keycode, std::uint16_t modifiers) {
        const auto root = xcb_setup_roots_iterator(xcb_get_setup(user_)).data->root;
        auto* error = xcb_request_check(
            user_, xcb_grab_key_checked(user_, 1, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool granted = error == nullptr;
        free(error);
        return granted;
    }
    void userUngrab(xcb_keycode_t keycode, std::uint16_t modifiers) {
        xcb_ungrab_key(user_, keycode, xcb_setup_roots_iterator(xcb_get_setup(user_)).data->root, modifiers);
        xcb_flush(user_);
    }

    KeymapSnapshot snapshot() {
        const auto* setup = xcb_get_setup(user_);
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        KeymapSnapshot result;
        if (const auto mapping = adoptReply(xcb_get_keyboard_mapping_reply(
                user_, xcb_get_keyboard_mapping(user_, setup->min_keycode, count), nullptr))) {
            const auto* first = xcb_get_keyboard_mapping_keysyms(mapping.get());
            result.keysyms.assign(first, first + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
        }
        if (const auto modifiers =
                adoptReply(xcb_get_modifier_mapping_reply(user_, xcb_get_modifier_mapping(user_), nullptr))) {
            const auto* first = xcb_get_modifier_mapping_keycodes(modifiers.get());
            result.modifiers.assign(first, first + xcb_get_modifier_mapping_keycodes_length(modifiers.get()));
        }
        return result;
    }
    // Another client binds the key to a new symbol.
    void userBind(xcb_keycode_t keycode, xcb_keysym_t keysym) {
        keymapChanged_ = true;
        const auto* setup = xcb_get_setup(user_);
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        const auto perKeycode = before_.keysyms.size() / count;
        std::vector<xcb_keysym_t> keysyms(perKeycode, 0);
        keysyms.front() = keysym;
        xcb_change_keyboard_mapping(user_, 1, keycode, static_cast<std::uint8_t>(perKeycode), keysyms.data());
        sync();
    }
    xcb_keysym_t keysymOf(xcb_keycode_t keycode) {
        const auto* setup = xcb_get_setup(user_);
        const auto perKeycode = before_.keysyms.size() / (setup->max_keycode - setup->min_keycode + 1);
        return snapshot().keysyms.at((keycode - setup->min_keycode) * perKeycode);
    }
    // Puts back the modifier map, then the keys bound otherwise (in that order, as the server derives
    // a key's action from its symbol and modifier when the symbol is set).
    void restore(const KeymapSnapshot& keymap) {
        const auto* setup = xcb_get_setup(user_);
        const auto count = static_cast<std::size_t>(setup->max_keycode - setup->min_keycode + 1);
        free(xcb_set_modifier_mapping_reply(
            user_,
            xcb_set_modifier_mapping(user_, static_cast<std::uint8_t>(keymap.modifiers.size() / 8), keymap.modifiers.data()),
            nullptr));
        const auto current = snapshot();
        const auto perKeycode = keymap.keysyms.size() / count;
        for (std::size_t key = 0; key < count && current.keysyms.size() == keymap.keysyms.size(); ++key) {
            const auto first = keymap.keysyms.begin() + static_cast<std::ptrdiff_t>(key * perKeycode);
            if (std::equal(first, first + static_cast<std::ptrdiff_t>(perKeycode),
                           current.keysyms.begin() + static_cast<std::ptrdiff_t>(key * perKeycode))) {
                continue;
            }
            xcb_change_keyboard_mapping(user_, 1, static_cast<xcb_keycode_t>(setup->min_keycode + key),
                                        static_cast<std::uint8_t>(perKeycode), &*first);
        }
        sync();
    }
    // A window of the user's connection, mapped and given the keyboard focus, that hears its keys.
    xcb_window_t userFocusedWindow() {
        const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(user_)).data;
        const xcb_window_t window = xcb_generate_id(user_);
        const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_create_window(user_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_map_window(user_, window);
        sync();
        // The window manager maps it on its own time; focus follows once it is viewable.
        for (int attempt = 0; attempt < 100; ++attempt) {
            xcb_set_input_focus(user_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
            sync();
            const auto focus = adoptReply(xcb_get_input_focus_reply(user_, xcb_get_input_focus(user_), nullptr));
            if (focus && focus->focus == window) break;
            ::poll(nullptr, 0, 20);
        }
        const auto focus = adoptReply(xcb_get_input_focus_reply(user_, xcb_get_input_focus(user_), nullptr));
        EXPECT_TRUE(focus && focus->focus == window) << "the client's window did not get the keyboard focus";
        userKeyEvents(window);
        return window;
    }
    // The key events the window received since the last call, in order: key code and whether pressed.
    std::vector<std::pair<xcb_keycode_t, bool>> userKeyEvents(xcb_window_t window) {
        xcb_flush(user_);
        std::vector<std::pair<xcb_keycode_t, bool>> keys;
        while (auto* event = xcb_poll_for_event(user_)) {
            const auto type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
                if (key->event == window) keys.emplace_back(key->detail, type == XCB_KEY_PRESS);
            }
            free(event);
        }
        return keys;
    }
    void userDestroy(xcb_window_t window) {
        xcb_destroy_window(user_, window);
        sync();
    }
    // The keys the server holds down now.
    std::vector<xcb_keycode_t> userKeysDown() {
        std::vector<xcb_keycode_t> down;
        if (const auto keymap = adoptReply(xcb_query_keymap_reply(user_, xcb_query_keymap(user_), nullptr))) {
            for (int code = 0; code < 256; ++code) {
                if (keymap->keys[code / 8] & (1 << (code % 8))) down.push_back(static_cast<xcb_keycode_t>(code));
            }
        }
        return down;
    }
    // The program's hot-key engine over this keyboard, its handlers installed.
    std::unique_ptr<GlobalHotkeyEngine> makeEngine(const Logger& logger) {
        return std::make_unique<GlobalHotkeyEngine>(
            GlobalHotkeyEngineEnvironment{keyboard().hotKeys(), keyboard().eventTaps(), keyboard().eventMonitors(),
                                          keyboard(), executor_, clock_, logger, false},
            true);
    }
    void noteKeymapChanged() { keymapChanged_ = true; }
    ManualExecutor& executor() { return executor_; }
    ManualClock& clock() { return clock_; }
    const KeymapSnapshot& keymapBefore() const { return before_; }

    static nlohmann::json hyperMapping() {
        return nlohmann::json::array({{{std::string(keyMappingSourceKey), HIDKeyboardUsage::capsLock},
                                       {std::string(keyMappingDestinationKey), HIDKeyboardUsage::f18}}});
    }

    // A listen-only tap that keeps every keyboard event.
    std::vector<KeyEvent>& recordTap() {
        EXPECT_TRUE(keyboard().eventTaps().createSessionEventTap(EventTapPlacement::tailAppend,
                                                                   EventTapOptions::listenOnly, keyboardEventMask,
                                                                   [this](const KeyEvent& event) {
                                                                       tapped_.push_back(event);
                                                                       return event;
                                                                   }));
        return tapped_;
    }
    std::vector<HotKeyEvent>& recordHotKeys() {
        EXPECT_TRUE(keyboard().hotKeys().installHotKeyHandler([this](const HotKeyEvent& event) {
            hotKeyEvents_.push_back(event);
            return noErr;
        }));
        return hotKeyEvents_;
    }

private:
    testing::X11TestServer* server_ = nullptr;
    ManualExecutor executor_;
    ManualClock clock_{executor_};
    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<X11Keyboard> keyboard_;
    xcb_connection_t* user_ = nullptr;
    KeymapSnapshot before_;
    bool keymapChanged_ = false;
    std::vector<KeyEvent> tapped_;
    std::vector<HotKeyEvent> hotKeyEvents_;
};

std::vector<HotKeyEvent> pressAndRelease(std::uint32_t id) {
    return {HotKeyEvent{HotKeyEventKind::pressed, {0x54525641, id}}, HotKeyEvent{HotKeyEventKind::released, {0x54525641, id}}};
}

std::vector<std::pair<HotKeyEventKind, std::uint32_t>> kindsAndIDs(const std::vector<HotKeyEvent>& events) {
    std::vector<std::pair<HotKeyEventKind, std::uint32_t>> result;
    for (const auto& event : events) result.emplace_back(event.kind, event.hotKeyID.id);
    return result;
}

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
    EXPECT_EQ(remap.copyProperty(userKeyMappingProperty), nlohmann::json::array());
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

INSTANTIATE_TEST_SUITE_P(HyperSet, X11HyperTapTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "WithShift" : "WithoutShift"; });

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
}  // namespace torvane::os
