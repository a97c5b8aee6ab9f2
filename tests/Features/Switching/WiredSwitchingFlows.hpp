/*
 * Builds the switching flows for tests on top of one test world and one set of flow parts, both
 * supplied by the caller. The flows meet through what they share: all but the registration get the
 * same feed from the parts, and refreshes of the running apps go back to the parts through
 * callbacks. Temporary shortcuts and registration refer to each other, and the command actions sit
 * on top, taking the history, the deferred opener and the temporary shortcuts. Resets of the Quick
 * Layout continuation end in a plain list that a test can read.
 */
#pragma once

#include "SwitchingFlowTestSupport.hpp"
#include "Features/Switching/DeferredQuickLayoutOpener.hpp"
#include "Features/Switching/ShortcutGroupSwitching.hpp"
#include "Features/Switching/ShortcutRegistration.hpp"
#include "Features/Switching/TemporaryShortcuts.hpp"
#include "Features/Switching/WindowCommandActions.hpp"
#include "Features/Switching/WindowHistoryNavigation.hpp"

namespace torvane::testing {

// The flows the command actions, the layout switches and the workspace notifications call, wired
// over the flow parts as the coordinator wires them, with a recorded Quick Layout continuation
// reset in place of the coordinator's.
struct WiredSwitchingFlows {
    // Members are built in the order they are declared below, whatever the order of this list, so
    // a flow handed to another has to be declared before it. The lambdas keep `this` or a
    // reference to `parts`: `parts` has to outlive the calls made through them, and a copied or
    // moved struct would hold callbacks that still point at the old object.
    explicit WiredSwitchingFlows(SwitchingWorld& world, SwitchingFlowParts& parts)
        : shortcutGroups({.settingsStore = *world.settingsStore,
                          .permissionClient = *world.permissionClient,
                          .workspaces = world.workspaces,
                          .focusedWindowFlashPresenter = world.flashes,
                          .catalog = parts.catalog,
                          .refreshRunningApps = [&parts] { parts.refreshRunningApps(); },
                          .feed = parts.feed,
                          .focus = parts.focus,
                          .switcher = parts.switcher}),
          temporaryShortcuts({.settingsStore = *world.settingsStore,
                              .permissionClient = *world.permissionClient,
                              .windowProvider = *world.provider,
                              .transientNoticePresenter = world.notices,
                              .quickLayout = world.quickLayout,
                              .currentApplication = world.currentApplication,
                              .telemetry = world.signals.sink(),
                              .catalog = parts.catalog,
                              .refreshRunningApps = [&parts] { parts.refreshRunningApps(); },
                              .registerHotkeys = [this] { registration.registerHotkeys(); },
                              .feed = parts.feed,
                              .focus = parts.focus,
                              .switcher = parts.switcher}),
          registration({.settingsStore = *world.settingsStore,
                        .hotkeyEngine = *world.hotkeyEngine,
                        .quickLayout = world.quickLayout,
                        .workspaces = world.workspaces,
                        .hotkeysLog = world.logs.loggers.hotkeys,
                        .telemetry = world.signals.sink(),
                        .isRunningForPreviews = false,
                        .temporaryShortcuts = temporaryShortcuts,
                        .resetQuickLayoutContinuation = [this](bool cancelsHold) { continuationResets.push_back(cancelsHold); }}),
          deferredOpening({.quickLayout = world.quickLayout, .telemetry = world.signals.sink(), .feed = parts.feed}),
          history({.settingsStore = *world.settingsStore,
                   .appProvider = *world.applicationProvider,
                   .permissionClient = *world.permissionClient,
                   .windowProvider = *world.provider,
                   .workspaces = world.workspaces,
                   .transientNoticePresenter = world.notices,
                   .currentApplication = world.currentApplication,
                   .eventMonitors = world.desktop.keyboard().eventMonitors(),
                   .screens = world.desktop.screens(),
                   .windowServer = world.desktop.windowServer(),
                   .context = world.context,
                   .switchingLog = world.logs.loggers.switching,
                   .explicitFocus = parts.explicitFocus,
                   .feed = parts.feed,
                   .focus = parts.focus}),
          commands({.settingsStore = *world.settingsStore,
                    .permissionClient = *world.permissionClient,
                    .windowProvider = *world.provider,
                    .quickLayout = world.quickLayout,
                    .workspaces = world.workspaces,
                    .layoutPlacementPresenter = world.overlay,
                    .currentApplication = world.currentApplication,
                    .catalog = parts.catalog,
                    .refreshRunningApps = [&parts] { parts.refreshRunningApps(); },
                    .feed = parts.feed,
                    .history = history,
                    .switcher = parts.switcher,
                    .selection = parts.selection,
                    .deferredOpening = deferredOpening,
                    .temporaryShortcuts = temporaryShortcuts}) {}

    // Takes nothing from the other flows here and is handed to none of them, so its place in the
    // order is free.
    ShortcutGroupSwitching shortcutGroups;
    // Built before `registration`, which it reaches only through a lambda. That breaks the cycle
    // between the two, but the lambda must not run until `registration` exists.
    TemporaryShortcuts temporaryShortcuts;
    // Its reset callback appends to `continuationResets`, which is declared last and so not yet
    // built while this constructor runs. A reset with true and then one with false leaves {true,
    // false}.
    ShortcutRegistration registration;
    // Has to stay above `commands`, which is given it.
    DeferredQuickLayoutOpener deferredOpening;
    // The one flow here that gets `explicitFocus` from the parts.
    WindowHistoryNavigation history;
    // Stays below the three flows it is given, since they must be constructed first.
    WindowCommandActions commands;
    // The continuation resets the registration asked for, with their `cancelsHold`.
    std::vector<bool> continuationResets;
};

}  // namespace torvane::testing
