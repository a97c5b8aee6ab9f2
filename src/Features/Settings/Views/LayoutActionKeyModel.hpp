#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "Foundation/Subscription.hpp"
#include "Settings/Layout/LayoutActionKeySelection.hpp"

namespace torvane {

class SettingsStore;

// The Layout page's action key row: Shift, or one custom key from the recorder, with the name the
// row shows for Shift and whether the custom key collides with a base-layer shortcut. A change
// forgets a running shortcut-group cycle first and registers the hot keys again after it is saved.
// Main thread.
class LayoutActionKeyModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Layout page's model.")
    // The custom key's label ("K"), or "" while the action key is Shift.
    Q_PROPERTY(QString label READ label NOTIFY changed)
    // The custom key's code, or -1 while the action key is Shift.
    Q_PROPERTY(int keyCode READ keyCode NOTIFY changed)
    Q_PROPERTY(QString defaultKeyName READ defaultKeyName NOTIFY changed)
    Q_PROPERTY(bool isConflicting READ isConflicting NOTIFY changed)

public:
    LayoutActionKeyModel(SettingsStore& store, std::function<void()> clearPendingShortcutGroupSelection,
                         std::function<void()> registerHotkeys, QObject* parent = nullptr);

    QString label() const;
    int keyCode() const;
    QString defaultKeyName() const;
    bool isConflicting() const;

    // The recorder's key becomes the custom action key; `reset` goes back to Shift.
    Q_INVOKABLE void setCustomKey(int keyCode, const QString& key);
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void changed();

private:
    // The settings changed as a whole, saved, recorded, hot keys registered.
    void write(const LayoutActionKeySelection& selection);

    SettingsStore& store_;
    std::function<void()> clearPendingShortcutGroupSelection_;
    std::function<void()> registerHotkeys_;
    Subscription settingsSubscription_;
};

}  // namespace torvane
