#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Foundation/Subscription.hpp"

namespace torvane {

class SettingsStore;

// The Layout page's animation rows: whether windows are moved with an animation when Quick Layout
// places them or a workspace is shown, and how long it takes (a stepper in 50 ms steps, off while
// animations or the layout features are). Main thread.
class LayoutAnimationSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Layout page's model.")
    Q_PROPERTY(bool animatesPlacement READ animatesPlacement NOTIFY changed)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(bool isDurationEnabled READ isDurationEnabled NOTIFY changed)

public:
    // The stepper's range and step, in seconds.
    static constexpr double durationMinimum = 0.1;
    static constexpr double durationMaximum = 0.5;
    static constexpr double durationStep = 0.05;

    explicit LayoutAnimationSettingsModel(SettingsStore& store, QObject* parent = nullptr);

    bool animatesPlacement() const;
    double duration() const;
    QString durationText() const;
    // Off on its own while the layout features are on.
    bool isDurationEnabled() const;

    Q_INVOKABLE void setAnimatesPlacement(bool animates);
    Q_INVOKABLE void setDuration(double seconds);
    // One step of the stepper (+1 or -1); nothing at the end of the range.
    Q_INVOKABLE void stepDuration(int direction);

Q_SIGNALS:
    void changed();

private:
    SettingsStore& store_;
    Subscription settingsSubscription_;
};

}  // namespace torvane
