/*
 * Turns the calls made on two replay interfaces into lines of text, so that a test can compare a
 * whole sequence, order included, with one list of strings. Both recorders append to a public
 * calls vector that grows until the test clears it. The hotkey recorder also answers its caller,
 * from a set of key codes that the test fills before it sends keys. Changing the wording or
 * spacing of a line breaks the tests that compare it exactly.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayKeystrokeVisualizing.hpp"
#include "Platform/Hotkeys/HotkeyInputDriving.hpp"

namespace torvane::testing {

// Records what reaches the keystroke overlay, one line a call ("keyDown held Command", "clear").
class RecordingKeystrokeVisualizer final : public ShortcutReplayKeystrokeVisualizing {
public:
    void beginReplayPresentation() override { calls.push_back("beginReplay"); }
    void endReplayPresentation() override { calls.push_back("endReplay"); }
    void beginPersistentPresentation() override { calls.push_back("beginPersistent"); }
    void endPersistentPresentation() override { calls.push_back("endPersistent"); }
    // Writes the kind and then the names in the order given: Shift as a held key gives "keyDown
    // held Shift". The prefix ends without a space because names puts one before each key.
    void keyDown(const std::vector<ShortcutReplayPhysicalKey>& keys, ShortcutReplayKeystrokeKind kind) override {
        calls.push_back(std::string("keyDown ") + (kind == ShortcutReplayKeystrokeKind::held ? "held" : "transient") +
                        names(keys));
    }
    // Carries no kind, so the release of a held key and of a transient one read alike, as in
    // "keyUp k".
    void keyUp(const std::vector<ShortcutReplayPhysicalKey>& keys) override { calls.push_back("keyUp" + names(keys)); }
    void clearKeys() override { calls.push_back("clear"); }
    void setHyperKeyLabel(ShortcutReplayHyperKeyLabel label) override {
        calls.push_back("label " + std::string(rawValue(label)));
    }
    void setAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor) override {
        calls.push_back("anchor " + std::string(rawValue(anchor)));
    }

    std::vector<std::string> calls;

private:
    // Puts a space before each name, so two keys give " Shift k" and an empty list adds nothing to
    // the line.
    static std::string names(const std::vector<ShortcutReplayPhysicalKey>& keys) {
        std::string out;
        for (const auto& key : keys) out += " " + key.displayName;
        return out;
    }
};

// The hot-key engine as the poster drives it: records every call and consumes the key downs and
// ups of the codes it is told to.
class RecordingHotkeyDriver final : public HotkeyInputDriving {
public:
    // An injected key is the unmarked case and a key that is not injected gets " physical" at the
    // end. Code 40 with flags 0, left shift down and injected gives "down 40 flags 0 L". The
    // result is true when the code is in consumedKeyCodes.
    bool handleKeyDown(os::KeyCode keyCode, os::EventFlags modifierFlags, const HyperKeyPhysicalShiftSnapshot& shifts,
                       bool isInjected) override {
        calls.push_back("down " + std::to_string(keyCode) + " flags " + std::to_string(modifierFlags) +
                        (shifts.isLeftShiftDown ? " L" : "") + (shifts.isRightShiftDown ? " R" : "") +
                        (isInjected ? "" : " physical"));
        return consumedKeyCodes.contains(keyCode);
    }
    void injectHyperKeyDown() override { calls.push_back("hyper down"); }
    void injectHyperKeyUp() override { calls.push_back("hyper up"); }
    // Recorded as "up" and answered from the same set as the key down, so both halves of a key
    // press are consumed or neither is. The shift snapshot is left out of the line.
    bool consumeInjectedKey(os::KeyCode keyCode, os::EventFlags modifierFlags,
                            const HyperKeyPhysicalShiftSnapshot&) override {
        calls.push_back("up " + std::to_string(keyCode) + " flags " + std::to_string(modifierFlags));
        return consumedKeyCodes.contains(keyCode);
    }

    // Empty at first, so both methods answer false until a test adds codes.
    std::set<os::KeyCode> consumedKeyCodes;
    std::vector<std::string> calls;
};

}  // namespace torvane::testing
