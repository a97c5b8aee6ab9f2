/*
 * Reads the Workspaces settings straight from the store, but sends edits to two callbacks from the
 * owner instead of writing them. changed() is emitted by the settings subscription alone, so a
 * switch shows its new state once the store has it.
 */
#include "Features/Settings/Views/WorkspaceSettingsModel.hpp"

#include "Features/Settings/LayoutSettingsTexts.hpp"
#include "Features/Settings/Views/SettingsMenuChoices.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

WorkspaceSettingsModel::WorkspaceSettingsModel(SettingsStore& store, std::function<void(bool)> updateEnabled,
                                               std::function<void(LayoutCreatorFocusBehavior)> updateFocusBehavior,
                                               QObject* parent)
    : QObject(parent),
      store_(store),
      updateEnabled_(std::move(updateEnabled)),
      updateFocusBehavior_(std::move(updateFocusBehavior)),
      settingsSubscription_(store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); })) {}

bool WorkspaceSettingsModel::isEnabled() const { return store_.settings().isLayoutCreatorEnabled; }
int WorkspaceSettingsModel::focusBehavior() const { return menuPosition(store_.settings().layoutCreatorFocusBehavior); }

QStringList WorkspaceSettingsModel::focusBehaviorOptions() const {
    return menuTitles<LayoutCreatorFocusBehavior>([](auto behavior) { return qText(optionTitle(behavior)); });
}

// Needs both switches: with layouts off and workspaces on, isEnabled() is still true but this is
// false.
bool WorkspaceSettingsModel::isFocusBehaviorEnabled() const { return store_.settings().isLayoutEnabled && isEnabled(); }

void WorkspaceSettingsModel::setEnabled(bool isEnabled) {
    if (updateEnabled_) updateEnabled_(isEnabled);
}

void WorkspaceSettingsModel::setFocusBehavior(int behavior) {
    const auto value = menuCase<LayoutCreatorFocusBehavior>(behavior);
    // Drops an unknown position, and also tests the callback because calling an empty
    // std::function throws.
    if (value && updateFocusBehavior_) updateFocusBehavior_(*value);
}

}  // namespace torvane
