#pragma once

#include <functional>
#include <optional>
#include <string>

#include "OS/KeyCodes.hpp"
#include "Platform/Hotkeys/HyperKeyPhysicalShiftTracker.hpp"
#include "Settings/KeyBinding.hpp"

namespace torvane {

namespace os {
class KeyboardLayoutProvider;
}

// One key press taken by a shortcut recorder: the key and which Shift keys were down.
struct ShortcutKeyCapture {
    KeyBinding keyBinding{};
    HyperKeyPhysicalShiftSnapshot physicalShifts{};

    bool operator==(const ShortcutKeyCapture&) const = default;
};

// The name a recorded key gets: what the user's layout types on the physical key without any
// modifier, else the key-name table's name for its code. Shift never changes it, so Shift+1 is
// named "1" and can be recorded on the second layer. Nothing for keys neither one names.
std::optional<std::string> shortcutKeyName(os::KeyCode keyCode, const os::KeyboardLayoutProvider& layouts);

// The key capture under a shortcut recorder, apart from the view that holds keyboard focus: idle
// or recording; while recording it watches the physical Shift keys and turns the next key press
// into a `ShortcutKeyCapture`, refuses keys that cannot carry a shortcut, lets its owner refuse a
// capture, and ends on Escape or an accepted capture. Main thread.
class ShortcutKeyCaptureSession {
public:
    enum class Outcome {
        // Not recording: the event belongs to whoever would have had it.
        passedOn,
        // Escape: recording ended, nothing recorded.
        cancelled,
        // A key that cannot carry a shortcut: beep, keep recording.
        invalidKey,
        // The owner refused the capture: beep, keep recording.
        refused,
        // Recording ended with this capture.
        recorded,
    };

    struct KeyDownResult {
        Outcome outcome = Outcome::passedOn;
        std::optional<ShortcutKeyCapture> capture{};

        bool operator==(const KeyDownResult&) const = default;
    };

    bool isRecording() const { return isRecording_; }
    const HyperKeyPhysicalShiftSnapshot& trackedShifts() const { return tracker_.snapshot; }

    // Starts recording; a Shift key held at this moment is unresolved until every Shift key has
    // been let go once. False (and nothing changes) when already recording.
    bool begin(bool isShiftFlagSet);
    // False when it was not recording.
    bool end();

    // A modifier key went down or up (`isShiftFlagSet` after the change). False when not
    // recording: the event is passed on.
    bool flagsChanged(os::KeyCode keyCode, bool isShiftFlagSet);

    // A key went down: its physical key code (nothing when the key has none the settings know) and
    // whether Shift is held. `accepts` is the owner's check of a valid capture.
    KeyDownResult keyDown(std::optional<os::KeyCode> keyCode, bool isShiftFlagSet,
                          const std::function<bool(const ShortcutKeyCapture&)>& accepts,
                          const os::KeyboardLayoutProvider& layouts);

private:
    bool isRecording_ = false;
    HyperKeyPhysicalShiftTracker tracker_{};
};

}  // namespace torvane
