/*
 * Builds the page models from their separate dependency bundles and keeps the permissions help
 * text in step with the settings. Any settings change emits changed, which makes QML read the text
 * again.
 */
#include "Features/Settings/Views/SettingsPagesModel.hpp"

#include "Foundation/Localization.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// Each bundle is moved into its own model and is not read again afterwards. The store is held by
// reference and must outlive this object.
SettingsPagesModel::SettingsPagesModel(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      store_(dependencies.store),
      permissionStatus_(std::make_unique<AccessibilityPermissionStatusModel>(std::move(dependencies.permission))),
      shortcuts_(std::make_unique<ShortcutsSettingsModel>(std::move(dependencies.shortcuts))),
      general_(std::make_unique<GeneralSettingsModel>(std::move(dependencies.general))),
      advanced_(std::make_unique<AdvancedSettingsModel>(std::move(dependencies.advanced))),
      diagnosticLogs_(std::make_unique<DiagnosticLogsSectionModel>(std::move(dependencies.diagnosticLogs))) {
    subscriptions_.push_back(store_.observeSettings([this](const AppSettings&) { Q_EMIT changed(); }));
}

// The wording depends on whether the internal Hyper key is in use, and is looked up anew on each
// call.
QString SettingsPagesModel::permissionsHelpText() const {
    return QString::fromStdString(localized(
        store_.settings().usesInternalHyperKey
            ? "Torvane needs Accessibility to turn your selected physical key into Hyper and to list, focus, and arrange windows. It does not need Input Monitoring for normal use."
            : "Torvane needs Accessibility to list, focus, and arrange windows. It does not need Input Monitoring for normal use."));
}

}  // namespace torvane
