#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Uuid.hpp"
#include "Settings/AppBinding.hpp"
#include "Settings/AppIdentity.hpp"
#include "Settings/AppShortcutGroup.hpp"
#include "Settings/DestinationBinding.hpp"
#include "Settings/FinderFolderReference.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/ShortcutConflict.hpp"
#include "Settings/ShortcutTopology.hpp"

namespace torvane {

class EditableSettings;

// The shortcuts of the active profile: the queries on them (topology, conflicts, reserved keys),
// built afresh on each call from the current settings, and the edits of one record. It keeps no
// state of its own; `ShortcutEditing` decides each edit and this plays its steps on the owner.
// Main thread.
//
// Edits match records by id in stored order; each ends in a save and, where something changed, a
// "settings.changed" record. A key another owner holds is stored all the same (the clash shows as
// a conflict), and no hot key is registered here.
class SettingsShortcuts {
public:
    explicit SettingsShortcuts(EditableSettings& settings) : settings_(settings) {}

    // Every assigned shortcut with its owner; `extraEntries` (the registered temporary shortcuts,
    // say) come last, as given.
    ShortcutTopology shortcutTopology(std::vector<ShortcutTopology::Entry> extraEntries = {}) const;
    // The Finder destinations that have a shortcut, in stored order.
    std::vector<DestinationBinding> assignedDestinationBindings() const;
    // The shortcuts that more than one owner claims, by key code and then layer.
    std::vector<ShortcutConflict> shortcutConflicts() const;
    // Whether a layout control or the custom layout action key holds the key on the layer.
    bool isReservedShortcut(std::uint32_t keyCode, HyperShortcutLayer layer) const;

    // Does nothing for an unknown id or an unchanged policy.
    void setMinimizedWindowPolicy(MinimizedWindowPolicy policy, const Uuid& bindingID);
    void updateBindingShortcut(const Uuid& bindingID, std::uint32_t keyCode, std::string key, HyperShortcutLayer layer);
    // Removes every binding with the binding's id.
    void removeBinding(const AppBinding& binding);
    // Replaces the first destination with the same id whole, or appends.
    void saveDestinationBinding(const DestinationBinding& binding);
    void removeDestinationBinding(const DestinationBinding& binding);
    // Replaces the first group with the same id whole, or appends.
    void saveShortcutGroup(const AppShortcutGroup& group);
    void removeShortcutGroup(const AppShortcutGroup& group);
    // Gives the key to the app's first binding (same identity key), or appends a new pinned one.
    void assignShortcut(const AppIdentity& app, std::uint32_t keyCode, std::string key, HyperShortcutLayer layer);
    // An absent key clears the shortcut and stores the base layer.
    void setCycleAppWindowsShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer);
    void setCycleWorkspaceWindowsShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer);
    void setWindowHistoryBackShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer);
    void setWindowHistoryForwardShortcut(std::optional<KeyBinding> key, HyperShortcutLayer layer);
    // A refreshed folder reference for a destination; saves without a record, nothing for an
    // unknown id.
    void updateDestinationFolderReference(const FinderFolderReference& folder, const Uuid& destinationID);

private:
    EditableSettings& settings_;
};

}  // namespace torvane
