#pragma once

// The switching hub and its flows.
//
// - Entry: `handleHotkeyEvent` is the one entry for a fired shortcut. It begins an explicit focus
//   as the press arrives, cancels Quick Layout's placement task and the pending workspace work
//   through their interfaces and waits for both, then dispatches by owner; a press that a newer one
//   overtook meanwhile (`explicitFocusSequence` moved on) ends there, so presses never land out of
//   order. Switches are `Task`s that check after every suspension that the coordinator still exists
//   and no newer explicit focus came; an overtaken switch ends `cancelled` and leaves nothing behind
//   (no summary, notice or telemetry; an app it launched or reopened stays behind).
// - Lifecycle: `start` refreshes the running apps, observes Space changes, activations and
//   terminations (each handled on a later turn), runs the registration pass and installs the
//   hot-key engine's and focus observer's callbacks, which hold the coordinator by its weak token.
// - Registration is one pass (`registerHotkeys`): unregister everything, then register the
//   settings' and the temporary shortcuts in a fixed order, skipping ineligible ones silently and
//   publishing only the system's refusals as `registrationOutcome`. A settings change runs no pass by
//   itself: whoever changes what shortcuts depend on asks for one, once.
// - Window history: the focus history (`WindowFocusHistory`) is fed by the focus observer (this
//   program's own windows left out); history steps run one at a time, and a
//   `WindowHistoryInteractionMonitor` commits a navigated visit on the first work in that window.
// - Quick Layout, workspaces and panels are reached only through interfaces in `Features/Layout`
//   (`QuickLayoutCoordinating`, `WorkspaceCoordinating`, `LayoutPlacementPanelPresenting`,
//   `FocusedWindowFlashPresenting`) and `TransientNoticePresenting`. The coordinator keeps the Quick
//   Layout continuation (an app, destination or temporary shortcut pressed during a hold) and the
//   deferred Quick Layout opening (`DeferredQuickLayoutOpeningReducer`), whose effects Quick Layout
//   carries out; an opening whose placement task is no longer current is dropped. The window
//   commands of the command interface drive Quick Layout with its overlay hidden and judge the
//   outcome from the window's frame; after every wait they check that Quick Layout is still theirs.
// - The decisions are pure and table-tested: `FocusedAppCycling`, `filterCandidateWindows`,
//   `bindingMatching`, `orderedCycleWindows`, `TemporaryShortcutRegistry`,
//   `decideShortcutGroupPress`, `resolveShortcutGroupAction`, `judgeWindowHistoryInteraction`, and in
//   `Features/Layout` `PointerDisplayWindowPolicy` and `frameCarriedToDisplay`.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/CommandRoutingCoordinating.hpp"
#include "Features/Layout/FocusedWindowFlashPresenting.hpp"
#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/QuickLayoutContinuationReducer.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Switching/AppSwitchActivityFeed.hpp"
#include "Features/Switching/AppSwitchCoordinatorActivity.hpp"
#include "Features/Switching/AppSwitchRequest.hpp"
#include "Features/Switching/AppSwitchResult.hpp"
#include "Features/Switching/AppSwitcher.hpp"
#include "Features/Switching/DeferredQuickLayoutOpener.hpp"
#include "Features/Switching/DestinationSwitching.hpp"
#include "Features/Switching/ExplicitFocusSequence.hpp"
#include "Features/Switching/LayoutSwitches.hpp"
#include "Features/Switching/PressFocusConfirmation.hpp"
#include "Features/Switching/ShortcutGroupSwitching.hpp"
#include "Features/Switching/ShortcutRegistration.hpp"
#include "Features/Switching/SwitchWindowFocus.hpp"
#include "Features/Switching/SwitchWindowSelection.hpp"
#include "Features/Switching/SwitchingWorkspaceEvents.hpp"
#include "Features/Switching/TemporaryShortcuts.hpp"
#include "Features/Switching/TransientAppShortcut.hpp"
#include "Features/Switching/WindowCommandActions.hpp"
#include "Features/Switching/WindowHistoryNavigation.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Subscription.hpp"
#include "Foundation/Task.hpp"
#include "OS/CurrentApplication.hpp"
#include "OS/EventMonitors.hpp"
#include "OS/FolderReferences.hpp"
#include "OS/KeyEvents.hpp"
#include "OS/Screens.hpp"
#include "OS/WindowServer.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/PrivateSpaceDiagnostics.hpp"
#include "Platform/Accessibility/WindowFocusObserver.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationOwner.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"
#include "Settings/AppShortcutGroup.hpp"
#include "Settings/SettingsStore.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane {

// What the coordinator works with; everything must outlive it.
struct AppSwitchCoordinatorServices {
    SettingsStore& settingsStore;
    ApplicationProvider& appProvider;
    // The running and installed apps: the program's one catalog, which the views read too, so a
    // refresh here is what every reader sees.
    ApplicationCatalog& applicationCatalog;
    AccessibilityPermissionClient& permissionClient;
    AccessibilityWindowProvider& windowProvider;
    // The Space questions: the active Space, a display's current Space, the Spaces of a window.
    PrivateSpaceDiagnostics& spaceDiagnostics;
    // The screens and the pointer.
    os::Screens& screens;
    WindowFocusObserver& windowFocusObserver;
    LayoutPlacementPanelPresenting& layoutPlacementPresenter;
    FocusedWindowFlashPresenting& focusedWindowFlashPresenter;
    TransientNoticePresenting& transientNoticePresenter;
    GlobalHotkeyEngine& hotkeyEngine;
    QuickLayoutCoordinating& quickLayout;
    WorkspaceCoordinating& workspaces;
    DiagnosticStateReporter& diagnosticStateReporter;
    // Where its tasks run and sleep; the clock's wall time dates the installed-app refreshes.
    TaskContext context;
    Logger switchingLog;
    Logger spaceDiagnosticsLog;
    TelemetrySignalSink telemetry;
    // What the window history's interaction monitor watches input and finds windows through.
    os::EventMonitorService& eventMonitors;
    os::WindowServer& windowServer;
    // The program itself: a command without an app never acts on it.
    os::CurrentApplication& currentApplication;
    // --- Shortcut registration, Finder destinations and temporary shortcuts ---
    // The "Hotkeys" category: refused shortcuts.
    Logger hotkeysLog;
    // Finds a destination's folder again after it moved, and tells folders from files.
    const os::FolderReferences& folderReferences;
    // A preview process registers no shortcut.
    bool isRunningForPreviews = false;
    // --- Lifecycle: the workspace notifications of Space changes, activations and terminations ---
    os::Workspace& workspace;
    // Whether a press's key is still down (its focus is confirmed once it is let go).
    os::KeyEventService& keyEvents;
};

// The collaborators the coordinator is made of, each one flow with only the state and services it
// needs. Tests and the adapters of Quick Layout and workspaces reach a flow's own operations here.
struct AppSwitchCoordinatorCollaborators {
    SwitchWindowFocus& focus;
    SwitchWindowSelection& selection;
    AppSwitcher& switcher;
    ShortcutGroupSwitching& shortcutGroups;
    DestinationSwitching& destinations;
    TemporaryShortcuts& temporaryShortcuts;
    ShortcutRegistration& registration;
    DeferredQuickLayoutOpener& deferredOpening;
    WindowHistoryNavigation& history;
    WindowCommandActions& commands;
    LayoutSwitches& layoutSwitches;
    SwitchingWorkspaceEvents& workspaceEvents;
};

// The switching hub: turns shortcut firings and commands into actions on apps and windows, and
// reports every outcome as a returned value, the one-line action summary, a transient notice where
// the user must see it, an activity of its feed and the telemetry signal "switching.result".
//
// It is the one object other subsystems call; the flows are collaborators of their own (see
// `AppSwitchCoordinatorCollaborators`): window focus (`SwitchWindowFocus`), window selection and
// the pointer display (`SwitchWindowSelection`), app switching and focused-app cycling
// (`AppSwitcher`), shortcut groups, Finder destinations, temporary shortcuts, shortcut
// registration, the deferred Quick Layout opening, the window history, the command actions, the
// layout switches and the workspace notifications. The coordinator keeps what joins them: the
// hot-key dispatch with its Quick Layout continuation, the newest-press rule
// (`ExplicitFocusSequence`), the activity it publishes (`AppSwitchActivityFeed`), the running-app
// refresh, and start and stop.
//
// Main thread. Construction starts nothing. Asynchronous work holds its object weakly (it checks
// after every suspension that the object still exists) and gives up when a newer explicit focus
// raised `explicitFocusSequence` meanwhile; destroying the coordinator cancels the tasks its
// collaborators hold.
class AppSwitchCoordinator final : public CommandRoutingCoordinating {
public:
    static constexpr Duration crossSpaceFocusVerificationDelay = SwitchWindowFocus::crossSpaceFocusVerificationDelay;
    static constexpr auto reopenPollDelays = AppSwitcher::reopenPollDelays;
    static constexpr std::string_view unreachableSpaceMessage = SwitchWindowFocus::unreachableSpaceMessage;
    static constexpr auto finderWindowWaitDelays = DestinationSwitching::finderWindowWaitDelays;
    // After a switch that did not focus a window, how often the binding's app is looked for in
    // front (the first look at once) and the wait before each later look.
    static constexpr int appInFrontChecks = 26;
    static constexpr Duration appInFrontCheckInterval = std::chrono::milliseconds(200);

    explicit AppSwitchCoordinator(AppSwitchCoordinatorServices services);
    ~AppSwitchCoordinator() override;
    AppSwitchCoordinator(const AppSwitchCoordinator&) = delete;
    AppSwitchCoordinator& operator=(const AppSwitchCoordinator&) = delete;

    // The flows, for the adapters of Quick Layout and workspaces and for tests of one flow.
    const AppSwitchCoordinatorCollaborators& collaborators() const { return collaborators_; }

    // --- The activity it publishes ---

    const std::string& lastActionSummary() const { return feed_.lastActionSummary(); }
    void setLastActionSummary(std::string summary) { feed_.setLastActionSummary(std::move(summary)); }
    Subscription observeLastActionSummary(std::function<void(const std::string&)> handler) {
        return feed_.observeLastActionSummary(std::move(handler));
    }
    const std::optional<AppSwitchCoordinatorActivity>& latestActivity() const { return feed_.latestActivity(); }
    Subscription observeLatestActivity(std::function<void(const std::optional<AppSwitchCoordinatorActivity>&)> handler) {
        return feed_.observeLatestActivity(std::move(handler));
    }
    // Numbers the activity with the next sequence and makes it the latest.
    void publishActivity(AppSwitchCoordinatorActivity::Kind kind) { feed_.publishActivity(std::move(kind)); }
    // The last sequence number given to an activity; 0 before the first.
    std::uint64_t activitySequence() const { return feed_.activitySequence(); }

    // --- The newest-press rule ---

    // Raised by every explicit focus; stale asynchronous work compares against it.
    std::uint64_t explicitFocusSequence() const { return explicitFocus_.value(); }
    void beginExplicitFocus() { explicitFocus_.begin(); }
    Subscription observeExplicitFocusSequence(std::function<void(const std::uint64_t&)> handler) {
        return explicitFocus_.observe(std::move(handler));
    }
    // Pending workspace focus work; every explicit focus cancels and clears it.
    const TaskHandle<void>& workspaceFocusTask() const { return explicitFocus_.workspaceFocusTask(); }
    void setWorkspaceFocusTask(TaskHandle<void> task) { explicitFocus_.setWorkspaceFocusTask(std::move(task)); }

    // --- What the command router holds ---

    // The application catalog's running apps, as last refreshed.
    const std::vector<RunningAppSnapshot>& runningApps() const override { return applicationCatalog_.runningApps(); }
    // Reads the catalog's running apps again, then prunes the pointer-display memory.
    void refreshRunningApps() override {
        applicationCatalog_.refreshRunningApps();
        selection_.prunePointerWindowCycleMemory();
    }
    Task<AppSwitchResult> switchToApp(AppSwitchRequest request) override { return switcher_.switchToApp(std::move(request)); }
    Task<DestinationSwitchResult> switchToDestination(DestinationBinding binding) override {
        return destinations_.switchToDestination(std::move(binding));
    }
    Task<DirectWindowCommandResult> performWindowPlacementCommand(DirectWindowCommand command,
                                                                  std::optional<AppSwitchRequest> request) override {
        return commands_.performWindowPlacementCommand(std::move(command), std::move(request));
    }
    Task<AppSwitchResult> performWindowCycleCommand(std::optional<AppSwitchRequest> request) override {
        return commands_.performWindowCycleCommand(std::move(request));
    }
    WorkspaceCycleResult performWorkspaceCommand(std::optional<AppSwitchRequest> request) override {
        return commands_.performWorkspaceCommand(std::move(request));
    }
    Task<WorkspaceShowResult> performWorkspaceShowCommand(std::optional<AppSwitchRequest> request,
                                                          std::optional<Uuid> workspaceID) override {
        return commands_.performWorkspaceShowCommand(std::move(request), workspaceID);
    }
    WorkspaceListResult performWorkspaceListCommand() override { return services_.workspaces.listWorkspaces(); }
    Task<WindowHistoryNavigationResult> handleWindowHistoryCommand(WindowHistoryDirection direction) override {
        return history_.handleWindowHistoryCommand(direction);
    }
    TemporaryShortcutAssignmentResult performShortcutCommand(std::uint32_t keyCode, std::string keyName, bool windowTarget,
                                                             std::optional<AppSwitchRequest> request) override {
        return commands_.performShortcutCommand(keyCode, std::move(keyName), windowTarget, std::move(request));
    }

    // --- What the settings, the profiles and the welcome call ---

    ApplicationCatalog& applicationCatalog() { return applicationCatalog_; }
    // Rescans the installed apps when a rescan is due, or always with `force` (replacing one
    // under way).
    void refreshInstalledApplications(bool force) { applicationCatalog_.refreshInstalledApplications(force); }
    const ShortcutRegistrationOutcome& registrationOutcome() const { return registration_.registrationOutcome(); }
    Subscription observeRegistrationOutcome(std::function<void(const ShortcutRegistrationOutcome&)> handler) {
        return registration_.observeRegistrationOutcome(std::move(handler));
    }
    void registerHotkeys() { registration_.registerHotkeys(); }
    void registerModifierOnlyShortcuts() { registration_.registerModifierOnlyShortcuts(); }
    LayoutPlacementActionKey layoutPlacementActionKey() const { return registration_.layoutPlacementActionKey(); }
    const std::optional<PendingShortcutGroupSelection>& pendingShortcutGroupSelection() const {
        return shortcutGroups_.pendingSelection();
    }
    void setPendingShortcutGroupSelection(std::optional<PendingShortcutGroupSelection> selection) {
        shortcutGroups_.setPendingSelection(std::move(selection));
    }
    // True when there were any.
    bool clearTemporaryShortcuts() { return temporaryShortcuts_.clearTemporaryShortcuts(); }
    void setTargetsOwnFrontWindow(bool targetsOwnFrontWindow) { commands_.setTargetsOwnFrontWindow(targetsOwnFrontWindow); }
    void setLayoutEnabled(bool isEnabled) { layoutSwitches_.setLayoutEnabled(isEnabled); }
    void setLayoutCreatorEnabled(bool isEnabled) { layoutSwitches_.setLayoutCreatorEnabled(isEnabled); }
    void updateLayoutCreatorFocusBehavior(LayoutCreatorFocusBehavior behavior) {
        layoutSwitches_.updateLayoutCreatorFocusBehavior(behavior);
    }
    void setUsesVimNavigationKeys(bool usesVimNavigationKeys) {
        layoutSwitches_.setUsesVimNavigationKeys(usesVimNavigationKeys);
    }
    // Clears every piece of transient switching and layout state (before a profile change).
    void resetTransientState() { layoutSwitches_.resetTransientState(); }

    // --- Lifecycle (AppSwitchCoordinator.cpp) ---

    // Refreshes the running apps, installs the workspace observers (each once, however often it
    // is called), runs the registration pass, hands the hot-key engine and the focus observer the
    // coordinator's callbacks (replacing earlier ones) and starts the focus observer.
    void start();
    // Stops the work in flight it knows of, the window history's navigation and monitor and the
    // focus observer, and removes the workspace observers. The engine's and the focus observer's
    // callbacks stay: the composition root stops those services itself.
    void stop();

    // --- Hot-key dispatch (AppSwitchCoordinatorHotkeyDispatch.cpp) ---

    // The one entry for a global shortcut that fired. Stops Quick Layout and workspace work that
    // still runs and waits for it to end, begins an explicit focus, then starts what the owner
    // stands for. Nothing is thrown; outcomes reach the user through summaries, notices and the
    // activity feed. Each firing runs in a task of its own, so a newer one may overtake it. A
    // window the press focused is confirmed once the press is over (`PressFocusConfirmation`).
    Task<void> handleHotkeyEvent(ShortcutRegistrationOwner owner);
    // The confirmation of the last press's focus.
    const TaskHandle<void>& pressFocusConfirmationTask() const { return pressConfirmation_.task(); }
    // End the coordinator's continuation session (any, or the switch's own unless it focused a
    // window) and hand the rest to Quick Layout: the engine's hold, the focused window's effect.
    void resetQuickLayoutContinuation(bool cancelsHold);
    void continueQuickLayoutAfterSwitch(const AppSwitchResult& result, Uuid sessionID);
    // Carries a Quick Layout hold across the switch an app, destination or temporary shortcut
    // starts; each such press begins a new session.
    const QuickLayoutContinuationReducer<SelectedWindow>& quickLayoutContinuation() const {
        return quickLayoutContinuation_.value();
    }
    void setQuickLayoutContinuation(QuickLayoutContinuationReducer<SelectedWindow> continuation) {
        quickLayoutContinuation_.set(std::move(continuation));
    }

private:
    // --- Hot-key dispatch (AppSwitchCoordinatorHotkeyDispatch.cpp) ---
    // What the owner stands for, once the press is the newest and nothing else moves windows.
    Task<void> dispatchHotkeyOwner(ShortcutRegistrationOwner owner);
    // The key of the owner's registered shortcut, when it has one.
    std::optional<os::KeyCode> registeredKeyCode(const ShortcutRegistrationOwner& owner) const;
    Task<void> runAppBindingShortcut(AppBinding binding);
    Task<void> runDestinationShortcut(DestinationBinding binding);
    Task<void> runTemporaryShortcut(TransientAppShortcut shortcut);
    // Whether the app comes to the front within the checks.
    Task<bool> waitForAppInFront(AppIdentity identity);
    bool isAppInFront(const AppIdentity& identity);
    // Starts a continuation session, replacing any, and returns its id.
    Uuid beginQuickLayoutContinuation();
    void recordShortcutUsed(const ShortcutRegistrationOwner& owner);

    // --- Lifecycle (AppSwitchCoordinator.cpp) ---
    void installHotkeyEngineCallbacks();
    void installWindowFocusObserverCallbacks();
    // Runs `work` with the coordinator on a later turn of the main thread, unless it is gone by then.
    void later(std::function<void(AppSwitchCoordinator&)> work);

    AppSwitchCoordinatorServices services_;
    ApplicationCatalog& applicationCatalog_;
    // Declared before the flows that write to them, so that they outlive every flow.
    AppSwitchActivityFeed feed_;
    ExplicitFocusSequence explicitFocus_;
    // The flows, each after those it calls.
    SwitchWindowFocus focus_;
    SwitchWindowSelection selection_;
    AppSwitcher switcher_;
    ShortcutGroupSwitching shortcutGroups_;
    DestinationSwitching destinations_;
    TemporaryShortcuts temporaryShortcuts_;
    ShortcutRegistration registration_;
    DeferredQuickLayoutOpener deferredOpening_;
    WindowHistoryNavigation history_;
    WindowCommandActions commands_;
    LayoutSwitches layoutSwitches_;
    SwitchingWorkspaceEvents workspaceEvents_;
    PressFocusConfirmation pressConfirmation_;
    AppSwitchCoordinatorCollaborators collaborators_;
    Observable<QuickLayoutContinuationReducer<SelectedWindow>> quickLayoutContinuation_;
    // Tasks hold the coordinator only through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
