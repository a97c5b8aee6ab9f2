#pragma once

// The fixture of the X keyboard tests: an Xvfb of the test's own with a window manager, the
// program's keyboard on it, and a connection of the test's own through which the user types.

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
#include "X11TestEvents.hpp"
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


constexpr xcb_keycode_t controlKey = 37, altKey = 64, shiftKey = 50, superKey = 133, numLockKey = 77;
constexpr xcb_keycode_t kKey = 45, jKey = 44, lKey = 46, capsLockKey = 66;
constexpr xcb_keysym_t escapeKeysym = 0xff1b;

// The server's core keymap and modifier map, as bytes.
struct KeymapSnapshot {
    std::vector<xcb_keysym_t> keysyms;
    std::vector<xcb_keycode_t> modifiers;
    bool operator==(const KeymapSnapshot&) const = default;
};

// A key press a client's window received, with the modifier state the server stated for it.
struct SeenPress {
    xcb_keycode_t keycode = 0;
    std::uint16_t state = 0;
    bool operator==(const SeenPress&) const = default;
};

class X11KeyboardTest : public ::testing::Test {
protected:
    // The server the test runs on: the test program's shared one, unless a fixture needs one of its own.
    virtual torvane::testing::X11TestServer* acquireServer(std::string& reason) { return torvane::testing::X11TestServer::shared(reason); }

    void SetUp() override {
        std::string reason;
        server_ = acquireServer(reason);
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
    // The test's own connection: the user typing, and the other client.
    xcb_connection_t* userConnection() const { return user_; }

    // Reads the keyboard's events until `done` holds; false after a bound.
    bool settle(const std::function<bool()>& done) {
        return torvane::testing::settleX11Events(*connection_, executor_, done, std::chrono::seconds(5));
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
        // The window manager maps it on its own time (seconds on a loaded machine); focus follows
        // once it is viewable.
        for (int attempt = 0; attempt < 500; ++attempt) {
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
    // The key presses the window received since the last call, in order, with the modifier state
    // the server stated for each.
    std::vector<SeenPress> userKeyPresses(xcb_window_t window) {
        xcb_flush(user_);
        std::vector<SeenPress> presses;
        while (auto* event = xcb_poll_for_event(user_)) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
                if (key->event == window) presses.push_back({key->detail, key->state});
            }
            free(event);
        }
        return presses;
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
    torvane::testing::X11TestServer* server_ = nullptr;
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

inline std::vector<HotKeyEvent> pressAndRelease(std::uint32_t id) {
    return {HotKeyEvent{HotKeyEventKind::pressed, {0x54525641, id}}, HotKeyEvent{HotKeyEventKind::released, {0x54525641, id}}};
}

inline std::vector<std::pair<HotKeyEventKind, std::uint32_t>> kindsAndIDs(const std::vector<HotKeyEvent>& events) {
    std::vector<std::pair<HotKeyEventKind, std::uint32_t>> result;
    for (const auto& event : events) result.emplace_back(event.kind, event.hotKeyID.id);
    return result;
}

}  // namespace torvane::os
