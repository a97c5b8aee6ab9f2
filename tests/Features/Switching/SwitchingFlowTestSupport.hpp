#pragma once

#include <optional>

#include "Features/Switching/AppSwitchActivityFeed.hpp"
#include "Features/Switching/AppSwitcher.hpp"
#include "Features/Switching/ExplicitFocusSequence.hpp"
#include "Features/Switching/SwitchWindowFocus.hpp"
#include "Features/Switching/SwitchWindowSelection.hpp"
#include "SwitchingTestSupport.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"

namespace torvane::testing {

// The pieces most switching flows lean on (the feed, the newest-press rule, the catalog, window
// focus, window selection and app switching), built over a world that holds no coordinator, so a
// test builds one flow on top of them and nothing else of the coordinator.
struct SwitchingFlowParts {
    explicit SwitchingFlowParts(SwitchingWorld& world)
        : world(world),
          catalog(*world.applicationProvider, world.context, [&clock = world.world.clock] { return clock.wallNow(); },
                  ApplicationCatalog::defaultInstalledAppsRefreshInterval),
          focus({.settingsStore = *world.settingsStore,
                 .appProvider = *world.applicationProvider,
                 .windowProvider = *world.provider,
                 .spaceDiagnostics = *world.spaces,
                 .workspaces = world.workspaces,
                 .focusedWindowFlashPresenter = world.flashes,
                 .layoutPlacementPresenter = world.overlay,
                 .quickLayout = world.quickLayout,
                 .context = world.context,
                 .telemetry = world.signals.sink(),
                 .explicitFocus = explicitFocus,
                 .feed = feed}),
          selection({.settingsStore = *world.settingsStore,
                     .windowProvider = *world.provider,
                     .spaceDiagnostics = *world.spaces,
                     .screens = world.desktop.screens(),
                     .spaceDiagnosticsLog = world.logs.loggers.spaceDiagnostics,
                     .catalog = catalog,
                     .focus = focus}),
          switcher({.settingsStore = *world.settingsStore,
                    .appProvider = *world.applicationProvider,
                    .permissionClient = *world.permissionClient,
                    .windowProvider = *world.provider,
                    .workspaces = world.workspaces,
                    .focusedWindowFlashPresenter = world.flashes,
                    .transientNoticePresenter = world.notices,
                    .diagnosticStateReporter = world.diagnosticStates,
                    .telemetry = world.signals.sink(),
                    .explicitFocus = explicitFocus,
                    .feed = feed,
                    .focus = focus,
                    .selection = selection,
                    .endShortcutGroupSelection = [this] { ++endedGroupSelections; }}) {}

    void refreshRunningApps() {
        catalog.refreshRunningApps();
        selection.prunePointerWindowCycleMemory();
    }

    SwitchingWorld& world;
    AppSwitchActivityFeed feed;
    ExplicitFocusSequence explicitFocus;
    ApplicationCatalog catalog;
    SwitchWindowFocus focus;
    SwitchWindowSelection selection;
    AppSwitcher switcher;
    // How often a switch ended a group's pending selection.
    int endedGroupSelections = 0;
};

// A test over the two-display desktop with no coordinator, and the flow parts over it.
class SwitchingFlowTest : public ::testing::Test, public SwitchingWorld {
protected:
    explicit SwitchingFlowTest(const os::DesktopBuilder& builder = twoDisplayDesktop())
        : SwitchingWorld(builder, false, false, false) {}

    SwitchingFlowParts parts{*this};
};

}  // namespace torvane::testing
