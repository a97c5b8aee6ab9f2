/*
 * Turns the raw inputs an owner sets on a shortcut recorder, plus the recorder's own state, into
 * display and spoken texts by asking the shared recorder rules. Each derived getter builds a fresh
 * content value from the fields and passes it on with the current state. User actions take the
 * other direction: a rule returns a transition, which replaces the state and may announce a text.
 * Recording leaves the input fields alone, so the shown binding changes only when the owner writes
 * the properties.
 */
#include "Features/Shared/Views/ShortcutRecorderModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include <QQmlEngine>
#include <QVariantMap>

#include "Features/Shared/Views/ShortcutKeyboard.hpp"
#include "Foundation/Text.hpp"

namespace torvane {

ShortcutRecorderModel::ShortcutRecorderModel(QObject* parent) : QObject(parent) {
    // Derived texts depend on inputs and state alike, so both signals are forwarded to the one
    // that those properties notify with.
    connect(this, &ShortcutRecorderModel::inputChanged, this, &ShortcutRecorderModel::contentChanged);
    connect(this, &ShortcutRecorderModel::stateChanged, this, &ShortcutRecorderModel::contentChanged);
}

ShortcutRecorderContent ShortcutRecorderModel::content() const {
    ShortcutRecorderContent content;
    // Key code 0 counts as a key, so only negative codes mean none. Testing before the cast
    // matters: -1 would otherwise become 4294967295.
    if (keyCode_ >= 0 && !keyName_.isEmpty()) {
        content.binding = KeyBinding{static_cast<std::uint32_t>(keyCode_), keyName_.toStdString()};
    }
    content.standaloneModifierPrefix = standaloneModifierPrefix_.toStdString();
    // Nothing and an empty map differ: nothing leaves the field at its default, while an empty map
    // gives a set with all four modifiers false, because missing keys read as false.
    if (layeredBaseModifiers_.isValid() && !layeredBaseModifiers_.isNull()) {
        const auto map = layeredBaseModifiers_.toMap();
        content.layeredBaseModifiers = ShortcutModifierSet{
            .command = map.value(QStringLiteral("command")).toBool(),
            .control = map.value(QStringLiteral("control")).toBool(),
            .option = map.value(QStringLiteral("option")).toBool(),
            .shift = map.value(QStringLiteral("shift")).toBool(),
        };
    }
    if (shortcutLayer_ == QStringLiteral("second")) {
        content.shortcutLayer = HyperShortcutLayer::second;
    } else if (shortcutLayer_ == QStringLiteral("base")) {
        content.shortcutLayer = HyperShortcutLayer::base;
    }
    content.placeholder = placeholder_.toStdString();
    content.accessibilityName = accessibilityName_.toStdString();
    if (!accessibilityDescription_.isEmpty()) content.accessibilityDescription = accessibilityDescription_.toStdString();
    content.accessibilityPlaceholderValue = accessibilityPlaceholderValue_.toStdString();
    content.isConflicting = isConflicting_;
    content.hasRegistrationFailure = hasRegistrationFailure_;
    content.isEnabled = isEnabled_;
    content.canReset = canReset_;
    // The desktop's naming, which the program hands the recorders' engine.
    if (auto* engine = qmlEngine(this)) {
        // An object that QML did not create may have no engine, and the lookup can return null;
        // the naming then keeps its default.
        if (const auto* keyboard = ShortcutKeyboard::of(*engine)) content.naming = keyboard->shortcutNaming();
    }
    return content;
}

bool ShortcutRecorderModel::showsPrompt() const { return shortcutRecorder::showsPrompt(content(), state_); }
QString ShortcutRecorderModel::mainText() const { return qText(shortcutRecorder::mainText(content(), state_)); }

QString ShortcutRecorderModel::prefixText() const {
    const auto c = content();
    if (shortcutRecorder::showsPrompt(c, state_)) return {};
    return qText(recorderModifierPrefix(c.standaloneModifierPrefix, c.layeredBaseModifiers, c.shortcutLayer, c.naming));
}

bool ShortcutRecorderModel::showsResetButton() const { return shortcutRecorder::showsResetButton(content(), state_); }
QString ShortcutRecorderModel::accessibilityValue() const { return qText(shortcutRecorder::accessibilityValue(content(), state_)); }
QString ShortcutRecorderModel::accessibilityHint() const { return qText(shortcutRecorder::accessibilityHint(content(), state_)); }

void ShortcutRecorderModel::setState(const ShortcutRecorderState& state) {
    // An equal state sends no signal, so bindings are not evaluated again for nothing.
    if (state == state_) return;
    state_ = state;
    Q_EMIT stateChanged();
}

void ShortcutRecorderModel::announce(const std::optional<std::string>& text) {
    // A missing or blank text keeps the last announcement. A repeated text is still sent, so a
    // second refusal is announced again.
    if (!text || trimmed(*text).empty()) return;
    lastAnnouncement_ = qText(*text);
    Q_EMIT announced(lastAnnouncement_);
}

void ShortcutRecorderModel::apply(const ShortcutRecorderTransition& transition) {
    // The state goes first, so handlers of the announcement already read the new one.
    setState(transition.state);
    announce(transition.announcement);
}

bool ShortcutRecorderModel::beginRecording() {
    const auto transition = shortcutRecorder::beginRecording(content());
    if (!transition) return false;
    apply(*transition);
    return true;
}

void ShortcutRecorderModel::refuseLayer() { apply(shortcutRecorder::refusedLayer()); }
void ShortcutRecorderModel::refuseKey() { apply(shortcutRecorder::invalidKey()); }

void ShortcutRecorderModel::record(int keyCode, const QString& key, int layer) {
    // Negative codes are dropped before the unsigned cast. Below, layer 1 means second and any
    // other number means base.
    if (keyCode < 0) return;
    apply(shortcutRecorder::recorded(content(), KeyBinding{static_cast<std::uint32_t>(keyCode), key.toStdString()},
                                     layer == 1 ? HyperShortcutLayer::second : HyperShortcutLayer::base));
}

void ShortcutRecorderModel::setRecording(bool isRecording) { setState(shortcutRecorder::recordingChanged(state_, isRecording)); }

void ShortcutRecorderModel::announceRemoval() { announce(shortcutRecorder::removedAnnouncement()); }

}  // namespace torvane
