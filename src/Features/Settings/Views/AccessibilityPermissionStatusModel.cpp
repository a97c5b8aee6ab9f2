/*
 * Keeps a cached permission status and tells the views when a read differs from it. While active,
 * a chain of one-shot timers drives poll, which reads and then schedules itself again; the user's
 * actions run outside that chain. Telemetry carries the cached status, so how fresh it is depends
 * on whether an action reads before it records.
 */
#include "Features/Settings/Views/AccessibilityPermissionStatusModel.hpp"

#include <chrono>

#include "Foundation/Localization.hpp"

namespace torvane {

AccessibilityPermissionStatusModel::AccessibilityPermissionStatusModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {}

AccessibilityPermissionStatusModel::~AccessibilityPermissionStatusModel() {
    // The pending callback holds this, so it must not outlive the model.
    if (timer_) dependencies_.clock.cancelTimer(*timer_);
}

QString AccessibilityPermissionStatusModel::title() const {
    return QString::fromStdString(localizedFormat("Accessibility: %@", {displayName(status_)}));
}

void AccessibilityPermissionStatusModel::read() {
    if (!dependencies_.permission.status) return;
    const auto status = dependencies_.permission.status();
    if (status == status_) return;
    status_ = status;
    Q_EMIT statusChanged();
}

void AccessibilityPermissionStatusModel::poll() {
    // When a timer led here it has already fired, so its id is dropped before anything could try
    // to cancel it.
    timer_.reset();
    if (!isActive_) return;
    read();
    // Even once granted: a permission taken away later shows within a second.
    timer_ = dependencies_.clock.scheduleAfter(std::chrono::seconds(1), [this] { poll(); });
}

void AccessibilityPermissionStatusModel::setActive(bool isActive) {
    if (isActive == isActive_) return;
    isActive_ = isActive;
    // A leftover timer is cancelled before poll starts a new one, which keeps a single chain
    // running.
    if (timer_) {
        dependencies_.clock.cancelTimer(*timer_);
        timer_.reset();
    }
    if (isActive_) poll();
    Q_EMIT activeChanged();
}

void AccessibilityPermissionStatusModel::record(const char* action) {
    if (dependencies_.recordSignal) {
        dependencies_.recordSignal(TelemetrySignal::permissionAction(action, "accessibility", std::string(rawValue(status_))));
    }
}

void AccessibilityPermissionStatusModel::requestAccess() {
    if (dependencies_.permission.requestPrompt) dependencies_.permission.requestPrompt();
    // Read before recording, so the signal carries the status found after the prompt call
    // returned.
    read();
    record("requestPrompt");
}

void AccessibilityPermissionStatusModel::openSystemSettings() {
    if (dependencies_.permission.openSystemSettings) dependencies_.permission.openSystemSettings();
    record("openSettings");
}

void AccessibilityPermissionStatusModel::checkAgain() {
    read();
    record("checkAgain");
}

void AccessibilityPermissionStatusModel::applicationDidBecomeActive() {
    if (isActive_) read();
}

}  // namespace torvane
