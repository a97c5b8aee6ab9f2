#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Features/AppShortcuts/Bindings/AppShortcutRecorderControl.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Settings/DestinationBinding.hpp"
#include "Settings/ShortcutConflict.hpp"

namespace torvane {

namespace os {
class FolderReferences;
}
class SettingsStore;

// Where a destination's folder is now: its reference resolved without asking the user, else its
// last known location; and whether a folder is there.
FileURL resolvedFolderURL(const FinderFolderReference& folder, const os::FolderReferences& references);
bool isFolderAvailable(const FinderFolderReference& folder, const os::FolderReferences& references);

// The destination editor's draft: everything edited stays here until Save hands a complete
// destination back. Pure apart from the folder references it is given.
struct FinderDestinationDraft {
    Uuid id;
    // As typed.
    std::string displayName;
    std::optional<FileURL> folderURL;
    std::optional<KeyBinding> keyBinding;
    HyperShortcutLayer shortcutLayer = HyperShortcutLayer::base;
    // Of the last failed save; cleared only by choosing a folder.
    std::optional<std::string> errorMessage;

    // A new destination (with `newID`), or the given one with its folder resolved.
    static FinderDestinationDraft make(const std::optional<DestinationBinding>& binding, const os::FolderReferences& references,
                                       Uuid newID);

    // The folder's name, else "Folder name".
    std::string suggestedName() const;
    // The typed name trimmed, else the suggested one.
    std::string effectiveName() const;
    // Another owner holds the key on the layer (modifiers are not compared); the destination's own
    // saved shortcut never counts against it.
    bool hasShortcutConflict(const SettingsStore& store) const;

    void chooseFolder(const FileURL& folder);
    void recordShortcut(const KeyBinding& key, HyperShortcutLayer layer);
    void clearShortcut();
    // The destination to store; nothing (and `errorMessage` set) when no reference to the folder
    // can be made, or when there is no folder.
    std::optional<DestinationBinding> save(const os::FolderReferences& references);
};

// The destination section's writes, each with the shortcut edit's steps around it: clear the
// pending group selection, store, register every shortcut again.
class FinderDestinationWriter {
public:
    FinderDestinationWriter(SettingsStore& store, AppShortcutRecorderControl::CoordinatorActions coordinator);

    // A row's recorder: the destination with the key (none clears it) on the layer.
    void updateKey(DestinationBinding binding, std::optional<KeyBinding> key, HyperShortcutLayer layer) const;
    void save(const DestinationBinding& binding) const;
    void remove(const Uuid& id) const;

private:
    void write(const std::function<void()>& change) const;

    SettingsStore& store_;
    AppShortcutRecorderControl::CoordinatorActions coordinator_;
};

bool isDestinationConflicting(const std::vector<ShortcutConflict>& conflicts, const Uuid& id);
bool hasDestinationRegistrationFailure(const std::vector<ShortcutRegistrationFailure>& failures, const Uuid& id);

}  // namespace torvane
