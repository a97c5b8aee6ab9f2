/*
 * Turns the settings, the shortcut conflicts and the registration failures into the values the
 * rows show, and writes a changed shortcut back. The rows are built from the settings first; a
 * second pass then marks each one by looking it up in the two lists. Changes go the other way: the
 * row picks the store's setter, and the hotkeys are registered again afterwards. A new row needs a
 * case in each of the three switches as well as an entry in the list.
 */
#include "Features/Settings/ShortcutsPageRows.hpp"

#include <algorithm>

#include "Foundation/Localization.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// Both flags must be on: with isLayoutEnabled true and isLayoutCreatorEnabled false the result is
// workspacesDisabled.
WorkspaceShortcutAvailability workspaceShortcutAvailability(const AppSettings& settings) {
    return settings.isLayoutEnabled && settings.isLayoutCreatorEnabled ? WorkspaceShortcutAvailability::available
                                                                       : WorkspaceShortcutAvailability::workspacesDisabled;
}

namespace {

// One conflict carries a flag for each row, so a single conflict can mark two rows at once, such
// as Back and Forward.
bool conflictIncludes(const ShortcutConflict& conflict, GlobalShortcutRow row) {
    switch (row) {
        case GlobalShortcutRow::windowHistoryBack: return conflict.includesWindowHistoryBackShortcut;
        case GlobalShortcutRow::windowHistoryForward: return conflict.includesWindowHistoryForwardShortcut;
        case GlobalShortcutRow::cycleAppWindows: return conflict.includesCycleAppWindowsShortcut;
        case GlobalShortcutRow::cycleWorkspaceWindows: return conflict.includesCycleWorkspaceWindowsShortcut;
    }
    // Reached only by a value outside the enumerators; such a row counts as free of conflict.
    return false;
}

// Gives the identity a failure's owner is compared with, so that failures of other owners in the
// same list don't mark the row.
ShortcutRegistrationOwner owner(GlobalShortcutRow row) {
    switch (row) {
        case GlobalShortcutRow::windowHistoryBack: return ShortcutRegistrationOwner::windowHistoryBack();
        case GlobalShortcutRow::windowHistoryForward: return ShortcutRegistrationOwner::windowHistoryForward();
        case GlobalShortcutRow::cycleAppWindows: return ShortcutRegistrationOwner::cycleAppWindows();
        case GlobalShortcutRow::cycleWorkspaceWindows: return ShortcutRegistrationOwner::cycleWorkspaceWindows();
    }
    return ShortcutRegistrationOwner::cycleAppWindows();
}

}  // namespace

std::vector<GlobalShortcutRowValue> globalShortcutRows(const AppSettings& settings, const std::vector<ShortcutConflict>& conflicts,
                                                       const std::vector<ShortcutRegistrationFailure>& failures) {
    const bool workspacesOn = workspaceShortcutAvailability(settings) == WorkspaceShortcutAvailability::available;
    // Both texts are needed when Workspaces are off: the visible description gives just the
    // reason, the accessibility one says what the shortcut does and then the reason.
    const auto workspaceDescription = localized("Cycle through windows in the current Workspace.");
    const auto workspacesOff = localized("Workspaces are off in Settings.");
    // Fields left out keep their defaults, so the first three rows stay enabled and the two
    // history rows don't clip their icons. The marks for conflict and failure are still false
    // here.
    std::vector<GlobalShortcutRowValue> rows{
        {.row = GlobalShortcutRow::windowHistoryBack, .symbol = "arrow.uturn.backward", .title = localized("Back"),
         .description = localized("Return to the previously focused window in this session."),
         .accessibilityName = localized("Back shortcut"),
         .accessibilityDescription = localized("Return to the previously focused window in this session."),
         .binding = settings.windowHistoryBackShortcut, .layer = settings.windowHistoryBackShortcutLayer},
        {.row = GlobalShortcutRow::windowHistoryForward, .symbol = "arrow.uturn.forward", .title = localized("Forward"),
         .description = localized("Move forward after going back in this session."),
         .accessibilityName = localized("Forward shortcut"),
         .accessibilityDescription = localized("Move forward after going back in this session."),
         .binding = settings.windowHistoryForwardShortcut, .layer = settings.windowHistoryForwardShortcutLayer},
        {.row = GlobalShortcutRow::cycleAppWindows, .symbol = "macwindow.on.rectangle", .title = localized("Cycle app windows"),
         .description = localized("Cycle through windows of the focused app."),
         .accessibilityName = localized("Cycle app windows shortcut"),
         .accessibilityDescription = localized("Cycle through windows of the focused app."),
         .binding = settings.cycleAppWindowsShortcut, .layer = settings.cycleAppWindowsShortcutLayer, .clipsIcon = true},
        {.row = GlobalShortcutRow::cycleWorkspaceWindows, .symbol = "rectangle.3.offgrid", .title = localized("Cycle workspace windows"),
         .description = workspacesOn ? workspaceDescription : workspacesOff,
         .accessibilityName = localized("Cycle workspace windows shortcut"),
         .accessibilityDescription = workspacesOn ? workspaceDescription : workspaceDescription + " " + workspacesOff,
         .binding = settings.cycleWorkspaceWindowsShortcut, .layer = settings.cycleWorkspaceWindowsShortcutLayer,
         .isEnabled = workspacesOn, .clipsIcon = true},
    };
    // Taken by reference, since the marks are written into the rows that are returned. The two are
    // independent: a row can have both, and empty lists leave both false.
    for (auto& value : rows) {
        value.isConflicting = std::ranges::any_of(conflicts, [&value](const auto& c) { return conflictIncludes(c, value.row); });
        const auto rowOwner = owner(value.row);
        value.hasRegistrationFailure = std::ranges::any_of(failures, [&rowOwner](const auto& f) { return f.owner == rowOwner; });
    }
    return rows;
}

void changeGlobalShortcut(SettingsStore& store, const AppShortcutRecorderControl::CoordinatorActions& coordinator,
                          GlobalShortcutRow row, std::optional<KeyBinding> key, HyperShortcutLayer layer) {
    // Either coordinator action may be unset and is then skipped; the setter still runs.
    if (coordinator.clearPendingShortcutGroupSelection) coordinator.clearPendingShortcutGroupSelection();
    switch (row) {
        case GlobalShortcutRow::windowHistoryBack: store.shortcuts().setWindowHistoryBackShortcut(std::move(key), layer); break;
        case GlobalShortcutRow::windowHistoryForward: store.shortcuts().setWindowHistoryForwardShortcut(std::move(key), layer); break;
        case GlobalShortcutRow::cycleAppWindows: store.shortcuts().setCycleAppWindowsShortcut(std::move(key), layer); break;
        case GlobalShortcutRow::cycleWorkspaceWindows: store.shortcuts().setCycleWorkspaceWindowsShortcut(std::move(key), layer); break;
    }
    // Comes after the setter, so that registration can pick up the new binding rather than the one
    // just replaced.
    if (coordinator.registerHotkeys) coordinator.registerHotkeys();
}

}  // namespace torvane
