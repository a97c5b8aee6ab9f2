#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "Platform/Accessibility/AccessibilityPermissionDependency.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

// The accessibility permission as the welcome's windows and ready pages show it: the status last
// read, and the page's two buttons, which ask for the permission (and open the desktop's settings)
// or only look again; either reads the status anew and records the action with the status read.
// The welcome's model reads the status on its own refresh and hears of each change (`changed`).
// Main thread.
class WelcomeAccessibilityPermissionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the welcome's model.")
    Q_PROPERTY(bool isAccessibilityGranted READ isAccessibilityGranted NOTIFY changed)

public:
    struct Dependencies {
        AccessibilityPermissionDependency permission;
        std::function<void(TelemetrySignal)> recordSignal;
    };

    explicit WelcomeAccessibilityPermissionModel(Dependencies dependencies, QObject* parent = nullptr);

    PermissionStatus status() const { return status_; }
    bool isAccessibilityGranted() const { return status_ == PermissionStatus::granted; }
    // Forgets the status read, as a new welcome starts; says nothing, the welcome's model does.
    void reset() { status_ = PermissionStatus::deniedOrNotDetermined; }
    // Reads the status; says `changed` when it differs from the last one read.
    void readStatus();

    Q_INVOKABLE void requestAccessibility();
    Q_INVOKABLE void checkAccessibility();

Q_SIGNALS:
    void changed();

private:
    void recordPermissionAction(const char* action);

    Dependencies dependencies_;
    PermissionStatus status_ = PermissionStatus::deniedOrNotDetermined;
};

}  // namespace torvane
