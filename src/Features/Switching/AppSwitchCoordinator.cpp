// The coordinator's construction, which wires its collaborators to each other, and its start and
// stop: the workspace observers, the hot-key engine's and the focus observer's callbacks.

#include "Features/Switching/AppSwitchCoordinator.hpp"

namespace torvane {

// Everything is taken from services_, since the parameter is moved from in the first initialiser.
// Members are built in their order of declaration, whatever the order written here. Two
// collaborators need one that comes later in this list: the switcher ends a selection in
// shortcutGroups_, and temporaryShortcuts_ registers keys through registration_. They get lambdas
// that look the member up when called, so neither lambda may be called during construction. The
// shared explicitFocus_ and feed_ tie the collaborators to one focus state and one activity feed.
// pressConfirmation_ is not listed in collaborators_, so stop cancels it by name.
AppSwitchCoordinator::AppSwitchCoordinator(AppSwitchCoordinatorServices services)
    : services_(std::move(services)),
      applicationCatalog_(services_.applicationCatalog),
      focus_({.settingsStore = services_.settingsStore,
              .appProvider = services_.appProvider,
              .windowProvider = services_.windowProvider,
              .spaceDiagnostics = services_.spaceDiagnostics,
              .workspaces = services_.workspaces,
              .focusedWindowFlashPresenter = services_.focusedWindowFlashPresenter,
              .layoutPlacementPresenter = services_.layoutPlacementPresenter,
              .quickLayout = services_.quickLayout,
              .context = services_.context,
              .telemetry = services_.telemetry,
              .explicitFocus = explicitFocus_,
              .feed = feed_}),
      selection_({.settingsStore = services_.settingsStore,
                  .windowProvider = services_.windowProvider,
                  .spaceDiagnostics = services_.spaceDiagnostics,
                  .screens = services_.screens,
                  .spaceDiagnosticsLog = services_.spaceDiagnosticsLog,
                  .catalog = applicationCatalog_,
                  .focus = focus_}),
      switcher_({.settingsStore = services_.settingsStore,
                 .appProvider = services_.appProvider,
                 .permissionClient = services_.permissionClient,
                 .windowProvider = services_.windowProvider,
                 .workspaces = services_.workspaces,
                 .focusedWindowFlashPresenter = services_.focusedWindowFlashPresenter,
                 .transientNoticePresenter = services_.transientNoticePresenter,
                 .diagnosticStateReporter = services_.diagnosticStateReporter,
                 .telemetry = services_.telemetry,
                 .explicitFocus = explicitFocus_,
                 .feed = feed_,
                 .focus = focus_,
                 .selection = selection_,
                 .endShortcutGroupSelection = [this] { shortcutGroups_.setPendingSelection(std::nullopt); }}),
      shortcutGroups_({.settingsStore = services_.settingsStore,
                       .permissionClient = services_.permissionClient,
                       .workspaces = services_.workspaces,
                       .focusedWindowFlashPresenter = services_.focusedWindowFlashPresenter,
                       .catalog = applicationCatalog_,
                       .refreshRunningApps = [this] { refreshRunningApps(); },
                       .feed = feed_,
                       .focus = focus_,
                       .switcher = switcher_}),
      destinations_({.settingsStore = services_.settingsStore,
                     .appProvider = services_.appProvider,
                     .permissionClient = services_.permissionClient,
                     .transientNoticePresenter = services_.transientNoticePresenter,
                     .folderReferences = services_.folderReferences,
                     .telemetry = services_.telemetry,
                     .catalog = applicationCatalog_,
                     .refreshRunningApps = [this] { refreshRunningApps(); },
                     .explicitFocus = explicitFocus_,
                     .feed = feed_,
                     .focus = focus_}),
      temporaryShortcuts_({.settingsStore = services_.settingsStore,
                           .permissionClient = services_.permissionClient,
                           .windowProvider = services_.windowProvider,
                           .transientNoticePresenter = services_.transientNoticePresenter,
                           .quickLayout = services_.quickLayout,
                           .currentApplication = services_.currentApplication,
                           .telemetry = services_.telemetry,
                           .catalog = applicationCatalog_,
                           .refreshRunningApps = [this] { refreshRunningApps(); },
                           .registerHotkeys = [this] { registration_.registerHotkeys(); },
                           .feed = feed_,
                           .focus = focus_,
                           .switcher = switcher_}),
      registration_({.settingsStore = services_.settingsStore,
                     .hotkeyEngine = services_.hotkeyEngine,
                     .quickLayout = services_.quickLayout,
                     .workspaces = services_.workspaces,
                     .hotkeysLog = services_.hotkeysLog,
                     .telemetry = services_.telemetry,
                     .isRunningForPreviews = services_.isRunningForPreviews,
                     .temporaryShortcuts = temporaryShortcuts_,
                     .resetQuickLayoutContinuation = [this](bool cancelsHold) { resetQuickLayoutContinuation(cancelsHold); }}),
      deferredOpening_({.quickLayout = services_.quickLayout, .telemetry = services_.telemetry, .feed = feed_}),
      history_({.settingsStore = services_.settingsStore,
                .appProvider = services_.appProvider,
                .permissionClient = services_.permissionClient,
                .windowProvider = services_.windowProvider,
                .workspaces = services_.workspaces,
                .transientNoticePresenter = services_.transientNoticePresenter,
                .currentApplication = services_.currentApplication,
                .eventMonitors = services_.eventMonitors,
                .screens = services_.screens,
                .windowServer = services_.windowServer,
                .context = services_.context,
                .switchingLog = services_.switchingLog,
                .explicitFocus = explicitFocus_,
                .feed = feed_,
                .focus = focus_}),
      commands_({.settingsStore = services_.settingsStore,
                 .permissionClient = services_.permissionClient,
                 .windowProvider = services_.windowProvider,
                 .quickLayout = services_.quickLayout,
                 .workspaces = services_.workspaces,
                 .layoutPlacementPresenter = services_.layoutPlacementPresenter,
                 .currentApplication = services_.currentApplication,
                 .catalog = applicationCatalog_,
                 .refreshRunningApps = [this] { refreshRunningApps(); },
                 .feed = feed_,
                 .history = history_,
                 .switcher = switcher_,
                 .selection = selection_,
                 .deferredOpening = deferredOpening_,
                 .temporaryShortcuts = temporaryShortcuts_}),
      layoutSwitches_({.settingsStore = services_.settingsStore,
                       .quickLayout = services_.quickLayout,
                       .workspaces = services_.workspaces,
                       .layoutPlacementPresenter = services_.layoutPlacementPresenter,
                       .transientNoticePresenter = services_.transientNoticePresenter,
                       .registration = registration_,
                       .deferredOpening = deferredOpening_,
                       .shortcutGroups = shortcutGroups_,
                       .resetQuickLayoutContinuation = [this](bool cancelsHold) { resetQuickLayoutContinuation(cancelsHold); }}),
      workspaceEvents_({.workspace = services_.workspace,
                        .context = services_.context,
                        .permissionClient = services_.permissionClient,
                        .windowProvider = services_.windowProvider,
                        .workspaces = services_.workspaces,
                        .spaceDiagnosticsLog = services_.spaceDiagnosticsLog,
                        .catalog = applicationCatalog_,
                        .refreshRunningApps = [this] { refreshRunningApps(); },
                        .focus = focus_,
                        .shortcutGroups = shortcutGroups_,
                        .temporaryShortcuts = temporaryShortcuts_}),
      pressConfirmation_({.focus = focus_,
                          .appProvider = services_.appProvider,
                          .windowProvider = services_.windowProvider,
                          .keyEvents = services_.keyEvents,
                          .explicitFocus = explicitFocus_,
                          .context = services_.context,
                          .switchingLog = services_.switchingLog}),
      collaborators_{focus_,        selection_, switcher_, shortcutGroups_, destinations_, temporaryShortcuts_, registration_,
                     deferredOpening_, history_, commands_, layoutSwitches_, workspaceEvents_} {}

// Does not call stop, so an owner that wants the observers ended calls it first. The callbacks
// that start installed may outlive the coordinator: each tests its weak pointer to alive_ before
// touching this, and does nothing once alive_ is gone.
AppSwitchCoordinator::~AppSwitchCoordinator() = default;

// The running apps are refreshed first, so the workspace events and the hot-key registration that
// follow start from a current list. The engine and the focus observer then get their callbacks.
void AppSwitchCoordinator::start() {
    refreshRunningApps();
    workspaceEvents_.start();
    registerHotkeys();
    installHotkeyEngineCallbacks();
    installWindowFocusObserverCallbacks();
    // Comes after the callbacks are installed: a focus change reported before onFocusChanged is
    // set would never reach the history.
    services_.windowFocusObserver.start();
}

// Ends what can stay open from one turn to the next: a pending group selection, focus work, a
// press being confirmed, window history navigation and a deferred window placement. The selection
// is cleared with the same call the switcher uses to end one.
void AppSwitchCoordinator::stop() {
    shortcutGroups_.setPendingSelection(std::nullopt);
    // Focus work already in flight no longer applies.
    beginExplicitFocus();
    pressConfirmation_.cancel();
    history_.stopWindowHistoryNavigation();
    // The focus observer, which start began last, is stopped before the workspace events, which
    // start began earlier.
    services_.windowFocusObserver.stop();
    // Not waited for: nothing runs after stop that could race it.
    (void)deferredOpening_.cancelQuickLayoutWindowPlacement();
    services_.quickLayout.endQuickLayoutDiagnosticState();
    workspaceEvents_.stop();
}

// Runs the work on a later turn of the context's executor, or drops it if the coordinator is gone
// by then. The work receives the coordinator as an argument, so callers need not capture this or
// test for its life. The test protects the call only as long as the coordinator is destroyed on
// the thread that runs the executor.
void AppSwitchCoordinator::later(std::function<void(AppSwitchCoordinator&)> work) {
    // The pointer must be weak: a shared one held by the queued work would keep alive_ from
    // expiring, and the test below would pass even after the coordinator's end. The work is moved
    // in because this function returns before it runs.
    services_.context.executor().post([this, alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
        if (!alive.expired()) work(*this);
    });
}

// Every callback is assigned, not added, so a second call replaces the first set and no key is
// handled twice.
void AppSwitchCoordinator::installHotkeyEngineCallbacks() {
    auto& engine = services_.hotkeyEngine;
    // Each lambda keeps its own copy of this weak pointer and tests it before using this. A new
    // callback needs the same test, because the engine can still hold it after the coordinator is
    // destroyed.
    const std::weak_ptr<int> alive = alive_;
    // A press and a hold's release are handled on a later turn, so the engine's own handling of
    // the key ends first; the other callbacks act at once.
    engine.onEvent = [this, alive](const ShortcutRegistrationOwner& owner) {
        // The spawned task is not kept or awaited, so the engine's callback returns without
        // learning how the switch ended.
        if (!alive.expired()) (void)spawn(services_.context, handleHotkeyEvent(owner));
    };
    // Start, hold and cancel call quick layout from inside the engine's callback, while the
    // release is posted. A hold's start has therefore been handled by the time its own release
    // runs.
    engine.onModifierOnlyHoldStartEvent = [this, alive](const ShortcutRegistrationOwner& owner) {
        if (!alive.expired()) services_.quickLayout.handleQuickLayoutHoldStart(owner);
    };
    engine.onModifierOnlyHoldEvent = [this, alive](const ShortcutRegistrationOwner& owner) {
        if (!alive.expired()) services_.quickLayout.handleQuickLayoutHold(owner);
    };
    engine.onModifierOnlyHoldReleaseEvent = [this, alive](const ShortcutRegistrationOwner& owner) {
        if (alive.expired()) return;
        // The owner is copied, since the engine's reference need not last beyond this callback.
        // The life test above covers only the posting; later tests again when the work runs, as
        // the coordinator can be destroyed in between.
        later([owner](AppSwitchCoordinator& self) { self.services_.quickLayout.handleQuickLayoutHoldRelease(owner); });
    };
    engine.onModifierOnlyHoldCancelEvent = [this, alive](const ShortcutRegistrationOwner& owner) {
        if (!alive.expired()) services_.quickLayout.handleQuickLayoutHoldCancel(owner);
    };
    engine.onQuickLayoutControl = [this, alive](const QuickLayoutControl& control) {
        if (!alive.expired()) services_.quickLayout.handleQuickLayoutControl(control);
    };
    // Layout creator keys arrive from the same engine but go to the workspaces service, not to
    // quick layout.
    engine.onLayoutCreatorControl = [this, alive](const LayoutCreatorControl& control) {
        if (!alive.expired()) services_.workspaces.handleLayoutCreatorControl(control);
    };
}

// Both callbacks act within the observer's own call, without posting, so observations reach the
// history in the order the observer reports them. They carry the same life test as the engine's
// callbacks.
void AppSwitchCoordinator::installWindowFocusObserverCallbacks() {
    auto& observer = services_.windowFocusObserver;
    const std::weak_ptr<int> alive = alive_;
    observer.onFocusChanged = [this, alive](const WindowFocusObservation& observation) {
        if (alive.expired()) return;
        // The history takes the observation itself and comes first; the workspaces service gets no
        // details, only the request to schedule a refresh.
        history_.recordFocusedWindowObservation(observation);
        services_.workspaces.scheduleLayoutCreatorFocusedPreviewRefresh();
    };
    // Only the process identifier is passed on, and only the history is told from here.
    observer.onApplicationTerminated = [this, alive](os::ProcessID processIdentifier) {
        if (!alive.expired()) history_.handleObservedAppTermination(processIdentifier);
    };
}

}  // namespace torvane
