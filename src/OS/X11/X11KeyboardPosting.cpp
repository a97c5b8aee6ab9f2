// Keys the program posts: through XTest as the user's own typing (with the modifiers that carry a
// posted key's flags pressed around it, and each posted key noted so it is told apart from the
// user's when it comes back), or sent to the window with the keyboard focus.

#include <xcb/xtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "OS/X11/X11Keyboard.hpp"

namespace torvane::os {

namespace {

constexpr std::size_t postedKeysKept = 256;

// The modifier keys that carry a posted key's flags, in the order a person presses them.
constexpr std::pair<EventFlags, KeyCode> chordModifierKeys[] = {
    {EventFlag::control, vk::control}, {EventFlag::option, vk::option}, {EventFlag::command, vk::command},
    {EventFlag::shift, vk::shift}};

}  // namespace

std::optional<EventSource> X11Keyboard::createEventSource(EventSourceStateID stateID) {
    return EventSource{stateID, 0};
}

std::optional<KeyEvent> X11Keyboard::createKeyboardEvent(const std::optional<EventSource>& source, KeyCode keyCode,
                                                         bool isDown) {
    if (!keycodeOf(keyCode)) return std::nullopt;
    return KeyEvent{.type = isDown ? EventType::keyDown : EventType::keyUp,
                    .timestamp = clock_.systemUptime(),
                    .keyCode = keyCode,
                    .sourceUserData = source ? source->userData : 0};
}

std::optional<xcb_keycode_t> X11Keyboard::keycodeOf(KeyCode keyCode) const {
    std::lock_guard lock(mutex_);
    return table_->keycode(keyCode);
}

void X11Keyboard::post(const KeyEvent& event) {
    const auto keycode = keycodeOf(event.keyCode);
    if (!keycode) return;
    bool isDown = false;
    switch (event.type) {
    case EventType::keyDown: isDown = true; break;
    case EventType::keyUp: isDown = false; break;
    case EventType::flagsChanged:
        isDown = (event.flags & X11KeyTable::modifierFlags(event.keyCode) & EventFlag::deviceIndependentMask) != 0;
        break;
    default: return;
    }
    std::vector<PostedKey> sequence;
    std::set<xcb_keycode_t> held;
    {
        std::lock_guard lock(mutex_);
        if (event.type == EventType::keyDown && !postedHeld_.contains(*keycode)) {
            // The modifiers of the key's flags that nobody holds yet, in the order a person presses them.
            X11HeldKeys down = sessionKeys_;
            for (const auto key : postedHeld_) down.set(key);
            const EventFlags heldFlags = table_->flagsOfHeldKeys(down);
            std::vector<xcb_keycode_t> chord;
            for (const auto& [flag, modifier] : chordModifierKeys) {
                if ((event.flags & flag) == 0 || (heldFlags & flag) != 0) continue;
                const auto modifierKeycode = table_->keycode(modifier);
                if (!modifierKeycode || down.test(*modifierKeycode) || *modifierKeycode == *keycode) continue;
                chord.push_back(*modifierKeycode);
                sequence.push_back({*modifierKeycode, true, event.sourceUserData, true});
            }
            if (!chord.empty()) chordModifiers_[*keycode] = std::move(chord);
            sequence.push_back({*keycode, true, event.sourceUserData});
        } else if (!isDown) {
            sequence.push_back({*keycode, false, event.sourceUserData});
            if (const auto chord = chordModifiers_.extract(*keycode)) {
                for (auto modifier = chord.mapped().rbegin(); modifier != chord.mapped().rend(); ++modifier) {
                    const bool isStillNeeded = std::ranges::any_of(chordModifiers_, [&](const auto& other) {
                        return std::ranges::find(other.second, *modifier) != other.second.end();
                    });
                    if (!isStillNeeded) sequence.push_back({*modifier, false, event.sourceUserData, true});
                }
            }
        } else {
            // A modifier already down to carry another key's flags is now held for its own sake.
            bool wasChordModifier = false;
            for (auto& [key, chord] : chordModifiers_) wasChordModifier = std::erase(chord, *keycode) > 0 || wasChordModifier;
            if (!wasChordModifier || !postedHeld_.contains(*keycode)) sequence.push_back({*keycode, true, event.sourceUserData});
        }
        for (const auto& key : sequence) {
            posted_.push_back(key);
            if (posted_.size() > postedKeysKept) posted_.pop_front();
            if (key.isDown) {
                postedHeld_.insert(key.keycode);
            } else {
                postedHeld_.erase(key.keycode);
            }
        }
        held = postedHeld_;
    }
    for (const auto& key : sequence) {
        xcb_test_fake_input(raw_, key.isDown ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key.keycode, XCB_CURRENT_TIME,
                            XCB_WINDOW_NONE, 0, 0, 0);
    }
    xcb_flush(raw_);
    if (remapWatcher_) static_cast<void>(remapWatcher_->setHeldKeys(held));
}

void X11Keyboard::postToProcess(ProcessID, const KeyEvent& event) {
    // X cannot address a process: the event goes to the window with the keyboard focus, which is
    // the frontmost app's, marked as sent by a client (apps may ignore such events).
    const auto keycode = keycodeOf(event.keyCode);
    if (!keycode || (event.type != EventType::keyDown && event.type != EventType::keyUp)) return;
    std::uint16_t state = 0;
    {
        std::lock_guard lock(mutex_);
        state = table_->modifierMask(carbonModifiers(event.flags)).value_or(0);
    }
    sendToFocus(*keycode, event.type == EventType::keyDown, state);
}

void X11Keyboard::sendToFocus(xcb_keycode_t keycode, bool isDown, std::uint16_t state) {
    const auto focus = adoptReply(xcb_get_input_focus_reply(raw_, xcb_get_input_focus(raw_), nullptr));
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return;
    xcb_key_press_event_t key{};
    key.response_type = isDown ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    key.detail = keycode;
    key.time = XCB_CURRENT_TIME;
    key.root = connection_.root();
    key.event = focus->focus;
    key.state = state;
    key.same_screen = 1;
    char buffer[32] = {};
    std::memcpy(buffer, &key, sizeof key);
    xcb_send_event(raw_, 1, focus->focus, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE, buffer);
    xcb_flush(raw_);
}

}  // namespace torvane::os
