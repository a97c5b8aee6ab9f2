/*
 * Connects the Layout page to the settings store and builds the models of its sections. Values are
 * read from the store on demand. Edits take one of two routes: plain values go to a store setter,
 * while the master switch and the Vim keys go to the coordinator, which stores them and adjusts
 * the running features. Either way the store's notification brings the new value back to the page.
 */
#include "Features/Settings/Views/LayoutSettingsModel.hpp"

#include "Features/Settings/LayoutSettingsTexts.hpp"
#include "Features/Settings/Views/SettingsMenuChoices.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// The sections copy their callbacks from the member coordinator_, since the parameter has been
// moved from by then; coordinator_ must therefore stay declared before them. They are members that
// also have this object as QObject parent, which is sound because members are destroyed, and so
// leave the parent's child list, before the QObject base deletes its children.
LayoutSettingsModel::LayoutSettingsModel(SettingsStore& store, LayoutSettingsCoordinatorActions coordinator, QObject* parent)
    : QObject(parent),
      store_(store),
      coordinator_(std::move(coordinator)),
      actionKey_(store, coordinator_.clearPendingShortcutGroupSelection, coordinator_.registerHotkeys, this),
      windowResize_(store, this),
      animation_(store, this),
      workspaces_(store, coordinator_.updateLayoutCreatorEnabled, coordinator_.updateLayoutCreatorFocusBehavior, this),
      tidyUp_(store, this),
      settingsSubscription_(store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); })) {}

bool LayoutSettingsModel::isLayoutEnabled() const { return store_.settings().isLayoutEnabled; }
bool LayoutSettingsModel::usesVimNavigationKeys() const { return store_.settings().usesVimNavigationKeys; }
double LayoutSettingsModel::holdDuration() const { return store_.settings().quickLayoutHoldDuration; }
QString LayoutSettingsModel::holdDurationText() const { return QString::fromStdString(millisecondText(holdDuration())); }
int LayoutSettingsModel::appearance() const { return menuPosition(store_.settings().quickLayoutAppearance); }
int LayoutSettingsModel::gap() const { return menuPosition(store_.settings().windowLayoutGap); }

QStringList LayoutSettingsModel::appearanceOptions() const {
    return menuTitles<QuickLayoutAppearance>([](auto appearance) { return qText(optionTitle(appearance)); });
}

QStringList LayoutSettingsModel::gapOptions() const {
    return menuTitles<WindowLayoutGap>([](auto gap) { return QString::fromStdString(optionTitle(gap)); });
}

void LayoutSettingsModel::setLayoutEnabled(bool isEnabled) {
    // Calling an empty std::function would throw, so without a callback the request is dropped and
    // the setting keeps its value.
    if (coordinator_.updateLayoutEnabled) coordinator_.updateLayoutEnabled(isEnabled);
}

void LayoutSettingsModel::setUsesVimNavigationKeys(bool usesVimNavigationKeys) {
    if (coordinator_.updateUsesVimNavigationKeys) coordinator_.updateUsesVimNavigationKeys(usesVimNavigationKeys);
}

void LayoutSettingsModel::setHoldDuration(double seconds) {
    store_.setQuickLayoutHoldDuration(seconds);
    // Runs after the store has the new duration, so the shortcuts are registered again with that
    // value in place.
    if (coordinator_.registerModifierOnlyShortcuts) coordinator_.registerModifierOnlyShortcuts();
}

void LayoutSettingsModel::stepHoldDuration(int direction) {
    // At 1.5 s a step of +1 gives no value, which also spares registering the shortcuts again.
    if (const auto next = steppedDuration(holdDuration(), direction, holdDurationMinimum, holdDurationMaximum, durationStep)) {
        setHoldDuration(*next);
    }
}

void LayoutSettingsModel::setAppearance(int appearance) {
    if (const auto value = menuCase<QuickLayoutAppearance>(appearance)) store_.setQuickLayoutAppearance(*value);
}

void LayoutSettingsModel::setGap(int gap) {
    if (const auto value = menuCase<WindowLayoutGap>(gap)) store_.setWindowLayoutGap(*value);
}

}  // namespace torvane
