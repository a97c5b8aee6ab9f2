#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Foundation/Uuid.hpp"
#include "Settings/AppSettings.hpp"

namespace torvane {

// What one shortcut editing operation does to the store, step by step. Each `Assign` is one store
// through the observable settings setter, so observers see every step as a change of its own;
// `Save` writes the whole document; `Record` is the "settings.changed" signal with its "setting"
// and "value" texts. The order of save and record differs between operations and is kept here.
struct ShortcutEdit {
    struct Assign {
        AppSettings settings;
        bool operator==(const Assign&) const = default;
    };
    struct Save {
        bool operator==(const Save&) const = default;
    };
    struct Record {
        std::string setting;
        std::string value;
        bool operator==(const Record&) const = default;
    };
    using Step = std::variant<Assign, Save, Record>;

    std::vector<Step> steps;

    // The settings after the last assignment, or `before` when nothing is assigned.
    const AppSettings& settingsAfter(const AppSettings& before) const;
};

// The four global shortcuts, each stored as an optional key and a layer.
enum class GlobalShortcut { cycleAppWindows, cycleWorkspaceWindows, windowHistoryBack, windowHistoryForward };

// The "setting" text its setter records, e.g. "cycleAppWindowsShortcut".
std::string_view settingText(GlobalShortcut shortcut);

// The editing operations of the shortcut records of the active profile, as pure functions of the
// current effective settings. Records are matched by id in stored order: updates and saves change
// the first match, removals remove every match, and no display order is ever renumbered. No key is
// checked against other owners: clashes are reported as conflicts, never refused.
class ShortcutEditing {
public:
    // Nothing happens for an unknown id or a policy the binding already has.
    static ShortcutEdit setMinimizedWindowPolicy(const AppSettings& settings, MinimizedWindowPolicy policy, const Uuid& id);
    // Key first, then layer; saved and recorded even when nothing differs. Nothing for an unknown id.
    static ShortcutEdit updateBindingShortcut(const AppSettings& settings, const Uuid& id, std::uint32_t keyCode, std::string key,
                                              HyperShortcutLayer layer);
    // Always saves; records only when something was removed.
    static ShortcutEdit removeBinding(const AppSettings& settings, const Uuid& id);
    static ShortcutEdit saveDestinationBinding(const AppSettings& settings, const DestinationBinding& binding);
    // Neither saves nor records when nothing was removed.
    static ShortcutEdit removeDestinationBinding(const AppSettings& settings, const Uuid& id);
    static ShortcutEdit saveShortcutGroup(const AppSettings& settings, const AppShortcutGroup& group);
    // Neither saves nor records when nothing was removed.
    static ShortcutEdit removeShortcutGroup(const AppSettings& settings, const Uuid& id);

    // Updates the first binding of the same app identity, or appends a pinned binding with id
    // `newBindingID` after every other in display order.
    static ShortcutEdit assignShortcut(const AppSettings& settings, const AppIdentity& app, std::uint32_t keyCode, std::string key,
                                       HyperShortcutLayer layer, const Uuid& newBindingID);
    // An absent key clears the shortcut and stores the base layer, whatever layer is given.
    static ShortcutEdit setGlobalShortcut(const AppSettings& settings, GlobalShortcut shortcut, const std::optional<KeyBinding>& key,
                                          HyperShortcutLayer layer);
    // Saves without a record; nothing for an unknown id.
    static ShortcutEdit updateDestinationFolderReference(const AppSettings& settings, const FinderFolderReference& folder,
                                                         const Uuid& id);

    // The display order of a new app binding: one more than the largest, 1 for the first. At the
    // largest representable order it stays there; a new binding is appended last, so among equal
    // orders it still comes last.
    static std::int64_t nextDisplayOrder(const std::vector<AppBinding>& bindings);
};

}  // namespace torvane
