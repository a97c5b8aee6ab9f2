#include "Features/Settings/Views/GeneralSettingsModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include "Foundation/Localization.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/LaunchAtLogin/LaunchAtLoginController.hpp"
#include "Settings/RawValueEnum.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

namespace {


QStringList titles(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) list.push_back(qText(localized(text)));
    return list;
}

template <typename E>
int indexOf(E value) {
    const auto& cases = allCases<E>();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i] == value) return static_cast<int>(i);
    }
    return -1;
}

template <typename E>
std::optional<E> caseAt(int index) {
    const auto& cases = allCases<E>();
    if (index < 0 || static_cast<std::size_t>(index) >= cases.size()) return std::nullopt;
    return cases[static_cast<std::size_t>(index)];
}

}  // namespace

GeneralSettingsModel::GeneralSettingsModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)), hyperKey_(dependencies_.hyperKey) {
    subscriptions_.push_back(dependencies_.hyperKey.store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); }));
    subscriptions_.push_back(dependencies_.hyperKey.controller.observeStatus([this](const auto&) { Q_EMIT changed(); }));
    subscriptions_.push_back(dependencies_.launchAtLogin.observeStatus([this](auto) { Q_EMIT changed(); }));
    subscriptions_.push_back(dependencies_.launchAtLogin.observeLastError([this](const auto&) { Q_EMIT changed(); }));
}

const AppSettings& GeneralSettingsModel::settings() const { return dependencies_.hyperKey.store.settings(); }

QStringList GeneralSettingsModel::authorityOptions() const {
    return {qText(HyperKeySetupControls::title(HyperKeyAuthority::torvane)), qText(HyperKeySetupControls::title(HyperKeyAuthority::externalApp))};
}
int GeneralSettingsModel::authority() const { return settings().usesInternalHyperKey ? 0 : 1; }
bool GeneralSettingsModel::usesInternalHyperKey() const { return settings().usesInternalHyperKey; }
QStringList GeneralSettingsModel::physicalKeyOptions() const {
    QStringList list;
    for (const auto source : allCases<BuiltInHyperKeySource>()) list.push_back(qText(displayName(source)));
    return list;
}
int GeneralSettingsModel::physicalKey() const { return indexOf(settings().builtInHyperKeySource); }
QString GeneralSettingsModel::physicalKeyNote() const {
    return qText(HyperKeySetupControls::physicalKeyNote(dependencies_.hyperKey.controller.status()).value_or(""));
}
bool GeneralSettingsModel::appShortcutsIncludeShift() const { return settings().appShortcutModifiers.shift; }
bool GeneralSettingsModel::isSecondLayerEnabled() const { return settings().isSecondHyperLayerEnabled; }
QString GeneralSettingsModel::appShortcutsIncludeShiftDescription() const {
    return qText(HyperKeySetupControls::includeShiftDescription(dependencies_.shortcutNaming));
}
QString GeneralSettingsModel::secondLayerDescription() const { return qText(HyperKeySetupControls::secondLayerDescription(settings())); }
bool GeneralSettingsModel::secondLayerDescriptionIsWarning() const {
    return HyperKeySetupControls::secondLayerDescriptionIsWarning(settings());
}
QStringList GeneralSettingsModel::historyOptions() const { return titles({"Off", "Double tap", "Single tap"}); }
int GeneralSettingsModel::historyMode() const { return indexOf(settings().hyperHistoryNavigationMode); }

QString GeneralSettingsModel::historyDescription() const {
    const bool internal = settings().usesInternalHyperKey;
    switch (settings().hyperHistoryNavigationMode) {
        case HyperHistoryNavigationMode::off: return qText(localized("Choose single or double taps to navigate window history."));
        case HyperHistoryNavigationMode::doubleTap:
            return qText(localized(internal ? "Double-tap Hyper briefly to go back. Hold Shift before tapping to go forward. Longer presses are ignored."
                                            : "Double-tap Hyper briefly to go back. Longer presses are ignored."));
        case HyperHistoryNavigationMode::singleTap:
            return qText(localized(internal ? "Tap Hyper briefly to go back. Hold Shift before tapping to go forward. Longer presses are ignored."
                                            : "Tap Hyper briefly to go back. Longer presses are ignored."));
    }
    return {};
}

QString GeneralSettingsModel::hyperPermissionFooter() const {
    const auto status = dependencies_.hyperKey.controller.status();
    if (!settings().usesInternalHyperKey || status != CapsLockHyperKeyStatus::permissionRequired) return {};
    return qText(detailText(status));
}

bool GeneralSettingsModel::launchesAtLogin() const { return dependencies_.launchAtLogin.status() == os::LoginItemStatus::enabled; }
QString GeneralSettingsModel::launchAtLoginApprovalText() const {
    return dependencies_.launchAtLogin.status() == os::LoginItemStatus::requiresApproval
               ? qText(localized("Launch at login needs approval in your desktop's settings."))
               : QString();
}
QString GeneralSettingsModel::launchAtLoginError() const { return qText(dependencies_.launchAtLogin.lastError().value_or("")); }
bool GeneralSettingsModel::showsDockIcon() const { return settings().showsDockIcon; }
bool GeneralSettingsModel::isTelemetryEnabled() const { return settings().isAnonymousTelemetryEnabled; }
QStringList GeneralSettingsModel::appSwitchingOptions() const { return titles({"Follow pointer", "Last used"}); }
int GeneralSettingsModel::appSwitching() const { return indexOf(settings().directShortcutWindowSelectionMode); }
QStringList GeneralSettingsModel::windowSwitchingOptions() const { return titles({"Disabled", "Follow pointer", "Cycle all windows"}); }
int GeneralSettingsModel::windowSwitching() const { return indexOf(settings().focusedAppWindowSwitchingMode); }
QStringList GeneralSettingsModel::temporaryShortcutOptions() const { return titles({"Focused app", "Focused window"}); }
int GeneralSettingsModel::temporaryShortcuts() const { return indexOf(settings().temporaryShortcutTargetMode); }
bool GeneralSettingsModel::showsFocusedWindowFlash() const { return settings().showsFocusedWindowFlash; }
bool GeneralSettingsModel::movesReopenedWindowsToPointerDisplay() const { return settings().movesReopenedWindowsToPointerDisplay; }

void GeneralSettingsModel::pageShown() {
    dependencies_.launchAtLogin.refresh();
    dependencies_.hyperKey.controller.refresh();
    if (dependencies_.refreshExternalShortcutTools) dependencies_.refreshExternalShortcutTools();
}

void GeneralSettingsModel::selectAuthority(int index) {
    if (index == 0 || index == 1) hyperKey_.selectAuthority(index == 0 ? HyperKeyAuthority::torvane : HyperKeyAuthority::externalApp);
}
void GeneralSettingsModel::selectPhysicalKey(int index) {
    if (auto source = caseAt<BuiltInHyperKeySource>(index)) hyperKey_.selectPhysicalKey(*source);
}
void GeneralSettingsModel::setAppShortcutsIncludeShift(bool includesShift) { hyperKey_.setAppShortcutsIncludeShift(includesShift); }
void GeneralSettingsModel::setSecondLayerEnabled(bool isEnabled) { hyperKey_.setSecondLayerEnabled(isEnabled); }

void GeneralSettingsModel::selectHistoryMode(int index) {
    const auto mode = caseAt<HyperHistoryNavigationMode>(index);
    if (!mode) return;
    auto& store = dependencies_.hyperKey.store;
    if (dependencies_.hyperKey.clearPendingShortcutGroupSelection) dependencies_.hyperKey.clearPendingShortcutGroupSelection();
    auto copy = store.settings();
    copy.hyperHistoryNavigationMode = *mode;
    store.setSettings(std::move(copy));
    store.save();
    if (dependencies_.hyperKey.registerHotkeys) dependencies_.hyperKey.registerHotkeys();
}

void GeneralSettingsModel::recordPermissionAction(const char* action) {
    if (!dependencies_.recordSignal) return;
    const auto status = dependencies_.permission.status ? dependencies_.permission.status() : PermissionStatus::deniedOrNotDetermined;
    dependencies_.recordSignal(TelemetrySignal::permissionAction(action, "accessibility", std::string(rawValue(status))));
}

void GeneralSettingsModel::requestAccessibility() {
    if (dependencies_.permission.requestPrompt) dependencies_.permission.requestPrompt();
    dependencies_.hyperKey.controller.refresh();
    recordPermissionAction("requestPrompt");
}

void GeneralSettingsModel::openAccessibilitySettings() {
    if (dependencies_.permission.openSystemSettings) dependencies_.permission.openSystemSettings();
    recordPermissionAction("openSettings");
}

void GeneralSettingsModel::setLaunchesAtLogin(bool launches) {
    dependencies_.launchAtLogin.setEnabled(launches);
    // The switch follows the refreshed status, not the tap.
    Q_EMIT changed();
}

void GeneralSettingsModel::setShowsDockIcon(bool shows) {
    dependencies_.hyperKey.store.setShowsDockIcon(shows);
    if (dependencies_.applyDockIconVisibility) dependencies_.applyDockIconVisibility(shows);
}

void GeneralSettingsModel::setTelemetryEnabled(bool isEnabled) { dependencies_.hyperKey.store.setAnonymousTelemetryEnabled(isEnabled); }

void GeneralSettingsModel::selectAppSwitching(int index) {
    if (auto mode = caseAt<DirectShortcutWindowSelectionMode>(index)) dependencies_.hyperKey.store.setDirectShortcutWindowSelectionMode(*mode);
}
void GeneralSettingsModel::selectWindowSwitching(int index) {
    if (auto mode = caseAt<FocusedAppWindowSwitchingMode>(index)) dependencies_.hyperKey.store.setFocusedAppWindowSwitchingMode(*mode);
}
void GeneralSettingsModel::selectTemporaryShortcuts(int index) {
    if (auto mode = caseAt<TemporaryShortcutTargetMode>(index)) dependencies_.hyperKey.store.setTemporaryShortcutTargetMode(*mode);
}
void GeneralSettingsModel::setShowsFocusedWindowFlash(bool shows) { dependencies_.hyperKey.store.setShowsFocusedWindowFlash(shows); }
void GeneralSettingsModel::setMovesReopenedWindowsToPointerDisplay(bool moves) {
    dependencies_.hyperKey.store.setMovesReopenedWindowsToPointerDisplay(moves);
}

}  // namespace torvane
