/*
 * Decides how a shortcut recorder reacts to a capture and what it shows and speaks, with free
 * functions that keep nothing between calls. The Shift snapshot settles whether a capture is
 * accepted and on which layer, the transition functions turn the outcome into a new state and its
 * announcement, and the text functions derive their wording from the content and that state. While
 * recording, the state decides the wording and the stored binding is ignored.
 */
#include "Features/Shared/ShortcutRecorderRules.hpp"

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"

namespace torvane {

bool recorderAcceptsCapture(bool usesLayers, const HyperKeyPhysicalShiftSnapshot& shifts) {
    // Without layers the snapshot is not read, so an unresolved Shift does not block the capture.
    if (!usesLayers) return true;
    // Left Shift is not tested because it only selects the layer. With both Shifts down, the right
    // one still refuses the capture.
    return shifts.isResolved && !shifts.isRightShiftDown;
}

HyperShortcutLayer recordedShortcutLayer(bool usesLayers, const HyperKeyPhysicalShiftSnapshot& shifts) {
    // Repeats the acceptance test, so a refused capture passed here gives base: with both Shifts
    // down the result is base, not second.
    if (usesLayers && shifts.isResolved && !shifts.isRightShiftDown && shifts.isLeftShiftDown) {
        return HyperShortcutLayer::second;
    }
    return HyperShortcutLayer::base;
}

std::string recorderModifierPrefix(std::string_view standalonePrefix, const std::optional<ShortcutModifierSet>& layeredBaseModifiers,
                                   const std::optional<HyperShortcutLayer>& layer, const ShortcutNaming& naming) {
    // Both values are needed. A layer without shared modifiers still falls back to the standalone
    // prefix.
    if (!layer || !layeredBaseModifiers) return std::string(standalonePrefix);
    return naming.prefix(*layeredBaseModifiers, *layer);
}

std::string recorderShortcutText(const KeyBinding& binding, std::string_view standalonePrefix,
                                 const std::optional<ShortcutModifierSet>& layeredBaseModifiers,
                                 const std::optional<HyperShortcutLayer>& layer, const ShortcutNaming& naming) {
    return recorderModifierPrefix(standalonePrefix, layeredBaseModifiers, layer, naming) + KeyBinding::keyDisplayName(binding.key);
}

namespace shortcutRecorder {

std::optional<ShortcutRecorderTransition> beginRecording(const ShortcutRecorderContent& content) {
    // An empty result means no transition, which differs from a transition to the idle state.
    if (!content.isEnabled) return std::nullopt;
    return ShortcutRecorderTransition{{.isRecording = true},
                                      localizedFormat("Recording %@. Press a key.", {content.accessibilityName})};
}

ShortcutRecorderTransition refusedLayer() {
    // Recording stays on so the next key press can be tried at once. Building the whole state anew
    // drops an earlier invalid key mark, which keeps the two marks exclusive.
    return {{.isRecording = true, .showsInvalidKey = false, .showsInvalidLayer = true},
            localized("Use no Shift for the base layer or Left Shift for the second layer.")};
}

ShortcutRecorderTransition invalidKey() {
    return {{.isRecording = true, .showsInvalidKey = true, .showsInvalidLayer = false},
            localized("Unsupported key. Press another key or Escape to cancel.")};
}

ShortcutRecorderTransition recorded(const ShortcutRecorderContent& content, const KeyBinding& binding, HyperShortcutLayer layer) {
    // The announcement names the new layer whenever the recorder knows the shared modifiers.
    const std::string text = recorderShortcutText(binding, content.standaloneModifierPrefix, content.layeredBaseModifiers, layer,
                                                 content.naming);
    // The empty braces are the idle state: recording ends and both marks clear.
    return {{}, localizedFormat("Recorded shortcut %@.", {text})};
}

ShortcutRecorderState recordingChanged(const ShortcutRecorderState& state, bool isRecording) {
    if (!isRecording) return {};
    // Starting from a copy keeps a mark already showing when recording is reported as on again.
    // Ending returns a fresh state, so no mark survives into idle.
    ShortcutRecorderState next = state;
    next.isRecording = true;
    return next;
}

std::string removedAnnouncement() { return localized("Shortcut removed."); }

bool showsPrompt(const ShortcutRecorderContent& content, const ShortcutRecorderState& state) {
    // True exactly when mainText returns something other than the key's name.
    return !content.binding || state.isRecording;
}

std::string mainText(const ShortcutRecorderContent& content, const ShortcutRecorderState& state) {
    if (state.isRecording) {
        if (state.showsInvalidLayer) return localized("Use Left Shift only");
        if (state.showsInvalidKey) return localized("Unsupported key");
        return localized("Press any key");
    }
    if (!content.binding) return content.placeholder;
    return KeyBinding::keyDisplayName(content.binding->key);
}

bool showsResetButton(const ShortcutRecorderContent& content, const ShortcutRecorderState& state) {
    return content.binding && content.canReset && !state.isRecording;
}

std::string accessibilityValue(const ShortcutRecorderContent& content, const ShortcutRecorderState& state) {
    if (state.isRecording) {
        // Both marks share one spoken value, while mainText words them apart.
        return localized(state.showsInvalidKey || state.showsInvalidLayer ? "Unsupported key" : "Recording");
    }
    if (!content.binding) return content.accessibilityPlaceholderValue;
    // Unlike mainText, this includes the modifier prefix, so the spoken value is the whole
    // shortcut.
    return recorderShortcutText(*content.binding, content.standaloneModifierPrefix, content.layeredBaseModifiers,
                                content.shortcutLayer, content.naming);
}

std::string accessibilityHint(const ShortcutRecorderContent& content, const ShortcutRecorderState& state) {
    if (state.isRecording) return localized("Press a key to record it. Press Escape to cancel.");
    std::string hint;
    if (!content.isEnabled) {
        // A disabled recorder gets no instruction to press, which leaves at most the description
        // below.
        hint.clear();
    } else if (content.hasRegistrationFailure) {
        hint = localized("This key is unavailable to Torvane. Press to record a replacement.");
    } else if (content.isConflicting) {
        hint = localized("This shortcut conflicts with another shortcut. Press to record a replacement.");
    } else if (content.binding) {
        hint = localized("Press to record a replacement shortcut.");
    } else {
        hint = localized("Press to record a shortcut.");
    }
    const auto description = content.accessibilityDescription ? trimmedNonEmpty(*content.accessibilityDescription) : std::nullopt;
    if (!description) return hint;
    // Joined by one space with no punctuation added: "Opens the menu." and a bound key give "Opens
    // the menu. Press to record a replacement shortcut."
    return hint.empty() ? *description : *description + " " + hint;
}

}  // namespace shortcutRecorder

std::optional<std::string> recorderRowLabelWarning(bool isConflicting, bool hasRegistrationFailure) {
    // A registration failure hides a conflict when both are set, the same precedence as in
    // accessibilityHint.
    if (hasRegistrationFailure) return localized("Key unavailable");
    if (isConflicting) return localized("Shortcut conflict");
    return std::nullopt;
}

}  // namespace torvane
