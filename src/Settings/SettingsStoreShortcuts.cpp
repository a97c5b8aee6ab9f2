/*
 * Connects the settings store with the free functions that reason about shortcuts. Queries pass
 * the current settings on and store nothing. Edits work in two stages: a ShortcutEditing function
 * computes a list of steps from the current settings, then `apply` plays that list on the store.
 * Which steps occur, and in what order, is therefore decided by the edit and not here.
 */
#include <variant>

#include "Settings/SettingsStore.hpp"
#include "Settings/ShortcutConflicts.hpp"
#include "Settings/ShortcutEditing.hpp"

namespace torvane {
namespace {

// Plays an edit's steps in its own order: each assignment through the observed setter, so
// observers see every step, then the save and the record as the operation orders them.
void apply(SettingsStore& store, const ShortcutEdit& edit) {
    // An edit without steps does nothing at all: no store, no save and no record.
    for (const auto& step : edit.steps) {
        // get_if yields null when the step holds another kind, so exactly one branch fits each
        // step. The Save branch only tests the kind, as it reads nothing from the step.
        if (const auto* assign = std::get_if<ShortcutEdit::Assign>(&step)) {
            store.setSettings(assign->settings);
        } else if (std::holds_alternative<ShortcutEdit::Save>(step)) {
            store.save();
        } else if (const auto* record = std::get_if<ShortcutEdit::Record>(&step)) {
            store.recordSettingChange(record->setting, record->value);
        }
    }
}

}  // namespace

ShortcutTopology SettingsStore::shortcutTopology(std::vector<ShortcutTopology::Entry> extraEntries) const {
    // The extra entries are only handed to this one build and do not become part of the settings.
    return ShortcutTopology::build(settings(), std::move(extraEntries));
}

std::vector<DestinationBinding> SettingsStore::assignedDestinationBindings() const {
    // Qualified, as in the queries below, because the member of the same name would hide the free
    // function.
    return torvane::assignedDestinationBindings(settings());
}

// Builds a new topology on each call, so the result is a snapshot that later edits do not update.
std::vector<ShortcutConflict> SettingsStore::shortcutConflicts() const { return torvane::shortcutConflicts(settings()); }

bool SettingsStore::isReservedShortcut(std::uint32_t keyCode, HyperShortcutLayer layer) const {
    // True only for reserved controls and the layout action key. A key taken by an app binding
    // alone gives false.
    return torvane::isReservedShortcut(settings(), keyCode, layer);
}

void SettingsStore::setMinimizedWindowPolicy(MinimizedWindowPolicy policy, const Uuid& bindingID) {
    // The argument is evaluated first, so the whole edit is computed from the settings as they
    // were before its first step is played.
    apply(*this, ShortcutEditing::setMinimizedWindowPolicy(settings(), policy, bindingID));
}

void SettingsStore::updateBindingShortcut(const Uuid& bindingID, std::uint32_t keyCode, std::string key, HyperShortcutLayer layer) {
    apply(*this, ShortcutEditing::updateBindingShortcut(settings(), bindingID, keyCode, std::move(key), layer));
}

// Only the id is used, so a copy of the binding whose other fields are out of date still names the
// right record.
void SettingsStore::removeBinding(const AppBinding& binding) { apply(*this, ShortcutEditing::removeBinding(settings(), binding.id)); }

void SettingsStore::saveDestinationBinding(const DestinationBinding& binding) {
    // Saving passes the whole binding, whereas removal needs just its id.
    apply(*this, ShortcutEditing::saveDestinationBinding(settings(), binding));
}

void SettingsStore::removeDestinationBinding(const DestinationBinding& binding) {
    apply(*this, ShortcutEditing::removeDestinationBinding(settings(), binding.id));
}

void SettingsStore::saveShortcutGroup(const AppShortcutGroup& group) { apply(*this, ShortcutEditing::saveShortcutGroup(settings(), group)); }

void SettingsStore::removeShortcutGroup(const AppShortcutGroup& group) {
    apply(*this, ShortcutEditing::removeShortcutGroup(settings(), group.id));
}

void SettingsStore::assignShortcut(const AppIdentity& app, std::uint32_t keyCode, std::string key, HyperShortcutLayer layer) {
    // The random id is made here and passed in for the edit to use, so a new one is generated on
    // every call.
    apply(*this, ShortcutEditing::assignShortcut(settings(), app, keyCode, std::move(key), layer, Uuid::random()));
}

void SettingsStore::setCycleAppWindowsShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer) {
    // The four setters from here on differ only in the GlobalShortcut case. An empty key is passed
    // on as it is, not filtered out here.
    apply(*this, ShortcutEditing::setGlobalShortcut(settings(), GlobalShortcut::cycleAppWindows, key, layer));
}

void SettingsStore::setCycleWorkspaceWindowsShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer) {
    apply(*this, ShortcutEditing::setGlobalShortcut(settings(), GlobalShortcut::cycleWorkspaceWindows, key, layer));
}

void SettingsStore::setWindowHistoryBackShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer) {
    apply(*this, ShortcutEditing::setGlobalShortcut(settings(), GlobalShortcut::windowHistoryBack, key, layer));
}

void SettingsStore::setWindowHistoryForwardShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer) {
    apply(*this, ShortcutEditing::setGlobalShortcut(settings(), GlobalShortcut::windowHistoryForward, key, layer));
}

void SettingsStore::updateDestinationFolderReference(const FinderFolderReference& folder, const Uuid& destinationID) {
    apply(*this, ShortcutEditing::updateDestinationFolderReference(settings(), folder, destinationID));
}

}  // namespace torvane
