/*
 * Answers questions about the current shortcuts and carries out edits to them. A query hands the
 * store's effective settings to a function that computes the answer. An edit first has
 * `ShortcutEditing` work out a complete list of steps from those settings, and only then does
 * `playShortcutEdit` apply the list to the store, so the edit's outcome is decided before any
 * observer hears of it.
 */
#include "Settings/SettingsShortcuts.hpp"

#include <variant>

#include "Settings/EditableSettings.hpp"
#include "Settings/ShortcutConflicts.hpp"
#include "Settings/ShortcutEditing.hpp"

namespace torvane {
namespace {

// Plays an edit's steps in its own order: each assignment through the observed setter, so
// observers see every step, then the save and the record as the operation orders them.
void playShortcutEdit(EditableSettings& store, const ShortcutEdit& edit) {
    // An empty list leaves the store alone. A step of a kind not tested below is passed over
    // silently, so a new kind needs its own branch here.
    for (const auto& step : edit.steps) {
        if (const auto* assign = std::get_if<ShortcutEdit::Assign>(&step)) {
            // Each assignment replaces the settings whole, so a later one in the same edit also
            // overwrites what an observer changed after an earlier one.
            store.setSettings(assign->settings);
        } else if (std::holds_alternative<ShortcutEdit::Save>(step)) {
            // A failed write does not throw out of the store's `save`, so a record step after it
            // is still played.
            store.save();
        } else if (const auto* record = std::get_if<ShortcutEdit::Record>(&step)) {
            store.recordSettingChange(record->setting, record->value);
        }
    }
}

}  // namespace

ShortcutTopology SettingsShortcuts::shortcutTopology(std::vector<ShortcutTopology::Entry> extraEntries) const {
    return ShortcutTopology::build(settings_.settings(), std::move(extraEntries));
}

// In this and the next two queries `torvane::` reaches the free function, which the member of the
// same name would otherwise hide.
std::vector<DestinationBinding> SettingsShortcuts::assignedDestinationBindings() const {
    return torvane::assignedDestinationBindings(settings_.settings());
}

std::vector<ShortcutConflict> SettingsShortcuts::shortcutConflicts() const { return torvane::shortcutConflicts(settings_.settings()); }

bool SettingsShortcuts::isReservedShortcut(std::uint32_t keyCode, HyperShortcutLayer layer) const {
    return torvane::isReservedShortcut(settings_.settings(), keyCode, layer);
}

void SettingsShortcuts::setMinimizedWindowPolicy(MinimizedWindowPolicy policy, const Uuid& bindingID) {
    playShortcutEdit(settings_, ShortcutEditing::setMinimizedWindowPolicy(settings_.settings(), policy, bindingID));
}

void SettingsShortcuts::updateBindingShortcut(const Uuid& bindingID, std::uint32_t keyCode, std::string key, HyperShortcutLayer layer) {
    playShortcutEdit(settings_, ShortcutEditing::updateBindingShortcut(settings_.settings(), bindingID, keyCode, std::move(key), layer));
}

// Only the id is read, so the caller's copy may be out of date in its other fields.
void SettingsShortcuts::removeBinding(const AppBinding& binding) { playShortcutEdit(settings_, ShortcutEditing::removeBinding(settings_.settings(), binding.id)); }

// Here the caller's whole record is handed over, so every field must be current, unlike in the
// removal below, which uses the id alone.
void SettingsShortcuts::saveDestinationBinding(const DestinationBinding& binding) {
    playShortcutEdit(settings_, ShortcutEditing::saveDestinationBinding(settings_.settings(), binding));
}

void SettingsShortcuts::removeDestinationBinding(const DestinationBinding& binding) {
    playShortcutEdit(settings_, ShortcutEditing::removeDestinationBinding(settings_.settings(), binding.id));
}

void SettingsShortcuts::saveShortcutGroup(const AppShortcutGroup& group) { playShortcutEdit(settings_, ShortcutEditing::saveShortcutGroup(settings_.settings(), group)); }

void SettingsShortcuts::removeShortcutGroup(const AppShortcutGroup& group) {
    playShortcutEdit(settings_, ShortcutEditing::removeShortcutGroup(settings_.settings(), group.id));
}

void SettingsShortcuts::assignShortcut(const AppIdentity& app, std::uint32_t keyCode, std::string key, HyperShortcutLayer layer) {
    // The fresh id is drawn on every call, before it is known whether the app already has a
    // binding.
    playShortcutEdit(settings_, ShortcutEditing::assignShortcut(settings_.settings(), app, keyCode, std::move(key), layer, Uuid::random()));
}

// This setter and the three after it share one operation and differ only in the `GlobalShortcut`
// they name.
void SettingsShortcuts::setCycleAppWindowsShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer) {
    playShortcutEdit(settings_, ShortcutEditing::setGlobalShortcut(settings_.settings(), GlobalShortcut::cycleAppWindows, key, layer));
}

void SettingsShortcuts::setCycleWorkspaceWindowsShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer) {
    playShortcutEdit(settings_, ShortcutEditing::setGlobalShortcut(settings_.settings(), GlobalShortcut::cycleWorkspaceWindows, key, layer));
}

void SettingsShortcuts::setWindowHistoryBackShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer) {
    playShortcutEdit(settings_, ShortcutEditing::setGlobalShortcut(settings_.settings(), GlobalShortcut::windowHistoryBack, key, layer));
}

void SettingsShortcuts::setWindowHistoryForwardShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer) {
    playShortcutEdit(settings_, ShortcutEditing::setGlobalShortcut(settings_.settings(), GlobalShortcut::windowHistoryForward, key, layer));
}

void SettingsShortcuts::updateDestinationFolderReference(const FinderFolderReference& folder, const Uuid& destinationID) {
    // That no change is recorded follows from the steps returned, not from anything done here.
    playShortcutEdit(settings_, ShortcutEditing::updateDestinationFolderReference(settings_.settings(), folder, destinationID));
}

}  // namespace torvane
