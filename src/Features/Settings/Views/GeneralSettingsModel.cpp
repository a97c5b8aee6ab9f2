/*
 * Serves the General page from the settings store and the hyper key controller, reading the values
 * afresh instead of keeping copies. A change in either source emits the one changed signal, after
 * which the views read the getters again. Menu choices arrive as positions, are turned into enum
 * cases and then go to the store. The history mode takes a longer way, since its change also
 * clears a pending group selection and registers the hotkeys again.
 */
#include "Features/Settings/Views/GeneralSettingsModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include "Features/Settings/Views/SettingsMenuChoices.hpp"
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

}  // namespace

// The sub-models are built from the member dependencies_, since the parameter has been moved from
// by then; this requires dependencies_ to be declared before them.
GeneralSettingsModel::GeneralSettingsModel(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      dependencies_(std::move(dependencies)),
      hyperKey_(dependencies_.hyperKey, dependencies_.shortcutNaming, this),
      presence_(dependencies_.hyperKey.store, dependencies_.launchAtLogin, dependencies_.applyDockIconVisibility, this) {
    // changed covers the controller's status too, because hyperPermissionFooter depends on both it
    // and the settings.
    subscriptions_.push_back(dependencies_.hyperKey.store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); }));
    subscriptions_.push_back(dependencies_.hyperKey.controller.observeStatus([this](const auto&) { Q_EMIT changed(); }));
}

const AppSettings& GeneralSettingsModel::settings() const { return dependencies_.hyperKey.store.settings(); }

// The texts must stand in the order of the positions that menuPosition and menuCase use, or the
// menu would show one mode and store another.
QStringList GeneralSettingsModel::historyOptions() const { return titles({"Off", "Double tap", "Single tap"}); }
int GeneralSettingsModel::historyMode() const { return menuPosition(settings().hyperHistoryNavigationMode); }

QString GeneralSettingsModel::historyDescription() const {
    // The Shift sentence appears only with the internal hyper key: in doubleTap mode with it off,
    // the text covers just going back and the ignored longer presses.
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
    // Reached only by a value outside the enumerators.
    return {};
}

QString GeneralSettingsModel::hyperPermissionFooter() const {
    const auto status = dependencies_.hyperKey.controller.status();
    // Empty unless the internal hyper key is on and its controller lacks permission; a
    // permissionRequired status while the key is off shows nothing.
    if (!settings().usesInternalHyperKey || status != CapsLockHyperKeyStatus::permissionRequired) return {};
    return qText(detailText(status));
}

QStringList GeneralSettingsModel::appSwitchingOptions() const { return titles({"Follow pointer", "Last used"}); }
int GeneralSettingsModel::appSwitching() const { return menuPosition(settings().directShortcutWindowSelectionMode); }
QStringList GeneralSettingsModel::windowSwitchingOptions() const { return titles({"Disabled", "Follow pointer", "Cycle all windows"}); }
int GeneralSettingsModel::windowSwitching() const { return menuPosition(settings().focusedAppWindowSwitchingMode); }
QStringList GeneralSettingsModel::temporaryShortcutOptions() const { return titles({"Focused app", "Focused window"}); }
int GeneralSettingsModel::temporaryShortcuts() const { return menuPosition(settings().temporaryShortcutTargetMode); }
bool GeneralSettingsModel::showsFocusedWindowFlash() const { return settings().showsFocusedWindowFlash; }
bool GeneralSettingsModel::movesReopenedWindowsToPointerDisplay() const { return settings().movesReopenedWindowsToPointerDisplay; }

void GeneralSettingsModel::pageShown() {
    dependencies_.launchAtLogin.refresh();
    dependencies_.hyperKey.controller.refresh();
    if (dependencies_.refreshExternalShortcutTools) dependencies_.refreshExternalShortcutTools();
}

void GeneralSettingsModel::selectHistoryMode(int index) {
    const auto mode = menuCase<HyperHistoryNavigationMode>(index);
    // A position that matches no case changes nothing, not even the pending selection.
    if (!mode) return;
    auto& store = dependencies_.hyperKey.store;
    if (dependencies_.hyperKey.clearPendingShortcutGroupSelection) dependencies_.hyperKey.clearPendingShortcutGroupSelection();
    // Edits a copy and hands the whole back, so the other settings keep their values.
    auto copy = store.settings();
    copy.hyperHistoryNavigationMode = *mode;
    store.setSettings(std::move(copy));
    store.save();
    // Comes last, so that registration finds the new mode in the store.
    if (dependencies_.hyperKey.registerHotkeys) dependencies_.hyperKey.registerHotkeys();
}

void GeneralSettingsModel::recordPermissionAction(const char* action) {
    if (!dependencies_.recordSignal) return;
    // With no way to read the status, the signal says deniedOrNotDetermined.
    const auto status = dependencies_.permission.status ? dependencies_.permission.status() : PermissionStatus::deniedOrNotDetermined;
    dependencies_.recordSignal(TelemetrySignal::permissionAction(action, "accessibility", std::string(rawValue(status))));
}

void GeneralSettingsModel::requestAccessibility() {
    if (dependencies_.permission.requestPrompt) dependencies_.permission.requestPrompt();
    // The controller looks again right after the prompt call, as a changed permission can also
    // change the footer.
    dependencies_.hyperKey.controller.refresh();
    recordPermissionAction("requestPrompt");
}

void GeneralSettingsModel::openAccessibilitySettings() {
    if (dependencies_.permission.openSystemSettings) dependencies_.permission.openSystemSettings();
    recordPermissionAction("openSettings");
}

// Unlike selectHistoryMode, this and the next two menu choices call one store setter and register
// nothing here; an unmatched position is ignored.
void GeneralSettingsModel::selectAppSwitching(int index) {
    if (auto mode = menuCase<DirectShortcutWindowSelectionMode>(index)) dependencies_.hyperKey.store.setDirectShortcutWindowSelectionMode(*mode);
}
void GeneralSettingsModel::selectWindowSwitching(int index) {
    if (auto mode = menuCase<FocusedAppWindowSwitchingMode>(index)) dependencies_.hyperKey.store.setFocusedAppWindowSwitchingMode(*mode);
}
void GeneralSettingsModel::selectTemporaryShortcuts(int index) {
    if (auto mode = menuCase<TemporaryShortcutTargetMode>(index)) dependencies_.hyperKey.store.setTemporaryShortcutTargetMode(*mode);
}
void GeneralSettingsModel::setShowsFocusedWindowFlash(bool shows) { dependencies_.hyperKey.store.setShowsFocusedWindowFlash(shows); }
void GeneralSettingsModel::setMovesReopenedWindowsToPointerDisplay(bool moves) {
    dependencies_.hyperKey.store.setMovesReopenedWindowsToPointerDisplay(moves);
}

}  // namespace torvane
