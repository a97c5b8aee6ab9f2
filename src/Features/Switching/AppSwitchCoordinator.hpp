#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/CommandRoutingCoordinating.hpp"
#include "Features/Layout/FocusedWindowFlashPresenting.hpp"
#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/PointerDisplayWindowPolicy.hpp"
#include "Features/Layout/QuickLayoutContinuationReducer.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Switching/AppSwitchCoordinatorActivity.hpp"
#include "Features/Switching/AppSwitchRequest.hpp"
#include "Features/Switching/AppSwitchResult.hpp"
#include "Features/Switching/DeferredQuickLayoutOpening.hpp"
#include "Features/Switching/DirectWindowTargetResolution.hpp"
#include "Features/Switching/FocusedAppCycling.hpp"
#include "Features/Switching/ShortcutGroupResolver.hpp"
#include "Features/Switching/TemporaryShortcutRegistry.hpp"
#include "Features/Switching/TransientAppShortcut.hpp"
#include "Features/Switching/WindowFocusHistory.hpp"
#include "Features/Switching/WindowHistoryInteractionMonitor.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Subscription.hpp"
#include "Foundation/Task.hpp"
#include "OS/CurrentApplication.hpp"
#include "OS/EventMonitors.hpp"
#include "OS/FolderReferences.hpp"
#include "OS/Screens.hpp"
#include "OS/WindowServer.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/PrivateSpaceDiagnostics.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Accessibility/WindowFocusMode.hpp"
#include "Platform/Accessibility/WindowFocusObserver.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationOwner.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"
#include "Settings/AppShortcutGroup.hpp"
#include "Settings/SettingsStore.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane {

// How a window is brought to the front for one focus; its raw values are the texts of telemetry.
using WindowFocusActivationMode = WindowFocusMode;

// What the coordinator works with; everything must outlive it.
struct AppSwitchCoordinatorServices {
    SettingsStore& settingsStore;
    ApplicationProvider& appProvider;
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
};

// The switching hub: turns shortcut firings and commands into actions on apps and windows, and
// reports every outcome as a returned value, the one-line action summary, a transient notice where
// the user must see it, an activity of its feed and the telemetry signal "switching.result".
//
// Its operations are spread over files by concern: app switching and focused-app cycling, window
// selection, the pointer display policy and window focus.
//
// Main thread. Construction starts nothing. Asynchronous work holds the coordinator weakly (it
// checks after every suspension that the coordinator still exists) and gives up when a newer
// explicit focus raised `explicitFocusSequence` meanwhile; destroying the coordinator cancels the
// tasks it holds.
class AppSwitchCoordinator final : public CommandRoutingCoordinating {
public:
    // How long after a focus that needed a Space switch the switch is checked.
    static constexpr Duration crossSpaceFocusVerificationDelay = std::chrono::milliseconds(900);
    // The waits before each look for the window of a reopened app.
    static constexpr std::array<Duration, 4> reopenPollDelays{std::chrono::milliseconds(0), std::chrono::milliseconds(150),
                                                              std::chrono::milliseconds(250), std::chrono::milliseconds(400)};
    // Shown and written as the summary when a window's Space cannot be reached.
    static constexpr std::string_view unreachableSpaceMessage = "Couldn\u2019t switch to that Space. Visit it once, then try again.";

    explicit AppSwitchCoordinator(AppSwitchCoordinatorServices services);
    ~AppSwitchCoordinator() override;
    AppSwitchCoordinator(const AppSwitchCoordinator&) = delete;
    AppSwitchCoordinator& operator=(const AppSwitchCoordinator&) = delete;

    // --- Observable state (AppSwitchCoordinator.cpp). Storing an equal value notifies nobody. ---

    const ShortcutRegistrationOutcome& registrationOutcome() const { return registrationOutcome_.value(); }
    const std::string& lastActionSummary() const { return lastActionSummary_.value(); }
    const std::optional<AppSwitchCoordinatorActivity>& latestActivity() const { return latestActivity_.value(); }
    // The last sequence number given to an activity; 0 before the first.
    std::uint64_t activitySequence() const { return activitySequence_; }
    // Per app (`RunningAppSnapshot::id()`), its window ids in cycling order.
    const std::map<std::string, std::vector<Uuid>>& windowCycleOrderByAppID() const { return windowCycleOrderByAppID_.value(); }
    const PointerWindowCycleMemory& pointerWindowCycleMemoryByKey() const { return pointerWindowCycleMemoryByKey_.value(); }
    // Raised by every explicit focus; stale asynchronous work compares against it.
    std::uint64_t explicitFocusSequence() const { return explicitFocusSequence_.value(); }
    const std::optional<PendingShortcutGroupSelection>& pendingShortcutGroupSelection() const {
        return pendingShortcutGroupSelection_;
    }
    void setPendingShortcutGroupSelection(std::optional<PendingShortcutGroupSelection> selection) {
        pendingShortcutGroupSelection_ = std::move(selection);
    }
    // The check of the last focus that needed a Space switch; may hold a finished or cancelled task.
    const TaskHandle<void>& crossSpaceFocusVerificationTask() const { return crossSpaceFocusVerificationTask_; }
    // Pending workspace focus work; every explicit focus cancels and clears it.
    const TaskHandle<void>& workspaceFocusTask() const { return workspaceFocusTask_; }
    void setWorkspaceFocusTask(TaskHandle<void> task) { workspaceFocusTask_ = std::move(task); }

    void setRegistrationOutcome(ShortcutRegistrationOutcome outcome) { registrationOutcome_.set(std::move(outcome)); }
    void setLastActionSummary(std::string summary) { lastActionSummary_.set(std::move(summary)); }
    void setLatestActivity(std::optional<AppSwitchCoordinatorActivity> activity) { latestActivity_.set(std::move(activity)); }

    Subscription observeRegistrationOutcome(std::function<void(const ShortcutRegistrationOutcome&)> handler);
    Subscription observeLastActionSummary(std::function<void(const std::string&)> handler);
    Subscription observeLatestActivity(std::function<void(const std::optional<AppSwitchCoordinatorActivity>&)> handler);
    Subscription observeExplicitFocusSequence(std::function<void(const std::uint64_t&)> handler);

    ApplicationCatalog& applicationCatalog() { return applicationCatalog_; }

    // --- The activity feed (AppSwitchCoordinator.cpp) ---

    // Numbers the activity with the next sequence and makes it the latest.
    void publishActivity(AppSwitchCoordinatorActivity::Kind kind);

    // --- What the command router holds ---

    // The application catalog's running apps, as last refreshed.
    const std::vector<RunningAppSnapshot>& runningApps() const override { return applicationCatalog_.runningApps(); }
    // Reads the catalog's running apps again, then prunes the pointer-display memory.
    void refreshRunningApps() override {
        applicationCatalog_.refreshRunningApps();
        prunePointerWindowCycleMemory();
    }
    // Drops the pointer-display memory of apps that no longer run (AppSwitchCoordinatorPointerDisplay.cpp).
    void prunePointerWindowCycleMemory();

    // The commands of the command interface (AppSwitchCoordinatorCommandActions.cpp, and the files
    // of destinations and temporary shortcuts).
    Task<DestinationSwitchResult> switchToDestination(DestinationBinding binding) override;
    Task<DirectWindowCommandResult> performWindowPlacementCommand(DirectWindowCommand command,
                                                                  std::optional<AppSwitchRequest> request) override;
    Task<AppSwitchResult> performWindowCycleCommand(std::optional<AppSwitchRequest> request) override;
    WorkspaceCycleResult performWorkspaceCommand(std::optional<AppSwitchRequest> request) override;
    Task<WorkspaceShowResult> performWorkspaceShowCommand(std::optional<AppSwitchRequest> request,
                                                          std::optional<Uuid> workspaceID) override;
    WorkspaceListResult performWorkspaceListCommand() override { return services_.workspaces.listWorkspaces(); }
    Task<WindowHistoryNavigationResult> handleWindowHistoryCommand(WindowHistoryDirection direction) override;
    TemporaryShortcutAssignmentResult performShortcutCommand(std::uint32_t keyCode, std::string keyName, bool windowTarget,
                                                             std::optional<AppSwitchRequest> request) override;

    // What the hot-key dispatch starts for a group press, a temporary shortcut and a step through
    // the window history (the files of groups, temporary shortcuts and the history).
    Task<void> performShortcutGroup(AppShortcutGroup group);
    Task<AppSwitchResult> triggerTemporaryShortcut(TransientAppShortcut shortcut);
    void enqueueWindowHistoryNavigation(WindowHistoryDirection direction);
    // Clears every piece of transient switching and layout state (before a profile change).
    void resetTransientState();

    // --- Window focus history (AppSwitchCoordinatorWindowHistory.cpp) ---

    const WindowFocusHistory& windowFocusHistory() const { return windowFocusHistory_.value(); }
    Subscription observeWindowFocusHistory(std::function<void(const WindowFocusHistory&)> handler);
    // Shortcut-driven steps waiting for the drain task, oldest first.
    const std::deque<WindowHistoryDirection>& windowHistoryNavigationQueue() const { return windowHistoryNavigationQueue_; }
    // The task draining the queue; empty while none runs.
    const TaskHandle<void>& windowHistoryNavigationTask() const { return windowHistoryNavigationTask_; }
    WindowHistoryInteractionMonitor& windowHistoryInteractionMonitor() { return windowHistoryInteractionMonitor_; }
    // The focus observer's report: records the app's focused window in the history.
    void recordFocusedWindowObservation(const WindowFocusObservation& observation);
    // Watches for work in the window a step reached, while there is a visit to commit.
    void startWindowHistoryInteractionMonitoring(const WindowFingerprint& fingerprint);
    // The monitor's callback; true ends the watch.
    bool commitWindowHistoryVisitAfterInteraction(const WindowFingerprint& fingerprint);
    // The focus observer saw the app quit: its entries leave the history.
    void handleObservedAppTermination(os::ProcessID processIdentifier);
    // What stopping the coordinator does to the history: the drain task is cancelled, the queue
    // emptied and the interaction monitor stopped.
    void stopWindowHistoryNavigation();

    // --- Layout switches and transient reset (AppSwitchCoordinatorLayoutSwitches.cpp) ---

    void setLayoutEnabled(bool isEnabled);
    void setLayoutCreatorEnabled(bool isEnabled);
    void updateLayoutCreatorFocusBehavior(LayoutCreatorFocusBehavior behavior);
    void setUsesVimNavigationKeys(bool usesVimNavigationKeys);
    // Drops every workspace and the maximize/restore records anchored in one.
    void removeAllWorkspaces();

    // --- Command actions (AppSwitchCoordinatorCommandActions.cpp) ---

    // The app a command acts on (refreshing the running apps first): the request's, else the app in
    // front unless it is this program, else the app of the history's current entry.
    std::optional<RunningAppSnapshot> commandTargetApplication(const std::optional<AppSwitchRequest>& request);
    // While the welcome's window practice shows, the program in front is a target too: the user
    // practises Quick Layout on the settings window itself.
    void setTargetsOwnFrontWindow(bool targetsOwnFrontWindow) { targetsOwnFrontWindow_ = targetsOwnFrontWindow; }
    bool targetsOwnFrontWindow() const { return targetsOwnFrontWindow_; }
    // The window a command acts on: the app's focused candidate, else the one window selection picks.
    DirectWindowTargetResolution resolveDirectWindowTarget(const std::optional<AppSwitchRequest>& request);
    // Judges a placement from the activity feed and the window's frame before and now.
    DirectWindowCommandResult directWindowCommandOutcome(const SelectedWindow& target, std::optional<Rect> frameBefore,
                                                         std::uint64_t activitySequence);

    // --- Shortcut registration (AppSwitchCoordinatorRegistration.cpp) ---

    // Throws every registration away and registers every shortcut of the settings and every
    // temporary shortcut again, sets up the modifier-only shortcut and the overlay control keys,
    // and publishes the shortcuts the system refused as `registrationOutcome`.
    void registerHotkeys();
    void registerModifierOnlyShortcuts();
    // Hand the current overlay control configuration to the engine; Quick Layout and the Layout
    // Creator call them whenever the visible overlay changes.
    void syncQuickLayoutControlHotkeys();
    void syncLayoutCreatorControlHotkeys();
    bool isShortcutLayerAvailable(HyperShortcutLayer layer) const;
    // The groups with an eligible key, in display order.
    std::vector<AppShortcutGroup> registrableShortcutGroups() const;
    LayoutPlacementActionKey layoutPlacementActionKey() const;

    // --- Temporary shortcuts (AppSwitchCoordinatorTemporaryShortcuts.cpp) ---

    const TemporaryShortcutRegistry& temporaryShortcutRegistry() const { return temporaryShortcutRegistry_.value(); }
    Subscription observeTemporaryShortcutRegistry(std::function<void(const TemporaryShortcutRegistry&)> handler);
    TemporaryShortcutAssignmentResult saveTemporaryShortcut(std::uint32_t keyCode, std::string keyName,
                                                            const RunningAppSnapshot& app, TransientShortcutTarget target);
    // The Quick Layout control that gives its target window (or app) the pressed key.
    void assignTemporaryShortcutFromQuickLayout(std::uint32_t keyCode, std::string keyName);
    // The keys the visible Quick Layout offers for its target; empty otherwise.
    std::vector<KeyBinding> quickLayoutTemporaryShortcutKeys();
    bool canAddTemporaryShortcut(const SelectedWindow& window);
    Task<AppSwitchResult> focusPinnedWindow(TransientAppShortcut shortcut);
    // The shortcuts of a process that ended; true when any went.
    bool removeTemporaryShortcuts(os::ProcessID processIdentifier);
    // True when there were any.
    bool clearTemporaryShortcuts();
    void removeTemporaryShortcut(Uuid id, std::optional<std::string> message);
    bool isTemporaryShortcutKeyAvailable(std::uint32_t keyCode, std::optional<Uuid> excluding);
    std::vector<KeyBinding> availableTemporaryShortcutKeys(const RunningAppSnapshot& app,
                                                           const std::optional<SelectedWindow>& window);
    // The owner of the Quick Layout target window, unless it is this program.
    std::optional<RunningAppSnapshot> quickLayoutTemporaryShortcutApp();
    bool isOwnProcess(os::ProcessID processIdentifier) const;

    // --- Shortcut groups (AppSwitchCoordinatorShortcutGroups.cpp) ---

    void handleShortcutGroupAlreadyFocused(const AppIdentity& member);

    // --- Finder destinations (AppSwitchCoordinatorDestinations.cpp) ---

    // The identity that opens destinations when the regression harness names none: the desktop's
    // file manager, when it names one.
    std::optional<AppIdentity> finderApplicationIdentity() const;
    // The waits before each look for the window of a newly opened folder.
    static constexpr std::array<Duration, 3> finderWindowWaitDelays{
        std::chrono::milliseconds(150), std::chrono::milliseconds(250), std::chrono::milliseconds(400)};
    std::optional<DestinationSwitchResult> focusExistingFinderWindow(const FileURL& folder, const RunningAppSnapshot& app);
    // None when no window showed the folder in time, or the wait was cancelled or superseded.
    Task<std::optional<DestinationSwitchResult>> focusOpenedFinderWindow(FileURL folder, AppIdentity opener,
                                                                         std::uint64_t sequence);
    DestinationSwitchResult reportDestinationUnavailable(const DestinationBinding& binding);
    std::vector<WindowSnapshot> matchingFinderWindows(const FileURL& folder, const std::vector<WindowSnapshot>& windows) const;
    static std::optional<WindowSnapshot> pickFinderWindow(const std::vector<WindowSnapshot>& matching);

    // --- App switching (AppSwitchCoordinatorAppSwitching.cpp) ---

    // Launches the app when it does not run (after the shortcut's modifiers are released), else
    // activates it and focuses one of its windows. Every source goes through here.
    Task<AppSwitchResult> switchToApp(AppSwitchRequest request) override;
    // The switch of a running app, without the diagnostic state and the explicit focus that
    // `switchToApp` takes around it.
    Task<AppSwitchResult> switchToRunningApp(RunningAppSnapshot app, AppSwitchRequest request);
    // The windows the switch may focus, in the window provider's order, read at most twice (the
    // shown Space first for an app in the background) inside one batch of Space-cache writes.
    std::vector<WindowSnapshot> candidateWindows(const RunningAppSnapshot& app, MinimizedWindowPolicy policy,
                                                 FocusedAppCycling cycling);
    AppSwitchResult handleAlreadyFocusedWindow(const WindowSnapshot& window, const RunningAppSnapshot& app,
                                               AppSwitchSource source);
    // Reopens a running app without windows and focuses the window it shows, or activates it:
    // `handledWindowlessApp`, `focusFailed` when the window it shows refuses the focus, or
    // `cancelled` when a newer switch or focus overtook it (then nothing of it lands).
    Task<AppSwitchResult> handleWindowlessApp(RunningAppSnapshot app, AppSwitchRequest request);
    // The first window of the app after a reopen, looked for after each of the poll delays; none
    // when none appears, or the wait was cancelled or superseded (`sequence` changed).
    Task<std::optional<WindowSnapshot>> waitForReopenedWindow(RunningAppSnapshot app, std::uint64_t sequence);

    // --- Focused-app window cycling (AppSwitchCoordinatorAppSwitching.cpp) ---

    // Moves the focus to the next window of the app in front.
    Task<void> cycleFocusedAppWindows();

    // --- Window selection (AppSwitchCoordinatorWindowSelection.cpp) ---

    // Exactly one window of `windows` (never empty) to focus; may be one whose handle is gone.
    WindowSnapshot selectTargetWindow(const RunningAppSnapshot& app, const std::vector<WindowSnapshot>& windows,
                                      FocusedAppCycling cycling);
    // The windows in the app's remembered cycling order, which it then remembers.
    std::vector<WindowSnapshot> orderedCycleWindows(const RunningAppSnapshot& app, const std::vector<WindowSnapshot>& windows);
    WindowSnapshot lastFocusedWindow(const RunningAppSnapshot& app, const std::vector<WindowSnapshot>& candidates);
    std::optional<WindowSnapshot> currentSpaceWindow(const std::vector<WindowSnapshot>& candidates);
    std::optional<WindowSnapshot> firstReachableWindow(const RunningAppSnapshot& app,
                                                       const std::vector<WindowSnapshot>& candidates, std::string_view reason);
    void logDirectShortcutSelection(const RunningAppSnapshot& app, const std::vector<WindowSnapshot>& candidates,
                                    const WindowSnapshot& target, std::string_view reason);
    void logSingleWindowSelection(const RunningAppSnapshot& app, const WindowSnapshot& window);
    // With the setting on, a window on another display than the pointer's is centred on the
    // pointer's display (kept inside its visible frame, in whole points).
    SelectedWindow moveReopenedWindowToPointerDisplay(SelectedWindow selected);

    // --- The pointer display policy (AppSwitchCoordinatorPointerDisplay.cpp) ---

    std::optional<PointerDisplayContext> pointerDisplayContext();
    std::optional<os::Screen> screenContaining(Point location);
    // For an app in front that follows the pointer: its windows in cycling order and the position of
    // its focused window there.
    FocusedAppPointerContextResult focusedAppPointerContext(const RunningAppSnapshot& app,
                                                            const std::vector<WindowSnapshot>& windows,
                                                            std::size_t focusedPosition);

    // --- Window focus (AppSwitchCoordinatorWindowFocus.cpp) ---

    // True when the window provider reports the window focused.
    bool focusWindow(const WindowSnapshot& window, const RunningAppSnapshot& app);
    void beginExplicitFocus();
    void completeWindowFocus(const SelectedWindow& selected, bool flashWanted);
    void reportWindowFocusFailure(const SelectedWindow& selected, WindowFocusActivationMode mode);
    // The focus mode the settings ask for, and a focus through the window provider in that mode.
    WindowFocusActivationMode windowFocusActivationMode() const;
    bool focusThroughProvider(const WindowSnapshot& window, const RunningAppSnapshot& app, WindowFocusActivationMode mode);
    std::optional<RunningAppSnapshot> activeApplication() {
        return services_.appProvider.applicationProvider().activeApplication();
    }
    void startCrossSpaceFocusVerification(const WindowSnapshot& window);
    // Whether the window lives only on Spaces other than the one its display shows.
    bool needsCrossSpaceVerification(const WindowSnapshot& window);
    // The notice and summary saying a window's Space could not be reached.
    void reportUnreachableSpace();

    // --- Hot-key dispatch (AppSwitchCoordinatorHotkeyDispatch.cpp) ---

    // After a switch that did not focus a window, how often the binding's app is looked for in
    // front (the first look at once) and the wait before each later look.
    static constexpr int appInFrontChecks = 26;
    static constexpr Duration appInFrontCheckInterval = std::chrono::milliseconds(200);

    // The one entry for a global shortcut that fired. Stops Quick Layout and workspace work that
    // still runs and waits for it to end, begins an explicit focus, then starts what the owner
    // stands for. Nothing is thrown; outcomes reach the user through summaries, notices and the
    // activity feed. Each firing runs in a task of its own, so a newer one may overtake it.
    Task<void> handleHotkeyEvent(ShortcutRegistrationOwner owner);
    // Cancels the Quick Layout placement task (dropping a deferred opening with it) and returns
    // it, so that the caller can wait for it to end.
    TaskHandle<void> cancelQuickLayoutWindowPlacement();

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

    // --- Deferred Quick Layout opening (AppSwitchCoordinatorDeferredQuickLayout.cpp) ---

    // Quick Layout was asked to open while it held a placement task, which it has just cancelled:
    // it opens once that task has ended, with what the user did meanwhile.
    void beginDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool revealsImmediately,
                                         TaskHandle<void> cancelledTask);
    // Another open request: true when an opening was pending and took it.
    bool requestDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool reveal);
    // Run by the scheduled placement task `placementID` for the opening `id`.
    void runDeferredQuickLayoutOpening(Uuid id, Uuid placementID);
    // A control key, the hold's confirmation and its release: each true when an opening was
    // pending and took it (the caller then does nothing further).
    bool queueDeferredQuickLayoutControl(QuickLayoutControl control);
    bool revealDeferredQuickLayoutOpeningImmediately();
    bool releaseDeferredQuickLayoutOpening();
    // The opening that waits; none once its placement task is no longer Quick Layout's current one.
    std::optional<DeferredQuickLayoutOpening> deferredQuickLayoutOpening();

    // --- Lifecycle (AppSwitchCoordinatorLifecycle.cpp) ---

    // Refreshes the running apps, installs the workspace observers (each once, however often it
    // is called), runs the registration pass, hands the hot-key engine and the focus observer the
    // coordinator's callbacks (replacing earlier ones) and starts the focus observer.
    void start();
    // Stops the work in flight it knows of, the window history's navigation and monitor and the
    // focus observer, and removes the workspace observers. The engine's and the focus observer's
    // callbacks stay: the composition root stops those services itself.
    void stop();
    // Rescans the installed apps when a rescan is due, or always with `force` (replacing one
    // under way).
    void refreshInstalledApplications(bool force);
    // Whether the Space change, termination and activation observers are installed.
    bool hasWorkspaceObservers() const { return activeSpaceObserver_.has_value(); }
    void handleActiveSpaceChange();
    void handleApplicationActivation(os::ProcessID processIdentifier);
    void handleApplicationTermination(os::ProcessID processIdentifier);

private:
    // --- Shortcut registration (AppSwitchCoordinatorRegistration.cpp) ---
    bool isEligible(std::uint32_t keyCode, HyperShortcutLayer layer, bool checksLayer) const;
    void recordDestinationResult(std::string_view result);
    const RunningAppSnapshot* runningAppMatching(const AppIdentity& identity) const;
    // The summary of a focus that failed, unless the focus itself reported an unreachable Space.
    void reportFocusFailure(std::uint64_t unreachableSpaceReportsBefore, std::string_view name);
    // --- Lifecycle (AppSwitchCoordinatorLifecycle.cpp) ---
    // Each installs its workspace observer unless it is there already.
    void observeActiveSpaceChanges();
    void observeApplicationTerminations();
    void observeApplicationActivations();
    // Hands the process of each notification that names an app to `handle` on a later turn.
    Subscription observeApplications(os::WorkspaceNotificationName name, void (AppSwitchCoordinator::*handle)(os::ProcessID));
    void installHotkeyEngineCallbacks();
    void installWindowFocusObserverCallbacks();
    // Runs `work` with the coordinator on a later turn of the main thread, unless it is gone by then.
    void later(std::function<void(AppSwitchCoordinator&)> work);

    // --- Hot-key dispatch (AppSwitchCoordinatorHotkeyDispatch.cpp) ---
    Task<void> runAppBindingShortcut(AppBinding binding);
    Task<void> runDestinationShortcut(DestinationBinding binding);
    Task<void> runTemporaryShortcut(TransientAppShortcut shortcut);
    // Whether the app comes to the front within the checks.
    Task<bool> waitForAppInFront(AppIdentity identity);
    bool isAppInFront(const AppIdentity& identity);
    // Starts a continuation session, replacing any, and returns its id.
    Uuid beginQuickLayoutContinuation();
    void recordShortcutUsed(const ShortcutRegistrationOwner& owner);

    // --- Deferred Quick Layout opening (AppSwitchCoordinatorDeferredQuickLayout.cpp) ---
    // Carries out what the reducer decided; returns whether a pending opening took the event.
    bool carryOut(DeferredQuickLayoutEffects effects, TaskHandle<void> cancelledTask = {});
    // Forgets an opening whose task something else cancelled or replaced: it can never run.
    void dropStaleDeferredQuickLayoutOpening();

    // The candidates in order, resolved one by one; the first that resolves is returned (logged with
    // `reason`, or its "-skipped-missing-ax-handle" form when earlier ones failed). None resolves:
    // the unreachable-Space report and a "-no-safe-target" line naming the first candidate.
    std::optional<WindowSnapshot> firstResolvable(const RunningAppSnapshot& app, const std::vector<WindowSnapshot>& candidates,
                                                  const std::vector<WindowSnapshot>& loggedCandidates, std::string_view reason);
    std::optional<WindowSnapshot> resolve(const WindowSnapshot& candidate, const RunningAppSnapshot& app);
    // The current Space of the screen under the frame, else the system's active Space.
    std::optional<os::SpaceID> activeSpaceForFrame(const std::optional<Rect>& frame);
    std::optional<Rect> frameForFlash(const SelectedWindow& selected);
    const AppSettings& settings() const { return services_.settingsStore.settings(); }
    void recordSwitchingResult(std::string_view result);
    // The notice and summary of a window history message.
    void reportWindowHistoryMessage(const std::string& message);
    // Leaves a placement command's Quick Layout closed.
    void closeCommandQuickLayout();
    // Whether a display shows one of the window's Spaces (or they are unknown).
    bool isOnAShownSpace(const WindowSnapshot& window);
    // The windows of the app (minimized ones included), inside one batch of Space-cache writes.
    std::vector<WindowSnapshot> windowsOf(const RunningAppSnapshot& app, bool includeOtherSpaces);

    AppSwitchCoordinatorServices services_;
    ApplicationCatalog applicationCatalog_;

    Observable<ShortcutRegistrationOutcome> registrationOutcome_;
    Observable<std::string> lastActionSummary_;
    Observable<std::optional<AppSwitchCoordinatorActivity>> latestActivity_;
    std::uint64_t activitySequence_ = 0;
    Observable<std::map<std::string, std::vector<Uuid>>> windowCycleOrderByAppID_;
    std::optional<PendingShortcutGroupSelection> pendingShortcutGroupSelection_;
    bool targetsOwnFrontWindow_ = false;
    Observable<PointerWindowCycleMemory> pointerWindowCycleMemoryByKey_;
    TaskHandle<void> crossSpaceFocusVerificationTask_;
    TaskHandle<void> workspaceFocusTask_;
    Observable<std::uint64_t> explicitFocusSequence_{0};
    Observable<WindowFocusHistory> windowFocusHistory_;
    std::deque<WindowHistoryDirection> windowHistoryNavigationQueue_;
    TaskHandle<void> windowHistoryNavigationTask_;
    WindowHistoryInteractionMonitor windowHistoryInteractionMonitor_;
    // How many unreachable-Space reports were made: a failed focus keeps the report's summary when
    // one came during its own switch.
    std::uint64_t unreachableSpaceReports_ = 0;
    // --- Temporary shortcuts ---
    Observable<TemporaryShortcutRegistry> temporaryShortcutRegistry_;
    // --- Lifecycle: the workspace observers, present between start and stop ---
    std::optional<Subscription> activeSpaceObserver_;
    std::optional<Subscription> appTerminationObserver_;
    std::optional<Subscription> appActivationObserver_;
    // --- Hot-key dispatch and deferred opening ---
    Observable<QuickLayoutContinuationReducer<SelectedWindow>> quickLayoutContinuation_;
    DeferredQuickLayoutOpeningReducer deferredQuickLayoutOpening_;
    // The placement task the pending opening was scheduled as.
    std::optional<Uuid> deferredQuickLayoutOpeningPlacementID_;
    // Tasks hold the coordinator only through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
