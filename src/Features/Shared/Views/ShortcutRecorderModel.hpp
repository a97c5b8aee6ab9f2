#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "Features/Shared/ShortcutRecorderRules.hpp"

namespace torvane {

// The state and texts of one shortcut recorder: the owner's inputs in, the pill's texts, marks and
// spoken texts out, by the recorder rules. It stores no shortcut: the owner saves what is recorded
// and hands it back in. Main thread.
class ShortcutRecorderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The shortcut shown: key code and name, -1 and "" for none.
    Q_PROPERTY(int keyCode MEMBER keyCode_ NOTIFY inputChanged)
    Q_PROPERTY(QString keyName MEMBER keyName_ NOTIFY inputChanged)
    Q_PROPERTY(QString standaloneModifierPrefix MEMBER standaloneModifierPrefix_ NOTIFY inputChanged)
    // {"command", "control", "option", "shift"} of the shared modifiers, or nothing.
    Q_PROPERTY(QVariant layeredBaseModifiers MEMBER layeredBaseModifiers_ NOTIFY inputChanged)
    // "base" or "second"; "" for a recorder without layers.
    Q_PROPERTY(QString shortcutLayer MEMBER shortcutLayer_ NOTIFY inputChanged)
    Q_PROPERTY(QString placeholder MEMBER placeholder_ NOTIFY inputChanged)
    Q_PROPERTY(QString accessibilityName MEMBER accessibilityName_ NOTIFY inputChanged)
    Q_PROPERTY(QString accessibilityDescription MEMBER accessibilityDescription_ NOTIFY inputChanged)
    Q_PROPERTY(QString accessibilityPlaceholderValue MEMBER accessibilityPlaceholderValue_ NOTIFY inputChanged)
    Q_PROPERTY(bool isConflicting MEMBER isConflicting_ NOTIFY inputChanged)
    Q_PROPERTY(bool hasRegistrationFailure MEMBER hasRegistrationFailure_ NOTIFY inputChanged)
    Q_PROPERTY(bool isEnabled MEMBER isEnabled_ NOTIFY inputChanged)
    Q_PROPERTY(bool canReset MEMBER canReset_ NOTIFY inputChanged)

    Q_PROPERTY(bool isRecording READ isRecording NOTIFY stateChanged)
    Q_PROPERTY(bool showsInvalidKey READ showsInvalidKey NOTIFY stateChanged)
    Q_PROPERTY(bool showsInvalidLayer READ showsInvalidLayer NOTIFY stateChanged)
    Q_PROPERTY(bool usesLayers READ usesLayers NOTIFY inputChanged)
    Q_PROPERTY(bool showsPrompt READ showsPrompt NOTIFY contentChanged)
    Q_PROPERTY(QString mainText READ mainText NOTIFY contentChanged)
    Q_PROPERTY(QString prefixText READ prefixText NOTIFY contentChanged)
    Q_PROPERTY(bool showsResetButton READ showsResetButton NOTIFY contentChanged)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY contentChanged)
    Q_PROPERTY(QString accessibilityHint READ accessibilityHint NOTIFY contentChanged)
    Q_PROPERTY(QString lastAnnouncement READ lastAnnouncement NOTIFY announced)

public:
    explicit ShortcutRecorderModel(QObject* parent = nullptr);

    bool isRecording() const { return state_.isRecording; }
    bool showsInvalidKey() const { return state_.showsInvalidKey; }
    bool showsInvalidLayer() const { return state_.showsInvalidLayer; }
    bool usesLayers() const { return !shortcutLayer_.isEmpty(); }
    bool showsPrompt() const;
    QString mainText() const;
    // The modifiers before the key while a shortcut is shown, "" otherwise.
    QString prefixText() const;
    bool showsResetButton() const;
    QString accessibilityValue() const;
    QString accessibilityHint() const;
    const QString& lastAnnouncement() const { return lastAnnouncement_; }

    // A press of the pill: false (and nothing happens) while disabled.
    Q_INVOKABLE bool beginRecording();
    Q_INVOKABLE void refuseLayer();
    Q_INVOKABLE void refuseKey();
    // An accepted capture on a layer (0 base, 1 second).
    Q_INVOKABLE void record(int keyCode, const QString& key, int layer);
    Q_INVOKABLE void setRecording(bool isRecording);
    // The remove button, after the owner removed the shortcut.
    Q_INVOKABLE void announceRemoval();

Q_SIGNALS:
    void inputChanged();
    void stateChanged();
    void contentChanged();
    void announced(const QString& text);

private:
    ShortcutRecorderContent content() const;
    void apply(const ShortcutRecorderTransition& transition);
    void setState(const ShortcutRecorderState& state);
    void announce(const std::optional<std::string>& text);

    int keyCode_ = -1;
    QString keyName_;
    QString standaloneModifierPrefix_;
    QVariant layeredBaseModifiers_;
    QString shortcutLayer_;
    QString placeholder_;
    QString accessibilityName_;
    QString accessibilityDescription_;
    QString accessibilityPlaceholderValue_;
    bool isConflicting_ = false;
    bool hasRegistrationFailure_ = false;
    bool isEnabled_ = true;
    bool canReset_ = false;
    ShortcutRecorderState state_;
    QString lastAnnouncement_;
};

}  // namespace torvane
