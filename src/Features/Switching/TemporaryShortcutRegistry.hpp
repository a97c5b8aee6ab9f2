#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Features/Switching/TransientAppShortcut.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Settings/AppSettings.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/ShortcutTopology.hpp"

namespace torvane {

// The live temporary shortcuts, in order of first assignment. A plain value: the coordinator
// holds it as one observable field, so each operation is one observed change.
//
// The registry keeps no invariants of its own; the assigning code keeps them: at most one
// shortcut per process and matching target (assigning again reuses its id), and no two
// shortcuts on one key code (a key that is not free is refused).
struct TemporaryShortcutRegistry {
    std::vector<TransientAppShortcut> shortcuts;

    bool operator==(const TemporaryShortcutRegistry&) const = default;

    // Replaces the first shortcut with the same id in place, else appends.
    void upsert(TransientAppShortcut shortcut);
    // Removes every shortcut with the id; the others keep their order.
    void removeShortcut(Uuid id);
    // Removes every shortcut of the process; true when any was removed.
    bool removeShortcuts(os::ProcessID processIdentifier);

    // The first shortcut with the id: how a fired key finds its shortcut. Null when none.
    const TransientAppShortcut* shortcut(Uuid id) const;
    // The first shortcut of the process whose target matches `target` (`TransientShortcutTarget::matches`).
    std::optional<Uuid> shortcutID(os::ProcessID processIdentifier, const TransientShortcutTarget& target) const;
    // The first app-target shortcut of the process.
    std::optional<Uuid> appShortcutID(os::ProcessID processIdentifier) const;

    // One base-layer topology entry per shortcut, owned by `temporaryShortcut(id, app name)`, to
    // be handed to the shortcut topology beside the configured shortcuts.
    std::vector<ShortcutTopology::Entry> topologyEntries() const;

    // Whether `keyCode` is free for a temporary shortcut: a supported key that no configured
    // shortcut and no other temporary shortcut holds on the base layer. The shortcut `excluding`
    // (when it is in the registry) does not count, so a shortcut may take its own key again.
    // Modifiers and the second layer play no part.
    bool isKeyAvailable(std::uint32_t keyCode, const AppSettings& settings, std::optional<Uuid> excluding) const;

    // The candidate keys, in candidate order, that are free for a shortcut of `app` or of
    // `window` (by the settings' target mode). The key of the shortcut that target already holds
    // counts as free; failing that, with or without a window, the key of the app's own
    // app-target shortcut does (which saving later refuses for a window target).
    std::vector<KeyBinding> availableKeys(const AppSettings& settings, const RunningAppSnapshot& app,
                                          const std::optional<SelectedWindow>& window) const;
};

}  // namespace torvane
