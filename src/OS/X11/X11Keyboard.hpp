#pragma once

// The X11 keyboard's parts:
// - `X11KeyTable` is the one table of keys and modifiers: virtual key codes to X key codes by
//   position, except F13-F20, which follow the key symbol wherever a remap bound it; Command is
//   Super, Option is Alt, their real modifiers read from the server's modifier map. Key names come
//   from the server's keymap through xkbcommon-x11 and follow every mapping change, which replaces
//   the table rather than changing it, so a key event holds the one it started with without a copy.
// - `X11HotKeys` are passive grabs on the root window, one per combination of Caps, Num and Scroll
//   Lock; a combination another client holds fails the registration with `eventHotKeyExistsErr`.
//   While a grab holds the keyboard the server sends no raw events, so the core events take their
//   place and the key state stays true.
// - The Hyper key: `X11KeyRemap` carries the user key-mapping list out in the server's keymap (Caps
//   Lock gets the F18 symbol). What the key was is kept in the root window property
//   "_TORVANE_KEY_REMAP", so a remap a killed program left behind is undone at the next start, and
//   `X11KeyRemapWatcher`'s process ("torvane-keymap-watcher") removes it when the program ends
//   however it ends; a key another client bound anew meanwhile is left alone. While an active tap
//   exists the key that sends F18 is grabbed, so no app sees it.
// - What X cannot give: an active tap cannot change or drop another client's events; keys pressed
//   with the Hyper key that no hot key takes do not reach the apps; `postToProcess` sends the key to
//   the focused window.
//
// `tests/OS/X11/X11KeyboardTests.cpp` types through XTest on a connection of its own (also the other
// client that grabs and rebinds keys) and runs the Hyper key tap, remap and hot-key engine over it.

#include <xcb/xcb.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/Expected.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Subscription.hpp"
#include "OS/KeyEvents.hpp"
#include "OS/KeyboardLayout.hpp"
#include "OS/PhysicalInputHold.hpp"
#include "OS/X11/X11Connection.hpp"
#include "OS/X11/X11EventTaps.hpp"
#include "OS/X11/X11HotKeys.hpp"
#include "OS/X11/X11KeyRemap.hpp"
#include "OS/X11/X11KeyRemapWatcher.hpp"
#include "OS/X11/X11KeyTable.hpp"

namespace torvane::os {

// The keyboard of an X server (see the notes at the top of this file): every key and button
// any client sees arrives as an XInput 2 raw event on the root window (no grab needed), becomes a
// `KeyEvent` and passes the event taps in chain order, then the event monitors. Hot keys are the
// server's passive key grabs. Synthetic events are posted through XTest; their raw events come
// from the XTest device in the order posted, so the program's own are told apart and carry the
// user data they were posted with. X keys carry no flags of their own: a posted key's flags
// become presses of the modifier keys they name (those not held already) before it, held until it
// goes up, so the app sees the chord; they reach no tap. The keys the program holds are told to
// the keymap watcher as they change, so whatever ends the program they are let go. Key state is followed from the raw events: the hardware state
// holds the keys the user holds (any other client's XTest input included), the session state the
// program's posted keys as well. Buttons have no synthetic source here.
//
// The person's devices can be held (`holdPhysicalInput`): an XInput 2 grab of every slave
// keyboard and pointer, the XTest ones too, so that another program's synthetic keys (xdotool, a
// remote desktop) are held like the person's. A grabbed slave no longer sends through its master,
// so no other client (and no passive grab, the hot keys included) sees its keys, clicks or pointer
// moves; its key and button events come to this client alone and pass the taps, and nothing else.
// The program's own posted keys are told apart from others' by the keys it posted, in order (not
// by device): they pass the taps with their mark and go on to the focused window, sent as a
// client's events. The server ends the grabs when this client's connection ends, however the
// program ends. Slaves added while held are held too.
//
// Input is read on the main thread from the shared connection; posting, key state and the tap
// and hot-key registries may be used from any thread (libxcb is thread safe).
class X11Keyboard final : public KeyEventService, public PhysicalInputHold {
public:
    // The full sentence of why the keyboard cannot be driven otherwise (no XInput 2.2, no XTest).
    static std::expected<std::unique_ptr<X11Keyboard>, std::string> open(const Clock& clock, X11Connection& connection);
    ~X11Keyboard() override;
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    X11HotKeys& hotKeys() { return *hotKeys_; }
    X11EventTaps& eventTaps() { return *eventTaps_; }
    X11EventMonitors& eventMonitors() { return *eventMonitors_; }
    X11KeyRemap& hidEventSystem() { return *remap_; }

    // The layout of the server's keymap as last read; renewed whenever the server's mapping changes.
    std::shared_ptr<const KeyboardLayout> keyboardLayout() const;
    void setKeyboardLayoutChangedHandler(std::function<void(std::shared_ptr<const KeyboardLayout>)> handler);
    // Whether the window that has the keyboard focus is this program's: its events go to the local
    // monitors then, else to the global ones. Without it every event is another app's.
    void setOwnWindowFocused(std::function<bool()> isOwnWindowFocused);

    // The server went away: every enabled tap is told it was switched off, as by the system, since
    // no event will reach it again. Main thread.
    void serverStoppedDelivering();

    // From the first remap or posted key on, a watcher process (`program`) puts the keymap back
    // and lets go the keys this program holds when it ends, however it ends.
    void watchKeyRemaps(std::filesystem::path program);

    std::optional<EventSource> createEventSource(EventSourceStateID stateID) override;
    std::optional<KeyEvent> createKeyboardEvent(const std::optional<EventSource>& source, KeyCode keyCode,
                                                bool isDown) override;
    void post(const KeyEvent& event) override;
    void postToProcess(ProcessID processIdentifier, const KeyEvent& event) override;
    bool keyState(EventSourceStateID stateID, KeyCode keyCode) const override;
    EventFlags flagsState(EventSourceStateID stateID) const override;
    bool buttonState(EventSourceStateID stateID, MouseButton button) const override;

    // Main thread.
    bool holdPhysicalInput() override;
    void releasePhysicalInput() override;
    bool isHoldingPhysicalInput() const override { return isHolding_; }

private:
    struct PostedKey {
        xcb_keycode_t keycode = 0;
        bool isDown = false;
        std::int64_t userData = 0;
        // A modifier pressed only to carry a posted key's flags: it reaches no tap, as the flags
        // of the key it goes with already say it is down.
        bool isChordModifier = false;
    };

    X11Keyboard(const Clock& clock, X11Connection& connection);
    std::optional<std::string> start();
    // The events `handleEvent` does anything with: the input extension's events, core key events
    // (a grab's) and keymap changes.
    X11EventKinds keyboardEventKinds() const;
    void handleEvent(const xcb_generic_event_t& event);
    // `isHeld`: from a held device, so it reaches the taps and nothing else.
    void handleRawKey(xcb_keycode_t keycode, bool isDown, std::uint16_t sourceDevice, bool isHeld = false);
    // Whether a core event during one of this client's grabs came as a raw event already (see
    // `rawDuringGrab_`).
    bool takeRawDuringGrab(xcb_keycode_t keycode, bool isDown);
    void handleRawButton(std::uint32_t button, bool isDown, bool isHeld = false);
    void deliver(const KeyEvent& event, bool isOwnWindowFocused, bool isHeld);
    // Grabs the physical slaves not held yet; false when one refused (the others stay held).
    bool grabPhysicalDevices();
    void refreshMapping();
    // Grabs the key that sends F18 while an active tap exists, so the Hyper key reaches no app.
    void updateHyperGrabLocked();
    std::optional<xcb_keycode_t> keycodeOf(KeyCode keyCode) const;
    bool fakeKey(xcb_keycode_t keycode, bool isDown);
    // Sends a key event, marked as sent by a client, to the window with the keyboard focus.
    void sendToFocus(xcb_keycode_t keycode, bool isDown, std::uint16_t state);

    const Clock& clock_;
    X11Connection& connection_;
    xcb_connection_t* raw_;
    std::uint8_t inputOpcode_ = 0;
    std::uint8_t xkbEventBase_ = 0;
    std::uint16_t xtestKeyboard_ = 0;
    // Main thread: the devices are held, and the slaves whose grab this client has.
    bool isHolding_ = false;
    std::set<std::uint16_t> heldDevices_;
    Subscription subscription_;

    mutable std::mutex mutex_;
    std::shared_ptr<const X11KeyTable> table_ = std::make_shared<const X11KeyTable>();
    X11HeldKeys hardwareKeys_;
    X11HeldKeys sessionKeys_;
    std::set<MouseButton> buttons_;
    std::deque<PostedKey> posted_;
    // Every key the program posted down and not yet up, and for a posted key the modifiers pressed
    // to carry its flags, let go with it.
    std::set<xcb_keycode_t> postedHeld_;
    std::map<xcb_keycode_t, std::vector<xcb_keycode_t>> chordModifiers_;
    bool hasActiveTap_ = false;
    std::optional<xcb_keycode_t> hyperGrabKeycode_;
    // Main thread: the Hyper key is held and its grab has the keyboard.
    bool isHyperGrabActive_ = false;
    // Main thread: the key whose hot-key grab has the keyboard, until it goes up.
    std::optional<xcb_keycode_t> hotKeyGrabKeycode_;
    // Main thread: the key transitions that came as raw events while one of those grabs had the
    // keyboard. With the input focus at PointerRoot the server sends them as well as the core
    // events that take their place: each core event that follows one is not handled again.
    std::vector<std::pair<xcb_keycode_t, bool>> rawDuringGrab_;
    std::shared_ptr<const KeyboardLayout> layout_;
    std::function<void(std::shared_ptr<const KeyboardLayout>)> layoutChanged_;
    std::function<bool()> isOwnWindowFocused_;

    std::unique_ptr<X11HotKeys> hotKeys_;
    std::unique_ptr<X11EventTaps> eventTaps_;
    std::unique_ptr<X11EventMonitors> eventMonitors_;
    // Declared before `remap_`, whose handler points at it, so it is destroyed after it.
    std::unique_ptr<X11KeyRemapWatcher> remapWatcher_;
    std::unique_ptr<X11KeyRemap> remap_;
};

}  // namespace torvane::os
