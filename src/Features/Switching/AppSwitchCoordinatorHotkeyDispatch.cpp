// The hot-key dispatch: what a fired global shortcut starts, by its owner.

#include <algorithm>

#include "Features/Switching/AppSwitchCoordinator.hpp"
#include "Foundation/TaskWaiting.hpp"
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane {
namespace {

using Activity = AppSwitchCoordinatorActivity;
using OwnerKind = ShortcutRegistrationOwner::Kind;

template <class Record>
std::optional<Record> firstWithID(const std::vector<const Record*>& ordered, const Uuid& id) {
    const auto found = std::ranges::find_if(ordered, [&](const Record* record) { return record->id == id; });
    if (found == ordered.end()) return std::nullopt;
    return **found;
}

// A destination's outcome as the continuation reads a switch's: only a window showing the folder
// can carry a Quick Layout hold over.
AppSwitchResult continuationResult(const DestinationSwitchResult& result) {
    using Kind = DestinationSwitchResult::Kind;
    if (result.kind == Kind::focused && result.window) return AppSwitchResult::focused(*result.window);
    if (result.kind == Kind::focusFailed && result.window) return AppSwitchResult::focusFailed(*result.window);
    return AppSwitchResult::noSelectableWindows();
}

}  // namespace

Task<void> AppSwitchCoordinator::handleHotkeyEvent(ShortcutRegistrationOwner owner) {
    const std::weak_ptr<int> alive = alive_;
    if (owner.kind() != OwnerKind::shortcutGroup) shortcutGroups_.setPendingSelection(std::nullopt);
    // The hold travels through the engine's hold callbacks; a press of it here means nothing.
    if (owner.kind() == OwnerKind::quickLayoutHold) co_return;

    // The press begins its explicit focus as it arrives: an older press still waiting below then
    // sees it is no longer the newest and gives up, so presses never land out of order.
    beginExplicitFocus();
    const std::uint64_t sequence = explicitFocusSequence();
    const auto overtaken = [&] { return alive.expired() || explicitFocusSequence() != sequence; };
    // The new action must not race Quick Layout or workspace work that still moves windows.
    TaskHandle<void> placement = deferredOpening_.cancelQuickLayoutWindowPlacement();
    co_await waitUntilEnded(std::move(placement));
    if (overtaken()) co_return;
    co_await services_.workspaces.cancelPendingWorkspaceTasks();
    if (co_await isCancelled() || overtaken()) co_return;

    const auto focusesBefore = focus_.completedFocusCount();
    co_await dispatchHotkeyOwner(owner);
    if (alive.expired() || co_await isCancelled()) co_return;
    // Confirmed only while nothing newer than the press's own focus came since.
    const auto& shown = focus_.lastShownWindow();
    if (focus_.completedFocusCount() != focusesBefore && shown && explicitFocusSequence() == focus_.lastShownSequence()) {
        pressConfirmation_.confirm(*shown, registeredKeyCode(owner));
    }
}

std::optional<os::KeyCode> AppSwitchCoordinator::registeredKeyCode(const ShortcutRegistrationOwner& owner) const {
    for (const auto& registration : services_.hotkeyEngine.shortcuts().registrations()) {
        if (registration.action == owner) return static_cast<os::KeyCode>(registration.shortcut.keyBinding.keyCode);
    }
    return std::nullopt;
}

Task<void> AppSwitchCoordinator::dispatchHotkeyOwner(ShortcutRegistrationOwner owner) {
    auto& quickLayout = services_.quickLayout;
    const auto resetContinuation = [&](bool cancelsHold) {
        resetQuickLayoutContinuation(cancelsHold);
        recordShortcutUsed(owner);
    };
    switch (owner.kind()) {
        case OwnerKind::appBinding: {
            auto binding = firstWithID(inDisplayOrder(services_.settingsStore.settings().bindings), *owner.id());
            if (binding) co_await runAppBindingShortcut(std::move(*binding));
            co_return;
        }
        case OwnerKind::destinationBinding: {
            const auto& destinations = services_.settingsStore.settings().destinationBindings;
            const auto found = std::ranges::find_if(destinations, [&](const auto& d) { return d.id == *owner.id(); });
            if (found != destinations.end()) co_await runDestinationShortcut(*found);
            co_return;
        }
        case OwnerKind::shortcutGroup: {
            resetQuickLayoutContinuation(true);
            auto group = firstWithID(inDisplayOrder(services_.settingsStore.settings().shortcutGroups), *owner.id());
            if (!group) co_return;
            publishActivity(Activity::ShortcutGroupTriggered{group->id});
            recordShortcutUsed(owner);
            quickLayout.cancelQuickLayout(true, false);
            co_await shortcutGroups_.performShortcutGroup(std::move(*group));
            co_return;
        }
        case OwnerKind::temporaryShortcut: {
            const TransientAppShortcut* shortcut = temporaryShortcuts_.temporaryShortcutRegistry().shortcut(*owner.id());
            if (shortcut) co_await runTemporaryShortcut(*shortcut);
            co_return;
        }
        case OwnerKind::cycleAppWindows:
            resetContinuation(true);
            quickLayout.cancelQuickLayout(true, false);
            co_await switcher_.cycleFocusedAppWindows();
            co_return;
        case OwnerKind::cycleWorkspaceWindows:
            resetContinuation(true);
            quickLayout.cancelQuickLayout(true, false);
            (void)services_.workspaces.cycleWorkspaceWindows(std::nullopt, true);
            co_return;
        case OwnerKind::windowHistoryBack:
        case OwnerKind::windowHistoryForward:
            resetContinuation(true);
            quickLayout.cancelQuickLayout(true, false);
            history_.enqueueWindowHistoryNavigation(owner.kind() == OwnerKind::windowHistoryBack ? WindowHistoryDirection::back
                                                                                       : WindowHistoryDirection::forward);
            co_return;
        case OwnerKind::layoutCreator: {
            // Pressed during a Quick Layout hold it turns Quick Layout into the Layout Creator, so
            // the hold stays alive then.
            const auto visible = quickLayout.visibleLayoutPlacementMode();
            resetContinuation(visible != LayoutPlacementMode::quickLayout);
            if (visible == LayoutPlacementMode::layoutCreator) {
                services_.workspaces.hideWorkspace();
            } else if (visible == LayoutPlacementMode::quickLayout) {
                services_.workspaces.openLayoutCreatorFromQuickLayout();
            } else {
                services_.workspaces.openLayoutCreator();
            }
            co_return;
        }
        case OwnerKind::tidyUp:
            // Tidy Up closes Quick Layout itself, after its own placement work.
            resetContinuation(true);
            quickLayout.tidyUpFromShortcut();
            co_return;
        case OwnerKind::quickLayoutHold: co_return;
    }
}

Task<void> AppSwitchCoordinator::runAppBindingShortcut(AppBinding binding) {
    const std::weak_ptr<int> alive = alive_;
    publishActivity(Activity::AppShortcutTriggered{binding.id});
    recordShortcutUsed(ShortcutRegistrationOwner::appBinding(binding.id));
    services_.quickLayout.cancelQuickLayout(true, false);
    // The Layout Creator keeps its own focus; a hold cannot be carried over into it.
    std::optional<Uuid> session;
    if (services_.quickLayout.visibleLayoutPlacementMode() != LayoutPlacementMode::layoutCreator) {
        session = beginQuickLayoutContinuation();
    }

    auto outcome = Activity::AppShortcutOutcome::failed;
    // Named first: g++ 12 destroys a temporary built inside a `co_await` expression twice.
    AppSwitchRequest request{binding.app, binding.id, binding.minimizedWindowPolicy, AppSwitchSource::directBinding};
    const AppSwitchResult result = co_await switcher_.switchToApp(std::move(request));
    if (alive.expired()) co_return;
    if (session) continueQuickLayoutAfterSwitch(result, *session);
    switch (result.kind()) {
        case AppSwitchResult::Kind::focused: outcome = Activity::AppShortcutOutcome::succeeded; break;
        case AppSwitchResult::Kind::launched:
        case AppSwitchResult::Kind::activatedWithoutAccessibility:
        case AppSwitchResult::Kind::handledWindowlessApp: {
            // These switches end before the app is surely in front: it counts once it is seen there.
            const bool inFront = co_await waitForAppInFront(binding.app);
            if (alive.expired()) co_return;
            if (inFront) outcome = Activity::AppShortcutOutcome::succeeded;
            break;
        }
        case AppSwitchResult::Kind::focusFailed:
        case AppSwitchResult::Kind::cancelled:
        case AppSwitchResult::Kind::launchFailed:
        case AppSwitchResult::Kind::noSelectableWindows: break;
    }
    publishActivity(Activity::AppShortcutCompleted{binding.id, outcome});
}

Task<bool> AppSwitchCoordinator::waitForAppInFront(AppIdentity identity) {
    const std::weak_ptr<int> alive = alive_;
    if (co_await isCancelled()) co_return false;
    if (isAppInFront(identity)) co_return true;
    for (int check = 2; check <= appInFrontChecks; ++check) {
        if (co_await isCancelled()) co_return false;
        try {
            co_await sleepFor(appInFrontCheckInterval);
        } catch (const CancellationError&) {
            co_return false;
        }
        if (alive.expired()) co_return false;
        if (isAppInFront(identity)) co_return true;
    }
    co_return false;
}

bool AppSwitchCoordinator::isAppInFront(const AppIdentity& identity) {
    const auto& applications = services_.appProvider.applicationProvider();
    const auto active = applications.activeApplication();
    if (!active || !active->isActive) return false;
    if (identity.matches(active->identity())) return true;
    // An identity may name the app otherwise than by its own identifier (its program, say).
    const auto named = applications.runningApplicationMatching(identity);
    return named && named->processIdentifier == active->processIdentifier;
}

Task<void> AppSwitchCoordinator::runDestinationShortcut(DestinationBinding binding) {
    const std::weak_ptr<int> alive = alive_;
    recordShortcutUsed(ShortcutRegistrationOwner::destinationBinding(binding.id));
    services_.quickLayout.cancelQuickLayout(true, false);
    const Uuid session = beginQuickLayoutContinuation();
    DestinationSwitchResult result;
    {
        // The switching domain reads active while the folder is opened and its window looked for.
        DiagnosticStateScope diagnosticState(services_.diagnosticStateReporter, DiagnosticStateDomain::switching);
        result = co_await destinations_.switchToDestination(std::move(binding));
    }
    if (alive.expired()) co_return;
    continueQuickLayoutAfterSwitch(continuationResult(result), session);
}

Task<void> AppSwitchCoordinator::runTemporaryShortcut(TransientAppShortcut shortcut) {
    const std::weak_ptr<int> alive = alive_;
    recordShortcutUsed(ShortcutRegistrationOwner::temporaryShortcut(shortcut.id));
    services_.quickLayout.cancelQuickLayout(true, false);
    const Uuid session = beginQuickLayoutContinuation();
    const AppSwitchResult result = co_await temporaryShortcuts_.triggerTemporaryShortcut(std::move(shortcut));
    if (alive.expired()) co_return;
    continueQuickLayoutAfterSwitch(result, session);
}

void AppSwitchCoordinator::resetQuickLayoutContinuation(bool cancelsHold) {
    quickLayoutContinuation_.update([](QuickLayoutContinuationReducer<SelectedWindow>& continuation) {
        (void)continuation.cancelSession();
    });
    services_.quickLayout.resetQuickLayoutContinuation(cancelsHold);
}

void AppSwitchCoordinator::continueQuickLayoutAfterSwitch(const AppSwitchResult& result, Uuid sessionID) {
    bool ended = false;
    if (result.kind() != AppSwitchResult::Kind::focused) {
        quickLayoutContinuation_.update([&](QuickLayoutContinuationReducer<SelectedWindow>& continuation) {
            ended = continuation.cancelSession(sessionID);
        });
    }
    services_.quickLayout.continueQuickLayoutAfterSwitch(result, sessionID);
    // The switch focused nothing: the rest of its hold must not open Quick Layout for the window
    // that was in front before.
    if (ended) services_.quickLayout.resetQuickLayoutContinuation(true);
}

Uuid AppSwitchCoordinator::beginQuickLayoutContinuation() {
    Uuid id;
    quickLayoutContinuation_.update([&](QuickLayoutContinuationReducer<SelectedWindow>& continuation) {
        id = continuation.beginSession();
    });
    return id;
}

void AppSwitchCoordinator::recordShortcutUsed(const ShortcutRegistrationOwner& owner) {
    if (services_.telemetry) services_.telemetry(TelemetrySignal{"shortcut.used", {{"shortcut", owner.kindName()}}});
}

}  // namespace torvane
