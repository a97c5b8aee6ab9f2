#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "Features/CommandAPI/AutomationActionDraft.hpp"

namespace torvane {

class AutomationSettingsInputs;

// The Automation page's app row: the installed apps to pick from (with the rescan's progress and
// its retry) and the draft's app. Picking an app writes it into the draft, which the page owns.
// Main thread.
class AutomationAppPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Automation page's model.")
    // {"id", "name", "bundleIdentifier", "icon"} per app, in name order.
    Q_PROPERTY(QVariantList apps READ apps NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString selectedAppId READ selectedAppId NOTIFY changed)
    Q_PROPERTY(QString selectedAppName READ selectedAppName NOTIFY changed)
    Q_PROPERTY(QString selectedAppIcon READ selectedAppIcon NOTIFY changed)

public:
    // `edited` is called after each change of the draft.
    AutomationAppPickerModel(const AutomationSettingsInputs& inputs, AutomationActionDraft& draft, std::function<void()> edited,
                             QObject* parent = nullptr);

    QVariantList apps() const;
    bool isLoading() const;
    QString selectedAppId() const;
    QString selectedAppName() const;
    QString selectedAppIcon() const;

    // An app no longer listed is not taken.
    Q_INVOKABLE void select(const QString& appID);
    // The picker's retry: a forced rescan.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void changed();

private:
    const AutomationSettingsInputs& inputs_;
    AutomationActionDraft& draft_;
    std::function<void()> edited_;
};

}  // namespace torvane
