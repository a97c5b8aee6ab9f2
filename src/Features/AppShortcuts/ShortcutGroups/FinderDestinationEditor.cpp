/*
 * Edits a Finder destination as a detached value and writes finished destinations to the settings.
 * A draft is made from a stored binding or from nothing, changed in memory, and turned back into a
 * `DestinationBinding` by `save`; that result reaches the store only when it is handed to the
 * writer. The writer wraps each store change in the same steps, so registering hotkeys comes after
 * the settings hold the change. The functions at the end look a destination up in conflicts and
 * registration failures computed elsewhere.
 */
#include "Features/AppShortcuts/ShortcutGroups/FinderDestinationEditor.hpp"

#include <algorithm>

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"
#include "OS/FolderReferences.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

FileURL resolvedFolderURL(const FinderFolderReference& folder, const os::FolderReferences& references) {
    if (auto resolution = folder.resolve(references)) return resolution->url;
    return folder.lastKnownURL;
}

// Tests the resolved location, so a folder whose reference resolves to a new place is checked
// there and not at its last known path.
bool isFolderAvailable(const FinderFolderReference& folder, const os::FolderReferences& references) {
    return references.isFolder(resolvedFolderURL(folder, references).path());
}

// `newID` counts only without a binding; an existing one keeps its id, which lets
// `hasShortcutConflict` find its stored entry. A missing custom name becomes an empty string, and
// `save` turns a blank name back into none.
FinderDestinationDraft FinderDestinationDraft::make(const std::optional<DestinationBinding>& binding,
                                                    const os::FolderReferences& references, Uuid newID) {
    FinderDestinationDraft draft;
    draft.id = newID;
    if (!binding) return draft;
    draft.id = binding->id;
    draft.displayName = binding->customDisplayName.value_or("");
    draft.folderURL = resolvedFolderURL(binding->folder, references);
    draft.keyBinding = binding->keyBinding;
    draft.shortcutLayer = binding->shortcutLayer;
    return draft;
}

std::string FinderDestinationDraft::suggestedName() const {
    if (folderURL) {
        if (auto name = trimmedNonEmpty(folderURL->lastPathComponent())) return std::move(*name);
    }
    return localized("Folder name");
}

std::string FinderDestinationDraft::effectiveName() const {
    if (auto name = trimmedNonEmpty(displayName)) return std::move(*name);
    return suggestedName();
}

bool FinderDestinationDraft::hasShortcutConflict(const SettingsStore& store) const {
    if (!keyBinding) return false;
    const auto& stored = store.settings().destinationBindings;
    const auto own = std::ranges::find(stored, id, &DestinationBinding::id);
    // The stored name identifies the owner while a rename is still only typed; a destination not
    // stored yet has just its draft name.
    auto ownerName = own != stored.end() ? own->displayName() : effectiveName();
    return !store.shortcuts().shortcutTopology().isAvailable(keyBinding->keyCode, shortcutLayer,
                                                 ShortcutTopology::Owner::destinationBinding(id, std::move(ownerName)));
}

void FinderDestinationDraft::chooseFolder(const FileURL& folder) {
    folderURL = folder.standardized();
    errorMessage.reset();
}

void FinderDestinationDraft::recordShortcut(const KeyBinding& key, HyperShortcutLayer layer) {
    keyBinding = key;
    shortcutLayer = layer;
}

void FinderDestinationDraft::clearShortcut() {
    keyBinding.reset();
    shortcutLayer = HyperShortcutLayer::base;
}

std::optional<DestinationBinding> FinderDestinationDraft::save(const os::FolderReferences& references) {
    if (!folderURL) return std::nullopt;
    // `make` sets the folder without standardizing it, so it is done here too, not just in
    // `chooseFolder`.
    const auto url = folderURL->standardized();
    auto folder = FinderFolderReference::make(url, references);
    if (!folder) {
        errorMessage = localized("Torvane could not save this folder.");
        return std::nullopt;
    }
    return DestinationBinding{.id = id,
                              .customDisplayName = trimmedNonEmpty(displayName),
                              .keyBinding = keyBinding,
                              .shortcutLayer = shortcutLayer,
                              .folder = std::move(*folder)};
}

FinderDestinationWriter::FinderDestinationWriter(SettingsStore& store, AppShortcutRecorderControl::CoordinatorActions coordinator)
    : store_(store), coordinator_(std::move(coordinator)) {}

// An unset coordinator action is skipped. `change` runs before this returns, so callers can
// capture their arguments by reference.
void FinderDestinationWriter::write(const std::function<void()>& change) const {
    if (coordinator_.clearPendingShortcutGroupSelection) coordinator_.clearPendingShortcutGroupSelection();
    change();
    if (coordinator_.registerHotkeys) coordinator_.registerHotkeys();
}

void FinderDestinationWriter::updateKey(DestinationBinding binding, std::optional<KeyBinding> key, HyperShortcutLayer layer) const {
    binding.keyBinding = std::move(key);
    binding.shortcutLayer = layer;
    write([&] { store_.shortcuts().saveDestinationBinding(binding); });
}

void FinderDestinationWriter::save(const DestinationBinding& binding) const {
    write([&] { store_.shortcuts().saveDestinationBinding(binding); });
}

void FinderDestinationWriter::remove(const Uuid& id) const {
    const auto& stored = store_.settings().destinationBindings;
    const auto found = std::ranges::find(stored, id, &DestinationBinding::id);
    // An unknown id leaves without clearing the pending selection or registering again.
    if (found == stored.end()) return;
    // Copied because `found` points into the stored list, which the removal changes while it still
    // needs the binding.
    const auto binding = *found;
    write([&] { store_.shortcuts().removeDestinationBinding(binding); });
}

bool isDestinationConflicting(const std::vector<ShortcutConflict>& conflicts, const Uuid& id) {
    return std::ranges::any_of(conflicts, [&id](const ShortcutConflict& conflict) { return conflict.destinationBindingIDs.contains(id); });
}

bool hasDestinationRegistrationFailure(const std::vector<ShortcutRegistrationFailure>& failures, const Uuid& id) {
    const auto owner = ShortcutRegistrationOwner::destinationBinding(id);
    return std::ranges::any_of(failures, [&owner](const ShortcutRegistrationFailure& failure) { return failure.owner == owner; });
}

}  // namespace torvane
