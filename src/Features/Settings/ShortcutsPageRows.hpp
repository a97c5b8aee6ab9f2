#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutRecorderControl.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Settings/AppSettings.hpp"
#include "Settings/ShortcutConflict.hpp"

namespace torvane {

class SettingsStore;

// The four global shortcuts of the Shortcuts page, in the order it shows them: window history back
// and forward (their own section), then the two cycle rows.
enum class GlobalShortcutRow { windowHistoryBack, windowHistoryForward, cycleAppWindows, cycleWorkspaceWindows };

// Whether the workspace shortcut can be changed: Workspaces need the layout features too.
enum class WorkspaceShortcutAvailability { available, workspacesDisabled };

WorkspaceShortcutAvailability workspaceShortcutAvailability(const AppSettings& settings);

// What one row shows. Pure.
struct GlobalShortcutRowValue {
    GlobalShortcutRow row = GlobalShortcutRow::windowHistoryBack;
    std::string symbol;
    std::string title;
    // The label's description (the row's marks replace it on screen).
    std::string description;
    std::string accessibilityName;
    std::string accessibilityDescription;
    std::optional<KeyBinding> binding;
    HyperShortcutLayer layer = HyperShortcutLayer::base;
    bool isConflicting = false;
    bool hasRegistrationFailure = false;
    bool isEnabled = true;
    // The cycle rows' icons are clipped to a rounded square; the history rows' are not.
    bool clipsIcon = false;

    bool operator==(const GlobalShortcutRowValue&) const = default;
};

std::vector<GlobalShortcutRowValue> globalShortcutRows(const AppSettings& settings, const std::vector<ShortcutConflict>& conflicts,
                                                       const std::vector<ShortcutRegistrationFailure>& failures);

// A recorded shortcut, or a removal (no key, base layer): clear the pending group selection, call
// the row's setter, register every shortcut again.
void changeGlobalShortcut(SettingsStore& store, const AppShortcutRecorderControl::CoordinatorActions& coordinator,
                          GlobalShortcutRow row, std::optional<KeyBinding> key, HyperShortcutLayer layer);

}  // namespace torvane
