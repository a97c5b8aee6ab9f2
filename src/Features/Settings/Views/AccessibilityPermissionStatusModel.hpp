#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include "Foundation/Clock.hpp"
#include "Platform/Accessibility/AccessibilityPermissionDependency.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

// The Accessibility status block: its own copy of the permission status, read once a second on
// the clock while it is active (and when the app becomes active), and the three actions, each
// recording "permission.action". It starts as not enabled until the first read. Main thread.
class AccessibilityPermissionStatusModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings pages' model.")
    Q_PROPERTY(bool isGranted READ isGranted NOTIFY statusChanged)
    Q_PROPERTY(QString title READ title NOTIFY statusChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY activeChanged)

public:
    struct Dependencies {
        AccessibilityPermissionDependency permission;
        Clock& clock;
        std::function<void(TelemetrySignal)> recordSignal;
    };

    explicit AccessibilityPermissionStatusModel(Dependencies dependencies, QObject* parent = nullptr);
    ~AccessibilityPermissionStatusModel() override;

    bool isGranted() const { return status_ == PermissionStatus::granted; }
    QString title() const;
    bool isActive() const { return isActive_; }
    // Shown and active: reads at once, then every second; inactive: stops reading.
    void setActive(bool isActive);

    Q_INVOKABLE void requestAccess();
    Q_INVOKABLE void openSystemSettings();
    Q_INVOKABLE void checkAgain();
    // The app became active: read again while active.
    Q_INVOKABLE void applicationDidBecomeActive();

Q_SIGNALS:
    void statusChanged();
    void activeChanged();

private:
    void read();
    void poll();
    void record(const char* action);

    Dependencies dependencies_;
    PermissionStatus status_ = PermissionStatus::deniedOrNotDetermined;
    bool isActive_ = false;
    std::optional<TimerId> timer_;
};

}  // namespace torvane
