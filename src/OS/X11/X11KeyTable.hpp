#pragma once

#include <xcb/xcb.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "OS/HotKeys.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/KeyEvents.hpp"

namespace torvane::os {

// The X key codes held down, one bit each.
using X11HeldKeys = std::bitset<256>;

// The keyboard's keys and modifiers as the program speaks them (virtual key codes by position on an
// ANSI keyboard; Command, Option, Control, Shift) against the X server's (key codes, which the
// kernel's input layer also numbers by position, and the real modifiers the server's modifier map
// binds the keys to). The one place the two meet: Command is Super, Option is Alt, Control is
// Control; the Hyper chord is all four. Fn has no X counterpart.
class X11KeyTable {
public:
    X11KeyTable() { derive(); }

    // The X key code at the key's position; nothing for keys X has no position for (Fn).
    static std::optional<xcb_keycode_t> positionalKeycode(KeyCode keyCode);
    static std::optional<KeyCode> positionalKeyCode(xcb_keycode_t keycode);
    // The function-key symbols F13 to F20, which a remap may bind to any key.
    static std::optional<xcb_keysym_t> functionKeysym(KeyCode keyCode);
    static std::optional<KeyCode> functionKeyCode(xcb_keysym_t keysym);
    // The event flag of a modifier key (the device-independent bit and the side's bit), or 0.
    static EventFlags modifierFlags(KeyCode keyCode);
    static bool isModifierKey(KeyCode keyCode) { return modifierFlags(keyCode) != 0 || keyCode == vk::capsLock; }

    // Reads the server's key symbols and modifier map; called again whenever the server says its
    // mapping changed.
    void refresh(xcb_connection_t* connection);
    // Takes a mapping as the server states it: `keysymsPerKeycode` symbols for each key code from
    // `minKeycode` on, and for each of the eight real modifiers the key codes bound to it.
    void assign(xcb_keycode_t minKeycode, std::uint8_t keysymsPerKeycode, std::vector<xcb_keysym_t> keysyms,
                std::array<std::vector<xcb_keycode_t>, 8> modifierKeys);

    // A key a remap bound one of F13 to F20 to reads as that key, whatever its position.
    std::optional<KeyCode> keyCode(xcb_keycode_t keycode) const { return keyCodes_[keycode]; }
    std::optional<xcb_keycode_t> keycode(KeyCode keyCode) const;
    // The real modifiers that hot-key modifiers amount to; nothing when the server binds no
    // modifier to Super or Alt and the chord needs it.
    std::optional<std::uint16_t> modifierMask(CarbonModifiers modifiers) const;
    // Every combination of Caps Lock, Num Lock and Scroll Lock, none first.
    const std::vector<std::uint16_t>& lockCombinations() const { return lockCombinations_; }
    std::uint16_t lockMask() const { return lockMask_; }
    // The real modifiers the keys held amount to, as the server's key events state them.
    std::uint16_t modifierStateOfHeldKeys(const X11HeldKeys& held) const;
    // The event flags of the keys held (X key codes).
    EventFlags flagsOfHeldKeys(const X11HeldKeys& held) const;

private:
    std::optional<KeyCode> readKeyCode(xcb_keycode_t keycode) const;
    std::uint16_t maskOfKeysym(xcb_keysym_t keysym) const;
    // Works out what every key event and hot key asks of the mapping, once per mapping: the
    // masks below are read on every key, and the modifier map is searched to find them.
    void derive();

    xcb_keycode_t minKeycode_ = 8;
    std::uint8_t keysymsPerKeycode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    // For each of the eight real modifiers, the key codes bound to it.
    std::array<std::vector<xcb_keycode_t>, 8> modifierKeys_{};
    // Derived from the above (`derive`); 0 for Alt or Super when no modifier is bound to them.
    std::uint16_t altMask_ = 0;
    std::uint16_t superMask_ = 0;
    std::uint16_t lockMask_ = XCB_MOD_MASK_LOCK;
    std::vector<std::uint16_t> lockCombinations_;
    // Every key event reads its key and the flags and real modifiers of the keys held (Caps Lock's
    // latching modifier aside), by key code.
    std::array<std::optional<KeyCode>, 256> keyCodes_{};
    std::array<EventFlags, 256> flags_{};
    std::array<std::uint16_t, 256> modifiers_{};
};

}  // namespace torvane::os
