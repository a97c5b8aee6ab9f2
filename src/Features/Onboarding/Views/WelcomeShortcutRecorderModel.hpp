#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <string>

#include "Features/Onboarding/WelcomeShortcutPracticeModel.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// The first-shortcut page's recorder: the chosen app's shortcut (-1 and "" without one), how it is
// spoken, whether it clashes or was refused, whether a key can be recorded at all, and the notice
// under it. It holds what the page's model sets after each change (the practice's facts, the card's
// notice and the modifiers shown before every app shortcut); recording stays with that model.
// Main thread.
class WelcomeShortcutRecorderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the first-shortcut page's model.")
    Q_PROPERTY(int keyCode READ keyCode NOTIFY changed)
    Q_PROPERTY(QString keyName READ keyName NOTIFY changed)
    Q_PROPERTY(QString shortcutLayer READ shortcutLayer NOTIFY changed)
    Q_PROPERTY(QVariantMap appShortcutModifiers READ appShortcutModifiers NOTIFY changed)
    Q_PROPERTY(QString accessibilityName READ accessibilityName NOTIFY changed)
    Q_PROPERTY(QString placeholderValue READ placeholderValue NOTIFY changed)
    Q_PROPERTY(bool isConflicting READ isConflicting NOTIFY changed)
    Q_PROPERTY(bool canRecordKey READ canRecordKey NOTIFY changed)
    // "Key already used", "Key unavailable" or empty.
    Q_PROPERTY(QString recordKeyNotice READ recordKeyNotice NOTIFY changed)

public:
    explicit WelcomeShortcutRecorderModel(QObject* parent = nullptr) : QObject(parent) {}

    // Says `changed` every time, as the page's own model does.
    void show(WelcomeShortcutPracticeFacts facts, std::string recordKeyNotice, ShortcutModifierSet appShortcutModifiers);

    int keyCode() const;
    QString keyName() const;
    QString shortcutLayer() const;
    QVariantMap appShortcutModifiers() const;
    QString accessibilityName() const;
    QString placeholderValue() const;
    bool isConflicting() const;
    bool canRecordKey() const { return facts_.canRecordKey; }
    QString recordKeyNotice() const;

Q_SIGNALS:
    void changed();

private:
    WelcomeShortcutPracticeFacts facts_;
    std::string recordKeyNotice_;
    ShortcutModifierSet appShortcutModifiers_;
};

}  // namespace torvane
