/*
 * Turns key events into a shortcut capture while recording. begin() seeds the Shift tracker,
 * flagsChanged() keeps it current, and keyDown() names the key, works out the Shift state and asks
 * the owner before ending. Outside recording, events are reported as not taken and the tracker is
 * left alone.
 */
#include "Features/Shared/ShortcutKeyCaptureSession.hpp"

#include "OS/KeyEvents.hpp"
#include "OS/KeyboardLayout.hpp"

namespace torvane {
namespace {

os::KeyEvent flagsEvent(os::KeyCode keyCode, bool isShiftFlagSet) {
    os::KeyEvent event;
    event.type = os::EventType::flagsChanged;
    event.keyCode = keyCode;
    event.flags = isShiftFlagSet ? os::EventFlag::shift : 0;
    return event;
}

}  // namespace

std::optional<std::string> shortcutKeyName(os::KeyCode keyCode, const os::KeyboardLayoutProvider& layouts) {
    // Space is settled before the layout is asked, as the layout's text for it would be a blank.
    if (keyCode == os::vk::space) return "SPACE";
    if (const auto layout = layouts.currentKeyboardLayout()) {
        if (auto text = layout->textForKeyCode(keyCode); text && !text->empty()) return text;
    }
    for (const auto& [name, code] : KeyBinding::keyCodesByName()) {
        if (code == keyCode) return name;
    }
    return std::nullopt;
}

bool ShortcutKeyCaptureSession::begin(bool isShiftFlagSet) {
    if (isRecording_) return false;
    isRecording_ = true;
    tracker_.snapshot = HyperKeyPhysicalShiftTracker::initialSnapshot(isShiftFlagSet);
    return true;
}

bool ShortcutKeyCaptureSession::end() {
    if (!isRecording_) return false;
    isRecording_ = false;
    return true;
}

bool ShortcutKeyCaptureSession::flagsChanged(os::KeyCode keyCode, bool isShiftFlagSet) {
    if (!isRecording_) return false;
    // The recorder posts no Shift of its own.
    tracker_.update(flagsEvent(keyCode, isShiftFlagSet), false);
    return true;
}

ShortcutKeyCaptureSession::KeyDownResult ShortcutKeyCaptureSession::keyDown(
    std::optional<os::KeyCode> keyCode, bool isShiftFlagSet, const std::function<bool(const ShortcutKeyCapture&)>& accepts,
    const os::KeyboardLayoutProvider& layouts) {
    if (!isRecording_) return {Outcome::passedOn};
    // An empty key code never equals Escape, so it goes on and ends as an invalid key.
    if (keyCode == os::vk::escape) {
        end();
        return {Outcome::cancelled};
    }
    std::optional<KeyBinding> binding;
    if (keyCode) {
        if (const auto name = shortcutKeyName(*keyCode, layouts)) binding = KeyBinding::parse(*name, *keyCode, layouts);
    }
    if (!binding || !KeyBinding::isSupportedKeyCode(binding->keyCode)) return {Outcome::invalidKey};

    // The key event's own Shift flag decides: a press without it resolves every doubt.
    HyperKeyPhysicalShiftSnapshot shifts;
    // A reference, so the corrections below stay in the tracker for the next press, even if this
    // capture is refused.
    auto& tracked = tracker_.snapshot;
    if (!isShiftFlagSet) {
        tracked = {false, false, true};
        shifts = tracked;
    } else if (!tracked.isResolved) {
        shifts = tracked;
    } else if (tracked.isLeftShiftDown) {
        // The right key's state is copied too, so holding both Shift keys is recorded as both.
        shifts = {true, tracked.isRightShiftDown, true};
    } else if (tracked.isRightShiftDown) {
        shifts = {false, true, true};
    } else {
        // The event says Shift is held but the tracker saw neither key go down, so the side is
        // unknown and the state becomes unresolved.
        tracked = {false, false, false};
        shifts = tracked;
    }
    ShortcutKeyCapture capture{*binding, shifts};
    // Returns before end(), so recording goes on after a refusal. Without an accepts function,
    // each valid capture is taken.
    if (accepts && !accepts(capture)) return {Outcome::refused};
    end();
    return {Outcome::recorded, std::move(capture)};
}

}  // namespace torvane
