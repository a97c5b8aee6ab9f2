#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

#include "Foundation/Subscription.hpp"

namespace torvane {

class LaunchAtLoginController;
class SettingsStore;

// The General page's start-up and presence rows: opening at login (the switch follows the login
// item's status, with the approval it waits for or the last error), the taskbar icon and anonymous
// telemetry. Main thread.
class PresenceSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the General page's model.")
    Q_PROPERTY(bool launchesAtLogin READ launchesAtLogin NOTIFY changed)
    Q_PROPERTY(QString launchAtLoginApprovalText READ launchAtLoginApprovalText NOTIFY changed)
    Q_PROPERTY(QString launchAtLoginError READ launchAtLoginError NOTIFY changed)
    Q_PROPERTY(bool showsDockIcon READ showsDockIcon NOTIFY changed)
    Q_PROPERTY(bool isTelemetryEnabled READ isTelemetryEnabled NOTIFY changed)

public:
    // `applyDockIconVisibility` shows or hides the icon at once, after the setting is stored.
    PresenceSettingsModel(SettingsStore& store, LaunchAtLoginController& launchAtLogin,
                          std::function<void(bool)> applyDockIconVisibility, QObject* parent = nullptr);

    bool launchesAtLogin() const;
    QString launchAtLoginApprovalText() const;
    QString launchAtLoginError() const;
    bool showsDockIcon() const;
    bool isTelemetryEnabled() const;

    Q_INVOKABLE void setLaunchesAtLogin(bool launches);
    Q_INVOKABLE void setShowsDockIcon(bool shows);
    Q_INVOKABLE void setTelemetryEnabled(bool isEnabled);

Q_SIGNALS:
    void changed();

private:
    SettingsStore& store_;
    LaunchAtLoginController& launchAtLogin_;
    std::function<void(bool)> applyDockIconVisibility_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
