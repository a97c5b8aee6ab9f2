/*
 * Joins two sources for the start-up and presence rows: the settings store for the taskbar icon
 * and telemetry, and the login controller for opening at login. The login switch mirrors the
 * controller's status, not a stored setting. A notification from either source raises the one
 * changed() signal, and the bindings then read every value again.
 */
#include "Features/Settings/Views/PresenceSettingsModel.hpp"

#include "Features/Shared/Views/QtText.hpp"
#include "Foundation/Localization.hpp"
#include "Platform/LaunchAtLogin/LaunchAtLoginController.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

PresenceSettingsModel::PresenceSettingsModel(SettingsStore& store, LaunchAtLoginController& launchAtLogin,
                                             std::function<void(bool)> applyDockIconVisibility, QObject* parent)
    : QObject(parent), store_(store), launchAtLogin_(launchAtLogin), applyDockIconVisibility_(std::move(applyDockIconVisibility)) {
    subscriptions_.push_back(store_.observeSettings([this](const AppSettings&) { Q_EMIT changed(); }));
    subscriptions_.push_back(launchAtLogin_.observeStatus([this](auto) { Q_EMIT changed(); }));
    subscriptions_.push_back(launchAtLogin_.observeLastError([this](const auto&) { Q_EMIT changed(); }));
}

// Waiting for approval counts as off, so the switch is off while the approval text shows.
bool PresenceSettingsModel::launchesAtLogin() const { return launchAtLogin_.status() == os::LoginItemStatus::enabled; }

QString PresenceSettingsModel::launchAtLoginApprovalText() const {
    return launchAtLogin_.status() == os::LoginItemStatus::requiresApproval
               ? qText(localized("Launch at login needs approval in your desktop's settings."))
               : QString();
}

// Empty text when there is no last error.
QString PresenceSettingsModel::launchAtLoginError() const { return qText(launchAtLogin_.lastError().value_or("")); }
bool PresenceSettingsModel::showsDockIcon() const { return store_.settings().showsDockIcon; }
bool PresenceSettingsModel::isTelemetryEnabled() const { return store_.settings().isAnonymousTelemetryEnabled; }

void PresenceSettingsModel::setLaunchesAtLogin(bool launches) {
    // The signal below is sent even if the status stays as it was, so a switch that has already
    // flipped in the view reads the real value again.
    launchAtLogin_.setEnabled(launches);
    // The switch follows the refreshed status, not the tap.
    Q_EMIT changed();
}

void PresenceSettingsModel::setShowsDockIcon(bool shows) {
    store_.setShowsDockIcon(shows);
    // The callback gets the requested value directly and may be empty, in which case the setting
    // is only stored.
    if (applyDockIconVisibility_) applyDockIconVisibility_(shows);
}

void PresenceSettingsModel::setTelemetryEnabled(bool isEnabled) { store_.setAnonymousTelemetryEnabled(isEnabled); }

}  // namespace torvane
