#pragma once

// The 36 per-profile fields, shared by `ProfileSettings` and `AppSettings` under the same names,
// so the two conversions cannot miss one.
#define TORVANE_PROFILE_SETTINGS_FIELDS(FIELD) \
    FIELD(bindings)                            \
    FIELD(destinationBindings)                 \
    FIELD(shortcutGroups)                      \
    FIELD(directShortcutWindowSelectionMode)   \
    FIELD(focusedAppWindowSwitchingMode)       \
    FIELD(temporaryShortcutTargetMode)         \
    FIELD(cycleAppWindowsShortcut)             \
    FIELD(cycleAppWindowsShortcutLayer)        \
    FIELD(cycleWorkspaceWindowsShortcut)       \
    FIELD(cycleWorkspaceWindowsShortcutLayer)  \
    FIELD(hyperHistoryNavigationMode)          \
    FIELD(windowHistoryBackShortcut)           \
    FIELD(windowHistoryBackShortcutLayer)      \
    FIELD(windowHistoryForwardShortcut)        \
    FIELD(windowHistoryForwardShortcutLayer)   \
    FIELD(windowLayoutGap)                     \
    FIELD(tidyUp)                              \
    FIELD(usesInternalHyperKey)                \
    FIELD(builtInHyperKeySource)               \
    FIELD(appShortcutModifiers)                \
    FIELD(isSecondHyperLayerEnabled)           \
    FIELD(layoutActionKey)                     \
    FIELD(isLayoutEnabled)                     \
    FIELD(isLayoutCreatorEnabled)              \
    FIELD(layoutCreatorFocusBehavior)          \
    FIELD(usesVimNavigationKeys)               \
    FIELD(quickLayoutHoldDuration)             \
    FIELD(quickLayoutAppearance)               \
    FIELD(windowResizeGridDensity)             \
    FIELD(windowResizeEdgeBehavior)            \
    FIELD(animatesQuickLayoutPlacement)        \
    FIELD(quickLayoutAnimationDuration)        \
    FIELD(showsFocusedWindowFlash)             \
    FIELD(movesReopenedWindowsToPointerDisplay) \
    FIELD(usesPreciseWindowFocus)              \
    FIELD(isShortcutReplayEnabled)
