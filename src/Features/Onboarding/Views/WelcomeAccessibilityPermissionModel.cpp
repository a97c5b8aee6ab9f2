/*
 * Keeps the last read accessibility permission status for the welcome page, signals when it
 * changes and records what the user pressed. Both actions read the status before recording, so the
 * signal carries the fresh value.
 */
#include "Features/Onboarding/Views/WelcomeAccessibilityPermissionModel.hpp"

#include <string>

namespace torvane {

WelcomeAccessibilityPermissionModel::WelcomeAccessibilityPermissionModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {}

void WelcomeAccessibilityPermissionModel::readStatus() {
    if (!dependencies_.permission.status) return;
    const auto status = dependencies_.permission.status();
    // An unchanged status emits nothing, so repeated checks cause no needless updates.
    if (status == status_) return;
    // Stored before the signal, so that directly connected slots see the new status.
    status_ = status;
    Q_EMIT changed();
}

void WelcomeAccessibilityPermissionModel::requestAccessibility() {
    // Each callback is optional and skipped when empty.
    if (dependencies_.permission.requestPrompt) dependencies_.permission.requestPrompt();
    if (dependencies_.permission.openSystemSettings) dependencies_.permission.openSystemSettings();
    readStatus();
    recordPermissionAction("openSettings");
}

void WelcomeAccessibilityPermissionModel::checkAccessibility() {
    readStatus();
    recordPermissionAction("checkAgain");
}

void WelcomeAccessibilityPermissionModel::recordPermissionAction(const char* action) {
    // The status just read, which the page now shows.
    if (!dependencies_.recordSignal) return;
    dependencies_.recordSignal(TelemetrySignal::permissionAction(action, "accessibility", std::string(rawValue(status_))));
}

}  // namespace torvane
