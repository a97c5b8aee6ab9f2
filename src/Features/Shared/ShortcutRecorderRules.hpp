#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Hotkeys/HyperKeyPhysicalShiftTracker.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/ShortcutModifierSet.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

// The rules of the shortcut recorder, the one control that shows and records every shortcut of
// the settings window: the Shift layer rule, what the pill shows and what it speaks. Pure.

// A recorder with layers takes no Shift (base layer) or Left Shift alone (second layer); it
// refuses Right Shift and a Shift it cannot place. One without layers takes every capture.
bool recorderAcceptsCapture(bool usesLayers, const HyperKeyPhysicalShiftSnapshot& shifts);
// The layer an accepted capture is recorded on.
HyperShortcutLayer recordedShortcutLayer(bool usesLayers, const HyperKeyPhysicalShiftSnapshot& shifts);

// What a recorder shows before the key: the standalone prefix without layer information, else
// the shared modifiers as `naming` writes them before a key on that layer.
std::string recorderModifierPrefix(std::string_view standalonePrefix, const std::optional<ShortcutModifierSet>& layeredBaseModifiers,
                                   const std::optional<HyperShortcutLayer>& layer, const ShortcutNaming& naming);
// The prefix followed by the key's display name.
std::string recorderShortcutText(const KeyBinding& binding, std::string_view standalonePrefix,
                                 const std::optional<ShortcutModifierSet>& layeredBaseModifiers,
                                 const std::optional<HyperShortcutLayer>& layer, const ShortcutNaming& naming);

// The recorder's own state. At most one of the two marks is set, and neither while idle.
struct ShortcutRecorderState {
    bool isRecording = false;
    bool showsInvalidKey = false;
    bool showsInvalidLayer = false;

    bool operator==(const ShortcutRecorderState&) const = default;
};

// What one recorder shows, beside its own state.
struct ShortcutRecorderContent {
    std::optional<KeyBinding> binding{};
    std::string standaloneModifierPrefix{};
    std::optional<ShortcutModifierSet> layeredBaseModifiers{};
    std::optional<HyperShortcutLayer> shortcutLayer{};
    std::string placeholder{};
    std::string accessibilityName{};
    std::optional<std::string> accessibilityDescription{};
    std::string accessibilityPlaceholderValue{};
    bool isConflicting = false;
    bool hasRegistrationFailure = false;
    bool isEnabled = true;
    // Whether the owner offers the remove button.
    bool canReset = false;
    ShortcutNaming naming{};
};

// The state changes, each with what it announces (nothing where it stays silent).
struct ShortcutRecorderTransition {
    ShortcutRecorderState state{};
    std::optional<std::string> announcement{};

    bool operator==(const ShortcutRecorderTransition&) const = default;
};

namespace shortcutRecorder {

// A press of the pill: nothing while disabled.
std::optional<ShortcutRecorderTransition> beginRecording(const ShortcutRecorderContent& content);
// A capture the layer rule refused.
ShortcutRecorderTransition refusedLayer();
// A key that cannot carry a shortcut.
ShortcutRecorderTransition invalidKey();
// An accepted capture, recorded on `layer`.
ShortcutRecorderTransition recorded(const ShortcutRecorderContent& content, const KeyBinding& binding, HyperShortcutLayer layer);
// Recording started or ended elsewhere (Escape, focus lost, the window gone).
ShortcutRecorderState recordingChanged(const ShortcutRecorderState& state, bool isRecording);
// The remove button, after the owner removed the shortcut.
std::string removedAnnouncement();

// The main text: the prompt while recording or without a binding, else the shortcut's key
// (the prefix is shown apart, see `showsPrefix`).
std::string mainText(const ShortcutRecorderContent& content, const ShortcutRecorderState& state);
bool showsPrompt(const ShortcutRecorderContent& content, const ShortcutRecorderState& state);
bool showsResetButton(const ShortcutRecorderContent& content, const ShortcutRecorderState& state);
std::string accessibilityValue(const ShortcutRecorderContent& content, const ShortcutRecorderState& state);
std::string accessibilityHint(const ShortcutRecorderContent& content, const ShortcutRecorderState& state);

}  // namespace shortcutRecorder

// The warning line of the label beside a recorder: "Key unavailable", "Shortcut conflict", or
// nothing (the description then shows).
std::optional<std::string> recorderRowLabelWarning(bool isConflicting, bool hasRegistrationFailure);

}  // namespace torvane
