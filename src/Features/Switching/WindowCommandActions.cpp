// The window actions of the command interface: resolve the app and window a command acts on, then
// drive the placement through Quick Layout with its overlay hidden (so commands and the Hyper hold
// share one placement path), cycle an app's or a workspace's windows, and judge what happened.

#include "Features/Switching/WindowCommandActions.hpp"

#include <variant>

#include "Features/Switching/AppBindingMatching.hpp"
#include "Foundation/TaskWaiting.hpp"

namespace torvane {
namespace {

// A frame within this many points of another counts as the same frame.
constexpr double unchangedFrameTolerance = 12.0;

bool identityNamesApp(const AppIdentity& identity, const RunningAppSnapshot& app) {
    if (identity.bundleURL) return app.bundleURL && app.bundleURL->standardized() == identity.bundleURL->standardized();
    if (identity.bundleIdentifier) return app.bundleIdentifier == identity.bundleIdentifier;
    return !app.bundleIdentifier && app.localizedName == identity.fallbackName;
}

}  // namespace

std::optional<RunningAppSnapshot> WindowCommandActions::commandTargetApplication(
    const std::optional<AppSwitchRequest>& request) {
    services_.refreshRunningApps();
    const auto& apps = services_.catalog.runningApps();
    if (request) {
        for (const auto& app : apps) {
            if (identityNamesApp(request->identity, app)) return app;
        }
        return std::nullopt;
    }
    const os::ProcessID own = services_.currentApplication.processIdentifier();
    for (const auto& app : apps) {
        if (app.isActive && (app.processIdentifier != own || targetsOwnFrontWindow_)) return app;
    }
    // This program is in front (a script run from its own window, say): the window the user was
    // last at is the one the history's cursor names.
    const auto* entry = services_.history.windowFocusHistory().entryAtCursor();
    if (!entry) return std::nullopt;
    for (const auto& app : apps) {
        if (app.processIdentifier == entry->fingerprint.ownerPID && app.processIdentifier != own &&
            app.bundleIdentifier == entry->fingerprint.bundleIdentifier) {
            return app;
        }
    }
    return std::nullopt;
}

DirectWindowTargetResolution WindowCommandActions::resolveDirectWindowTarget(const std::optional<AppSwitchRequest>& request) {
    using Kind = DirectWindowTargetResolution::Kind;
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        return DirectWindowTargetResolution::failure(Kind::missingAccessibility);
    }
    const auto app = commandTargetApplication(request);
    if (!app) return DirectWindowTargetResolution::failure(Kind::appNotRunning);
    const MinimizedWindowPolicy policy =
        request ? request->minimizedWindowPolicy
                : appSwitchRequest(app->identity(), settings().bindings, AppSwitchSource::directBinding).minimizedWindowPolicy;
    const auto candidates = services_.switcher.candidateWindows(*app, policy, FocusedAppCycling::never);
    if (candidates.empty()) return DirectWindowTargetResolution::failure(Kind::noWindow);
    for (const auto& window : candidates) {
        if (window.isFocused) return DirectWindowTargetResolution::found(SelectedWindow{window, *app});
    }
    return DirectWindowTargetResolution::found(
        SelectedWindow{services_.selection.selectTargetWindow(*app, candidates, FocusedAppCycling::never), *app});
}

Task<DirectWindowCommandResult> WindowCommandActions::performWindowPlacementCommand(DirectWindowCommand command,
                                                                                    std::optional<AppSwitchRequest> request) {
    using Result = DirectWindowCommandResult;
    const std::weak_ptr<int> alive = alive_;
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        co_return Result::accessibilityRequired;
    }
    QuickLayoutCoordinating& quickLayout = services_.quickLayout;
    // A workspace edit owns the overlay; a command must not take it away.
    if (quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::layoutCreator) co_return Result::busy;
    const auto resolution = resolveDirectWindowTarget(request);
    switch (resolution.kind) {
        case DirectWindowTargetResolution::Kind::missingAccessibility: co_return Result::accessibilityRequired;
        case DirectWindowTargetResolution::Kind::appNotRunning: co_return Result::appNotRunning;
        case DirectWindowTargetResolution::Kind::noWindow: co_return Result::windowNotFound;
        case DirectWindowTargetResolution::Kind::target: break;
    }
    const SelectedWindow target = *resolution.window;

    if (auto running = services_.deferredOpening.cancelQuickLayoutWindowPlacement()) {
        co_await waitUntilEnded(std::move(running));
        if (alive.expired()) co_return Result::failed;
    }
    if (quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::quickLayout) quickLayout.cancelQuickLayout(false, false);
    quickLayout.openQuickLayout(target, false);
    auto model = quickLayout.quickLayoutPlacement();
    if (!model) co_return Result::failed;

    std::optional<Rect> frameBefore = services_.windowProvider.currentFrame(target.window);
    if (!frameBefore) frameBefore = target.window.bounds;
    const std::uint64_t sequence = services_.feed.activitySequence();
    // Whether Quick Layout is still this command's after waiting for `placing`: no newer placement
    // work holds its task slot, and it is either open on this command's window or closed by the
    // placement this command started (which ends the session), that placement having run to its
    // end. A newer command, a key press or a Hyper hold that took Quick Layout over meanwhile
    // cancelled or replaced that work or opened it on another window; what is left of this
    // command must then not land on whatever window Quick Layout serves now.
    const auto ownsQuickLayout = [&](const std::optional<Uuid>& placementID, const TaskHandle<void>& placing) {
        if (alive.expired() || placing.isCancelled()) return false;
        const auto current = quickLayout.quickLayoutWindowPlacementID();
        if (current && current != placementID) return false;
        const auto mode = quickLayout.visibleLayoutPlacementMode();
        if (!mode) return true;
        if (mode != LayoutPlacementMode::quickLayout) return false;
        const auto& placement = quickLayout.quickLayoutPlacement();
        return placement && placement->target && placement->target->window.id == target.window.id;
    };

    // Stores a maximize or restore preview as input arrived and applies it.
    const auto applyPreview = [&quickLayout](LayoutPlacementCreator& placement) {
        if (placement.presentationPhase == LayoutPlacementPresentationPhase::hiddenAwaitingInput) {
            placement.presentationPhase = LayoutPlacementPresentationPhase::hiddenWithInput;
        }
        quickLayout.updateQuickLayoutPlacement(placement);
        if (const auto visible = quickLayout.visibleLayoutPlacement()) quickLayout.applyQuickLayoutPlacement(*visible);
    };

    try {
        switch (command.kind) {
            case DirectWindowCommand::Kind::resize:
                for (int step = 0; step < command.steps; ++step) {
                    quickLayout.adjustQuickLayoutSize(command.adjustment);
                    // Each step is applied at once; the next one starts from where it left the window.
                    if (auto placing = quickLayout.quickLayoutWindowPlacementTask()) {
                        const auto placementID = quickLayout.quickLayoutWindowPlacementID();
                        co_await waitUntilEnded(placing);
                        if (!ownsQuickLayout(placementID, placing)) co_return Result::failed;
                    }
                }
                break;
            case DirectWindowCommand::Kind::place:
                for (const auto& step : command.placementSteps) {
                    switch (step.kind) {
                        case DirectWindowPlacementStep::Kind::move:
                            quickLayout.moveQuickLayoutSelection(step.direction, LayoutPlacementMoveMode::moving);
                            break;
                        case DirectWindowPlacementStep::Kind::combine:
                            quickLayout.moveQuickLayoutSelection(step.direction, LayoutPlacementMoveMode::combining);
                            break;
                        case DirectWindowPlacementStep::Kind::adjust:
                            quickLayout.adjustQuickLayoutSize(step.adjustment);
                            break;
                    }
                }
                if (const auto visible = quickLayout.visibleLayoutPlacement()) quickLayout.applyQuickLayoutPlacement(*visible);
                break;
            case DirectWindowCommand::Kind::maximize: {
                model->previewMode = LayoutPlacementPreviewMode::maximize;
                const auto maximized = model->previewFrame();
                if (frameBefore && maximized && frameBefore->isApproximatelyEqual(*maximized, unchangedFrameTolerance)) {
                    closeCommandQuickLayout();
                    co_return Result::unchanged;
                }
                applyPreview(*model);
                break;
            }
            case DirectWindowCommand::Kind::restore:
                if (!model->maximizeRestoreFrame) {
                    closeCommandQuickLayout();
                    co_return Result::restoreUnavailable;
                }
                model->previewMode = LayoutPlacementPreviewMode::restorePreviousSize;
                applyPreview(*model);
                break;
            case DirectWindowCommand::Kind::center:
                quickLayout.centerQuickLayoutWindow();
                break;
        }
        if (auto placing = quickLayout.quickLayoutWindowPlacementTask()) {
            const auto placementID = quickLayout.quickLayoutWindowPlacementID();
            co_await waitUntilEnded(placing);
            if (!ownsQuickLayout(placementID, placing)) co_return Result::failed;
        }
    } catch (const CancellationError&) {
        // A cancelled command still leaves Quick Layout closed.
        if (!alive.expired()) closeCommandQuickLayout();
        throw;
    }
    const Result result = directWindowCommandOutcome(target, frameBefore, sequence);
    closeCommandQuickLayout();
    co_return result;
}

void WindowCommandActions::closeCommandQuickLayout() {
    if (services_.quickLayout.visibleLayoutPlacementMode() != LayoutPlacementMode::quickLayout) return;
    services_.quickLayout.clearVisibleLayoutPlacement();
    services_.layoutPlacementPresenter.hide(LayoutPlacementOverlayDismissal::immediate);
}

DirectWindowCommandResult WindowCommandActions::directWindowCommandOutcome(const SelectedWindow& target,
                                                                           std::optional<Rect> frameBefore,
                                                                           std::uint64_t sequence) {
    const auto& latest = services_.feed.latestActivity();
    const bool somethingHappened = latest && latest->sequence > sequence;
    // Quick Layout was cancelled under the command: whatever moved, the command did not complete.
    // Said apart when the desktop refused to place the window, which no retry changes.
    if (const auto* cancelled = somethingHappened ? std::get_if<AppSwitchCoordinatorActivity::QuickLayoutCancelled>(&latest->kind)
                                                  : nullptr) {
        return cancelled->windowNotPlaced ? DirectWindowCommandResult::notPlaced : DirectWindowCommandResult::failed;
    }
    const auto frameNow = services_.windowProvider.currentFrame(target.window);
    if (frameBefore && frameNow) {
        // A window that refuses the new size has still been placed: it is as asked, not a failure.
        return frameBefore->isApproximatelyEqual(*frameNow, unchangedFrameTolerance) ? DirectWindowCommandResult::unchanged
                                                                                       : DirectWindowCommandResult::applied;
    }
    return somethingHappened ? DirectWindowCommandResult::applied : DirectWindowCommandResult::failed;
}

Task<AppSwitchResult> WindowCommandActions::performWindowCycleCommand(std::optional<AppSwitchRequest> request) {
    auto app = commandTargetApplication(request);
    if (!app) co_return AppSwitchResult::noSelectableWindows();
    AppSwitchRequest switchRequest =
        request ? AppSwitchRequest{request->identity, request->bindingID, request->minimizedWindowPolicy,
                                   AppSwitchSource::cycleFocusedApp}
                : appSwitchRequest(app->identity(), settings().bindings, AppSwitchSource::cycleFocusedApp);
    co_return co_await services_.switcher.switchToRunningApp(std::move(*app), std::move(switchRequest));
}

WorkspaceCycleResult WindowCommandActions::performWorkspaceCommand(std::optional<AppSwitchRequest> request) {
    const auto resolution = resolveDirectWindowTarget(request);
    if (request) {
        switch (resolution.kind) {
            case DirectWindowTargetResolution::Kind::missingAccessibility: return WorkspaceCycleResult::accessibilityRequired;
            case DirectWindowTargetResolution::Kind::appNotRunning:
            case DirectWindowTargetResolution::Kind::noWindow: return WorkspaceCycleResult::noWindows;
            case DirectWindowTargetResolution::Kind::target: break;
        }
    }
    // Only a command without an app falls back to the workspace of the current display and Space.
    return services_.workspaces.cycleWorkspaceWindows(resolution.window, !request.has_value());
}

Task<WorkspaceShowResult> WindowCommandActions::performWorkspaceShowCommand(std::optional<AppSwitchRequest> request,
                                                                             std::optional<Uuid> workspaceID) {
    std::optional<SelectedWindow> window;
    if (!workspaceID) {
        const auto resolution = resolveDirectWindowTarget(request);
        if (request) {
            switch (resolution.kind) {
                case DirectWindowTargetResolution::Kind::missingAccessibility:
                    co_return WorkspaceShowResult::accessibilityRequired;
                case DirectWindowTargetResolution::Kind::appNotRunning:
                case DirectWindowTargetResolution::Kind::noWindow: co_return WorkspaceShowResult::noWindows;
                case DirectWindowTargetResolution::Kind::target: break;
            }
        }
        window = resolution.window;
    }
    // As with cycling, only a command that names neither an app nor a workspace falls back to the
    // workspace of the current display and Space.
    co_return co_await services_.workspaces.showWorkspaceForCommand(std::move(window), !request && !workspaceID,
                                                                    workspaceID);
}

TemporaryShortcutAssignmentResult WindowCommandActions::performShortcutCommand(std::uint32_t keyCode, std::string keyName,
                                                                               bool windowTarget,
                                                                               std::optional<AppSwitchRequest> request) {
    using Result = TemporaryShortcutAssignmentResult;
    if (windowTarget) {
        if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
            return Result::accessibilityRequired;
        }
        const auto resolution = resolveDirectWindowTarget(request);
        switch (resolution.kind) {
            case DirectWindowTargetResolution::Kind::missingAccessibility: return Result::accessibilityRequired;
            case DirectWindowTargetResolution::Kind::appNotRunning: return Result::appNotRunning;
            case DirectWindowTargetResolution::Kind::noWindow: return Result::windowNotFound;
            case DirectWindowTargetResolution::Kind::target: break;
        }
        const SelectedWindow& target = *resolution.window;
        return services_.temporaryShortcuts.saveTemporaryShortcut(keyCode, std::move(keyName), target.owner,
                                     TransientShortcutTarget::window(windowFingerprint(target)));
    }
    const auto app = commandTargetApplication(request);
    if (!app) return Result::appNotRunning;
    return services_.temporaryShortcuts.saveTemporaryShortcut(keyCode, std::move(keyName), *app, TransientShortcutTarget::app());
}

}  // namespace torvane
