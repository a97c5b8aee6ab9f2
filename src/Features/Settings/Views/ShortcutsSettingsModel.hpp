#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

#include "Features/Settings/ShortcutsPageRows.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

class SettingsStore;

// The Shortcuts page: window history back and forward, cycle app windows and cycle workspace
// windows, each with its marks; recomputed whenever the settings or the registration failures
// change. A recorded or removed shortcut is stored and registered at once. Main thread.
class ShortcutsSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings pages' model.")
    // {"symbol", "title", "description", "accessibilityName", "accessibilityDescription", "keyCode",
    // "keyName", "shortcutLayer", "isConflicting", "hasRegistrationFailure", "isEnabled", "clipsIcon"}.
    Q_PROPERTY(QVariantList historyRows READ historyRows NOTIFY changed)
    Q_PROPERTY(QVariantList cycleRows READ cycleRows NOTIFY changed)
    Q_PROPERTY(QVariantMap appShortcutModifiers READ appShortcutModifiers NOTIFY changed)

public:
    struct Dependencies {
        SettingsStore& store;
        AppShortcutRecorderControl::CoordinatorActions coordinator;
        std::function<std::vector<ShortcutRegistrationFailure>()> registrationFailures;
        std::function<Subscription(std::function<void()>)> observeRegistrationFailures;
    };

    explicit ShortcutsSettingsModel(Dependencies dependencies, QObject* parent = nullptr);

    const std::vector<GlobalShortcutRowValue>& rows() const { return rows_; }
    QVariantList historyRows() const;
    QVariantList cycleRows() const;
    QVariantMap appShortcutModifiers() const;

    // By row: 0 back, 1 forward, 2 cycle app windows, 3 cycle workspace windows.
    Q_INVOKABLE void record(int row, int keyCode, const QString& key, int layer);
    Q_INVOKABLE void remove(int row);

Q_SIGNALS:
    void changed();

private:
    void refresh();
    QVariantList rowMaps(std::size_t from, std::size_t to) const;

    Dependencies dependencies_;
    std::vector<GlobalShortcutRowValue> rows_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
