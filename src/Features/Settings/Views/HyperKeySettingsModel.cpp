/*
 * Turns the stored Hyper key settings and the key controller's status into values QML can bind to,
 * and hands edits to the setup controls. Getters read the store or the controller at the moment of
 * the call, so no copy here can go stale. The setters write through controls_ and emit nothing
 * themselves: the rows update when the store or the controller notifies, which raises changed()
 * and makes the bindings read again.
 */
#include "Features/Settings/Views/HyperKeySettingsModel.hpp"

#include "Features/Settings/Views/SettingsMenuChoices.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// Both references are taken from dependencies before it is moved into controls_. Initialization
// follows the order of declaration in the class, so controls_ has to stay declared after them.
HyperKeySettingsModel::HyperKeySettingsModel(HyperKeySetupControls::Dependencies dependencies, ShortcutNaming naming,
                                             QObject* parent)
    : QObject(parent),
      store_(dependencies.store),
      controller_(dependencies.controller),
      naming_(std::move(naming)),
      controls_(std::move(dependencies)) {
    subscriptions_.push_back(store_.observeSettings([this](const AppSettings&) { Q_EMIT changed(); }));
    subscriptions_.push_back(controller_.observeStatus([this](const auto&) { Q_EMIT changed(); }));
}

const AppSettings& HyperKeySettingsModel::settings() const { return store_.settings(); }

// Position 0 is the app's own mapping and position 1 the external app; authority() and
// selectAuthority() rely on this order.
QStringList HyperKeySettingsModel::authorityOptions() const {
    return {qText(HyperKeySetupControls::title(HyperKeyAuthority::torvane)),
            qText(HyperKeySetupControls::title(HyperKeyAuthority::externalApp))};
}
int HyperKeySettingsModel::authority() const { return settings().usesInternalHyperKey ? 0 : 1; }
bool HyperKeySettingsModel::usesInternalHyperKey() const { return settings().usesInternalHyperKey; }
QStringList HyperKeySettingsModel::physicalKeyOptions() const {
    return menuTitles<BuiltInHyperKeySource>([](auto source) { return qText(displayName(source)); });
}
int HyperKeySettingsModel::physicalKey() const { return menuPosition(settings().builtInHyperKeySource); }
QString HyperKeySettingsModel::physicalKeyNote() const {
    // A status without a note gives empty text.
    return qText(HyperKeySetupControls::physicalKeyNote(controller_.status()).value_or(""));
}
bool HyperKeySettingsModel::appShortcutsIncludeShift() const { return settings().appShortcutModifiers.shift; }
QString HyperKeySettingsModel::appShortcutsIncludeShiftDescription() const {
    return qText(HyperKeySetupControls::includeShiftDescription(naming_));
}
bool HyperKeySettingsModel::isSecondLayerEnabled() const { return settings().isSecondHyperLayerEnabled; }
QString HyperKeySettingsModel::secondLayerDescription() const { return qText(HyperKeySetupControls::secondLayerDescription(settings())); }
bool HyperKeySettingsModel::secondLayerDescriptionIsWarning() const {
    return HyperKeySetupControls::secondLayerDescriptionIsWarning(settings());
}

void HyperKeySettingsModel::selectAuthority(int index) {
    // An index such as -1 or 2 is dropped; without the check it would count as the external app.
    if (index == 0 || index == 1) controls_.selectAuthority(index == 0 ? HyperKeyAuthority::torvane : HyperKeyAuthority::externalApp);
}
void HyperKeySettingsModel::selectPhysicalKey(int index) {
    // An index that matches no key source writes nothing.
    if (auto source = menuCase<BuiltInHyperKeySource>(index)) controls_.selectPhysicalKey(*source);
}
void HyperKeySettingsModel::setAppShortcutsIncludeShift(bool includesShift) { controls_.setAppShortcutsIncludeShift(includesShift); }
void HyperKeySettingsModel::setSecondLayerEnabled(bool isEnabled) { controls_.setSecondLayerEnabled(isEnabled); }

}  // namespace torvane
