#pragma once

#include <xcb/xcb.h>

#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/ReplacedList.hpp"
#include "OS/HotKeys.hpp"
#include "OS/X11/X11KeyTable.hpp"

namespace torvane::os {

// Hot keys as passive key grabs on the root window. Each hot key is grabbed once for every
// combination of Caps Lock, Num Lock and Scroll Lock, so a lit lock never blocks it; a combination
// another client holds fails the whole registration (the server's BadAccess) and frees what was
// taken. The grabbed key's press and release come to this client alone and are handed to the
// handlers, newest first. Main thread.
class X11HotKeys final : public HotKeyService {
public:
    // `repliesTaken` is told after a registration waited for the server's answer (events may then
    // wait in the connection's queue).
    X11HotKeys(const Clock& clock, xcb_connection_t* connection, xcb_window_t root,
               std::function<X11KeyTable()> table, std::function<void()> repliesTaken);
    ~X11HotKeys() override;

    std::expected<HotKeyHandlerRef, OSStatus> installHotKeyHandler(HotKeyHandler handler) override;
    OSStatus removeHotKeyHandler(HotKeyHandlerRef handler) override;
    std::expected<HotKeyRef, OSStatus> registerHotKey(std::uint32_t keyCode, CarbonModifiers modifiers,
                                                      HotKeyID hotKeyID) override;
    OSStatus unregisterHotKey(HotKeyRef hotKey) override;

    // A key event the server sent to this client. True when it was a hot key's.
    bool handleKey(const xcb_key_press_event_t& event, bool isPress, const X11KeyTable& table);
    // Whether the server hands this key event to a hot key's grab (with `modifiers` held, locks
    // aside): the event monitors do not see such a key, as no app does.
    bool takes(xcb_keycode_t keycode, bool isPress, std::uint16_t modifiers) const;
    // The key mapping changed: every grab is taken again for the keys' new codes and modifiers.
    void regrab();

private:
    struct Registration {
        KeyCode keyCode = 0;
        CarbonModifiers modifiers = 0;
        HotKeyID id;
        xcb_keycode_t keycode = 0;
        std::uint16_t mask = 0;
        std::vector<std::uint16_t> locks;
    };

    // Grabs every lock combination; false (with nothing left grabbed) when one is refused.
    bool grab(xcb_keycode_t keycode, std::uint16_t mask, const std::vector<std::uint16_t>& locks);
    void ungrab(const Registration& registration);
    void deliver(const HotKeyEvent& event);
    // After every change of the registrations' key codes or grabs.
    void indexGrabbedKeysLocked();

    const Clock& clock_;
    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::function<X11KeyTable()> table_;
    std::function<void()> repliesTaken_;
    mutable std::mutex mutex_;
    std::uint64_t nextRef_ = 1;
    std::map<std::uint64_t, Registration> registrations_;
    // Replaced when a handler comes or goes: a hot key's event is handed to the handlers it found,
    // without a copy of them.
    ReplacedList<std::pair<std::uint64_t, HotKeyHandler>> handlers_;
    // The key codes some registration holds its grabs on: every key the user types is asked
    // about (`takes`), and nearly all are no hot key's.
    std::bitset<256> grabbedKeys_;
    // Key code to the hot key its press matched, until the release.
    std::map<xcb_keycode_t, HotKeyID> pressed_;
};

}  // namespace torvane::os
