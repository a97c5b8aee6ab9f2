#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "Foundation/Subscription.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

class SettingsStore;

// The Layout page's Workspaces rows: the Workspaces switch and what Torvane does after each
// assignment while a workspace is filled. Both are written by the switching coordinator, which
// brings the running Layout Creator into line. Main thread.
class WorkspaceSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Layout page's model.")
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY changed)
    // The behaviour's position in declaration order, which is also the menu's order.
    Q_PROPERTY(int focusBehavior READ focusBehavior NOTIFY changed)
    Q_PROPERTY(QStringList focusBehaviorOptions READ focusBehaviorOptions CONSTANT)
    Q_PROPERTY(bool isFocusBehaviorEnabled READ isFocusBehaviorEnabled NOTIFY changed)

public:
    WorkspaceSettingsModel(SettingsStore& store, std::function<void(bool)> updateEnabled,
                           std::function<void(LayoutCreatorFocusBehavior)> updateFocusBehavior, QObject* parent = nullptr);

    bool isEnabled() const;
    int focusBehavior() const;
    QStringList focusBehaviorOptions() const;
    // Off on its own while the layout features are on.
    bool isFocusBehaviorEnabled() const;

    Q_INVOKABLE void setEnabled(bool isEnabled);
    Q_INVOKABLE void setFocusBehavior(int behavior);

Q_SIGNALS:
    void changed();

private:
    SettingsStore& store_;
    std::function<void(bool)> updateEnabled_;
    std::function<void(LayoutCreatorFocusBehavior)> updateFocusBehavior_;
    Subscription settingsSubscription_;
};

}  // namespace torvane
