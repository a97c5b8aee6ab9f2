/*
 * Builds one profile filled by hand, for tests that need data in every part of ProfileSettings.
 * Three app identities are made first and reused in the bindings and groups, then the single
 * options are set one after the other. Values are chosen so that a field that gets lost or swapped
 * is likely to show in a comparison.
 */
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::testing {

// A field not assigned here silently keeps its default, so a new option needs a line of its own
// for the profile to go on covering it.
ProfileSettings profileUsingEveryRecord() {
    // The three identities cover the ways to know an app: by bundle identifier, by location or by
    // name alone.
    const AppIdentity safari{.bundleIdentifier = "com.apple.Safari", .bundleURL = std::nullopt, .fallbackName = "Safari"};
    const AppIdentity editor{.bundleIdentifier = std::nullopt,
                             .bundleURL = FileURL::fromPath("/opt/Text Editor.app", true),
                             .fallbackName = "Text Editor"};
    const AppIdentity nameOnly{.bundleIdentifier = std::nullopt, .bundleURL = std::nullopt, .fallbackName = "Notes ✎"};

    ProfileSettings s;
    // The two bindings differ in every field, including a negative display order (3 and -1).
    s.bindings = {
        AppBinding{uuid("11111111-1111-4111-8111-111111111111"), safari, KeyBinding{1, "S"}, HyperShortcutLayer::base, true, 3,
                   MinimizedWindowPolicy::includeWhenCycling},
        AppBinding{uuid("22222222-2222-4222-8222-222222222222"), editor, KeyBinding{41, ":"}, HyperShortcutLayer::second, false,
                   -1, MinimizedWindowPolicy::ignoreWhenCycling},
    };
    // The first has a name, a key and bytes at both ends of the range, 0 and 255; the second has
    // no name, no key and an empty byte list.
    s.destinationBindings = {
        DestinationBinding{uuid("33333333-3333-4333-8333-333333333333"), "Projects", KeyBinding{35, "P"}, HyperShortcutLayer::second,
                           FinderFolderReference{{0, 1, 2, 250, 255}, FileURL::fromPath("/home/me/Projects", true)}},
        DestinationBinding{uuid("44444444-4444-4444-8444-444444444444"), std::nullopt, std::nullopt, HyperShortcutLayer::base,
                           FinderFolderReference{{}, FileURL::fromPath("/home/me/My Folder", true)}},
    };
    AppShortcutGroup browsers;
    browsers.id = uuid("55555555-5555-4555-8555-555555555555");
    // The surrounding spaces are deliberate data: comparing the name exactly shows whether
    // anything trims it.
    browsers.name = "  Browsers ";
    browsers.keyBinding = KeyBinding{11, "B"};
    browsers.shortcutLayer = HyperShortcutLayer::second;
    browsers.cycleMode = AppShortcutGroupCycleMode::allApps;
    browsers.whenNoAppsAreOpen = AppShortcutGroupEmptyAction::open(safari);
    browsers.members = {safari, nameOnly};
    browsers.displayOrder = 7;
    // The counterpart to the full group: no key or members are assigned, and the name is empty.
    AppShortcutGroup empty;
    empty.id = uuid("66666666-6666-4666-8666-666666666666");
    empty.name = "";
    empty.whenNoAppsAreOpen = AppShortcutGroupEmptyAction::doNothing();
    s.shortcutGroups = {browsers, empty};

    s.directShortcutWindowSelectionMode = DirectShortcutWindowSelectionMode::lastFocused;
    s.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::followPointer;
    s.temporaryShortcutTargetMode = TemporaryShortcutTargetMode::app;
    // This and the three shortcuts below use different keys, 50, 47, 33 and 30, so that mixing up
    // two of them is noticed.
    s.cycleAppWindowsShortcut = KeyBinding{50, "`"};
    s.cycleAppWindowsShortcutLayer = HyperShortcutLayer::second;
    s.cycleWorkspaceWindowsShortcut = KeyBinding{47, "."};
    s.cycleWorkspaceWindowsShortcutLayer = HyperShortcutLayer::second;
    s.hyperHistoryNavigationMode = HyperHistoryNavigationMode::singleTap;
    s.windowHistoryBackShortcut = KeyBinding{33, "["};
    s.windowHistoryBackShortcutLayer = HyperShortcutLayer::second;
    s.windowHistoryForwardShortcut = KeyBinding{30, "]"};
    s.windowHistoryForwardShortcutLayer = HyperShortcutLayer::second;
    s.windowLayoutGap = WindowLayoutGap::generous;
    s.tidyUp = TidyUpSettings{false, true, false, true, false, true, true};
    s.usesInternalHyperKey = false;
    s.builtInHyperKeySource = BuiltInHyperKeySource::rightCommand;
    s.appShortcutModifiers = ShortcutModifierSet{.command = false, .control = true, .option = false, .shift = true};
    s.isSecondHyperLayerEnabled = true;
    s.layoutActionKey = LayoutActionKeySelection::custom(KeyBinding{3, "F"});
    s.isLayoutEnabled = false;
    s.isLayoutCreatorEnabled = false;
    s.layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::assignNewlyFocusedWindows;
    s.usesVimNavigationKeys = true;
    s.quickLayoutHoldDuration = 0.75;
    s.quickLayoutAppearance = QuickLayoutAppearance::overlay;
    s.windowResizeGridDensity = WindowResizeGridDensity::fine;
    s.windowResizeEdgeBehavior = WindowResizeEdgeBehavior::adaptive;
    s.animatesQuickLayoutPlacement = false;
    // Unlike 0.75 above, 0.35 has no exact binary form, so it survives a trip through text only if
    // enough digits are written.
    s.quickLayoutAnimationDuration = 0.35;
    s.showsFocusedWindowFlash = true;
    s.movesReopenedWindowsToPointerDisplay = true;
    s.usesPreciseWindowFocus = false;
    s.isShortcutReplayEnabled = true;
    return s;
}

}  // namespace torvane::testing
