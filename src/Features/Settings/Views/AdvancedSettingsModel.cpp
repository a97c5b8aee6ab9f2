/*
 * Passes the page's actions on to AdvancedSettingsActions and turns their outcomes into change
 * signals. Store changes emit changed, while the outcome of a check or reload is kept in
 * validation_ and announced separately.
 */
#include "Features/Settings/Views/AdvancedSettingsModel.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

// store_ takes its reference before dependencies is moved into actions_; the members' declaration
// order guarantees this.
AdvancedSettingsModel::AdvancedSettingsModel(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      store_(dependencies.store),
      actions_(std::move(dependencies)),
      validation_{.status = SettingsFileValidation::Status::valid, .message = localized("Settings file has not been checked yet.")} {
    subscriptions_.push_back(store_.observeSettings([this](const AppSettings&) { Q_EMIT changed(); }));
}

bool AdvancedSettingsModel::usesPreciseWindowFocus() const { return store_.settings().usesPreciseWindowFocus; }
bool AdvancedSettingsModel::isShortcutReplayEnabled() const { return store_.settings().isShortcutReplayEnabled; }
QString AdvancedSettingsModel::validationStatus() const { return QString::fromUtf8(rawValue(validation_.status).data()); }

void AdvancedSettingsModel::setValidation(SettingsFileValidation validation) {
    validation_ = std::move(validation);
    Q_EMIT validationChanged();
}

void AdvancedSettingsModel::validate() { setValidation(actions_.validate()); }

void AdvancedSettingsModel::reload() {
    // Without a result the previous status line stays and no signal goes out.
    if (auto validation = actions_.reload()) setValidation(std::move(*validation));
}

}  // namespace torvane
