// The hold's reports, the routing of control keys by state, the visible session and the ways a
// session ends without being applied.

#include "Features/Layout/QuickLayoutCoordinator.hpp"

#include "Foundation/Localization.hpp"
#include "Settings/Telemetry/TelemetryScreen.hpp"

namespace torvane {
namespace {

using Activity = AppSwitchCoordinatorActivity;
using ControlKind = QuickLayoutControl::Kind;
using Phase = LayoutPlacementPresentationPhase;
using Preview = LayoutPlacementPreviewMode;

// The four hold handlers test this before anything else, so a report from any other shortcut owner
// changes no state here.
bool isQuickLayoutHold(const ShortcutRegistrationOwner& owner) {
    return owner.kind() == ShortcutRegistrationOwner::Kind::quickLayoutHold;
}

// Notices go against this when neither an overlay nor a screen says where.
constexpr Rect fallbackNoticeFrame(0, 0, 1200, 800);

}  // namespace

// Switching and the workspaces are attached later, so the helpers get lambdas that look them up at
// call time instead of a pointer that would still be null. `switching_` is null-checked
// throughout, but `workspaces()` dereferences its pointer, so the workspaces must be attached
// before a session is opened or cleared. Members initialize in declaration order: `reports_` and
// `placer_` have to stay declared ahead of `outcome_`, and `slot_` ahead of `resizer_`, because
// the later ones are built from them.
QuickLayoutCoordinator::QuickLayoutCoordinator(QuickLayoutCoordinatorServices services)
    : services_(std::move(services)),
      maximizeRestoreStore_(services_.maximizeRestoreStore),
      reports_([this] { return switching_; }, services_.telemetry),
      tidyUp_(QuickLayoutTidyUpServices{
          .settings = [this]() -> const AppSettings& { return settings(); },
          .permissionClient = services_.permissionClient,
          .windowProvider = services_.windowProvider,
          .screens = services_.screens,
          .layoutEngine = services_.layoutEngine,
          .placementCoordinator = services_.placementCoordinator,
          .panel = services_.panel,
          .maximizeRestoreStore = services_.maximizeRestoreStore,
          .runningApps = [this] { return switching_ ? switching_->refreshRunningApps() : std::vector<RunningAppSnapshot>{}; },
          .workspaces = [this]() -> WorkspaceCoordinating& { return workspaces(); },
          .setSummary = [this](std::string summary) { reports_.setSummary(std::move(summary)); },
          .telemetry = services_.telemetry,
          .accessibilityLog = services_.accessibilityLog,
      }),
      placer_(QuickLayoutWindowPlacerServices{
          .windowProvider = services_.windowProvider,
          .placementCoordinator = services_.placementCoordinator,
          .frameAnimator = services_.frameAnimator,
          .memberTransaction = services_.memberTransaction,
          .maximizeRestoreStore = services_.maximizeRestoreStore,
          .workspaces = [this]() -> WorkspaceCoordinating& { return workspaces(); },
      }),
      outcome_(QuickLayoutPlacementOutcomeServices{
          .reports = reports_,
          .panel = services_.panel,
          .windowProvider = services_.windowProvider,
          .placer = placer_,
          .workspaces = [this]() -> WorkspaceCoordinating& { return workspaces(); },
          .switching = [this] { return switching_; },
          .clearVisiblePlacement = [this] { clearVisibleLayoutPlacement(); },
      }),
      slot_(services_.context,
            [this](Uuid id) {
                // A task that was replaced can still finish late. If task A ends after B took the
                // slot, A's id is no longer current and B's entry must stay untouched.
                if (!slot_.isCurrent(id)) return;
                // The resizer hears of the end while the slot still holds this id; clearing comes
                // last.
                resizer_.slotFinished(id);
                slot_.clear();
            }),
      resizer_(QuickLayoutWorkspaceResizerServices{
          .slot = slot_,
          .reports = reports_,
          .panel = services_.panel,
          .workspaces = [this]() -> WorkspaceCoordinating& { return workspaces(); },
          .animationDuration = [this] {
              // An empty duration means no animation. Both the decision and the length are read at
              // each call, so a changed setting counts from the next resize.
              return animatesPlacement() ? std::optional(settings().quickLayoutAnimationDuration) : std::nullopt;
          },
          .clearVisiblePlacement = [this] { clearVisibleLayoutPlacement(); },
          .reveal = [this] { revealQuickLayout(); },
          .reportUnchanged = [this](const SelectedWindow& target, bool keepsSession, std::string summary,
                                    std::string result) {
              outcome_.reportUnchanged(target, keepsSession, std::move(summary), std::move(result));
          },
          .focusAfterPlacement = [this](const SelectedWindow& target) { outcome_.focusAfterPlacement(target); },
          .switchingLog = services_.switchingLog,
      }) {}

// The task is finished here in the body, while every member still exists. Left to member
// destruction, `resizer_` would go before `slot_`, and the slot's finish callback uses `resizer_`.
QuickLayoutCoordinator::~QuickLayoutCoordinator() {
    alive_.reset();
    slot_.cancelAndFinish();
    endQuickLayoutDiagnosticState();
}

// --- Small reporting helpers ---

void QuickLayoutCoordinator::publishQuickLayoutActivity() {
    // Depends on `visibleMode_`, so callers publish before `clearVisibleLayoutPlacement()` resets
    // it; the other way round nothing would be reported. A visible Layout Creator reports nothing.
    if (visibleMode_ == LayoutPlacementMode::quickLayout) reports_.publish(Activity::QuickLayoutCancelled{});
}

// Drops what a hold kept across an app switch. The reducer is handled by value throughout: copy
// it, advance the copy, store it back. Without the final store the change would be lost.
void QuickLayoutCoordinator::endContinuationSession() {
    if (!switching_ || !switching_->quickLayoutContinuation().session()) return;
    auto continuation = switching_->quickLayoutContinuation();
    (void)continuation.cancelSession();
    switching_->setQuickLayoutContinuation(std::move(continuation));
}

void QuickLayoutCoordinator::cancelEngineHold() { services_.hotkeyEngine.cancelModifierOnlyHold(); }

void QuickLayoutCoordinator::syncControlHotkeys() {
    if (switching_) switching_->syncQuickLayoutControlHotkeys();
}

void QuickLayoutCoordinator::storeAndShow(LayoutPlacementCreator placement) {
    // Taken before the placement is moved away in the next step.
    const auto state = placement.overlayState();
    updateQuickLayoutPlacement(std::move(placement));
    services_.panel.update(state);
}

// --- The visible session ---

std::optional<LayoutPlacementCreator> QuickLayoutCoordinator::visibleLayoutPlacement() const {
    // Returns a copy, so a caller can go on using the placement after the session has been
    // cleared.
    if (visibleMode_ == LayoutPlacementMode::quickLayout) return placement_;
    if (visibleMode_ == LayoutPlacementMode::layoutCreator) return workspaces().layoutCreatorSession();
    return std::nullopt;
}

// The placement's own mode decides where it is stored, not the mode shown so far, so this also
// switches between Quick Layout and the Layout Creator.
void QuickLayoutCoordinator::updateQuickLayoutPlacement(LayoutPlacementCreator placement) {
    // The control keys depend on the overlay shown and on whether it is revealed; a changed
    // selection or preview leaves them as they are.
    const auto previousMode = visibleMode_;
    // With nothing visible this reads `placement_`, whatever it holds; the result does not matter
    // then, because the mode comparison below already differs.
    const auto& previous = visibleMode_ == LayoutPlacementMode::layoutCreator ? workspaces().layoutCreatorSession() : placement_;
    // Copied out now, since the session `previous` refers to may be the one overwritten below.
    const auto previousPhase = previous ? std::optional(previous->presentationPhase) : std::nullopt;
    // Opening a closed board or going from `hiddenAwaitingInput` to `visible` gives true; an arrow
    // that only moves the selection on a visible board gives false.
    const bool keysChange = previousMode != placement.mode || previousPhase != placement.presentationPhase;
    if (placement.mode == LayoutPlacementMode::layoutCreator) {
        // The diagnostic session covers Quick Layout only. `placement_` is not reset on this path,
        // so a value in it does not prove that Quick Layout is open; `isQuickLayoutOpen()` checks
        // the mode too.
        endQuickLayoutDiagnosticState();
        workspaces().setLayoutCreatorSession(std::move(placement));
        visibleMode_ = LayoutPlacementMode::layoutCreator;
    } else {
        // Begun by the first update and kept by later ones, so one opening has one diagnostic
        // session however often its placement changes.
        if (!diagnosticSession_) diagnosticSession_ = services_.diagnosticStateReporter.begin(DiagnosticStateDomain::quickLayout);
        placement_ = std::move(placement);
        visibleMode_ = LayoutPlacementMode::quickLayout;
    }
    // Runs after the new mode and session are stored, so a sync that asks for them gets the new
    // state.
    if (keysChange) syncControlHotkeys();
}

// Forgets the session but does not hide the overlay; callers that want it gone also call
// `panel.hide`. The mode is reset after the two checks that need it. With nothing visible it still
// syncs the keys and is otherwise harmless to repeat.
void QuickLayoutCoordinator::clearVisibleLayoutPlacement() {
    if (visibleMode_ == LayoutPlacementMode::layoutCreator) workspaces().setLayoutCreatorSession(std::nullopt);
    if (visibleMode_ == LayoutPlacementMode::quickLayout) placement_.reset();
    visibleMode_.reset();
    syncControlHotkeys();
    endQuickLayoutDiagnosticState();
}

// Does nothing without a running session, so the destructor and the clearing paths can call it in
// any order without ending one twice.
void QuickLayoutCoordinator::endQuickLayoutDiagnosticState() {
    if (!diagnosticSession_) return;
    services_.diagnosticStateReporter.end(*diagnosticSession_);
    diagnosticSession_.reset();
}

// Tries the visible session, then a Layout Creator session that is stored but not shown, then the
// default screen, then the fixed frame. Call it before clearing the session, or the notice may
// land on another display.
Rect QuickLayoutCoordinator::noticeReferenceFrame() {
    auto model = visibleLayoutPlacement();
    if (!model) model = workspaces().layoutCreatorSession();
    if (model) return model->context.availableFrame();
    if (const auto main = services_.layoutEngine.defaultScreen()) return main->visibleFrame;
    return fallbackNoticeFrame;
}

// --- The hold ---

void QuickLayoutCoordinator::handleQuickLayoutHoldStart(const ShortcutRegistrationOwner& owner) {
    if (!isQuickLayoutHold(owner)) return;
    // A continuation left from an earlier hold must not hand its target or control to this one.
    endContinuationSession();
    reports_.publish(Activity::QuickLayoutHoldStarted{});
    reports_.record("shortcut.used", {{"shortcut", TelemetryValue(std::string("quickLayoutHold"))}});
}

void QuickLayoutCoordinator::handleQuickLayoutHold(const ShortcutRegistrationOwner& owner) {
    if (!isQuickLayoutHold(owner) || visibleMode_ == LayoutPlacementMode::layoutCreator || !switching_) return;
    // An opening that switching has deferred comes first: once it is revealed there is nothing
    // left to open here.
    if (switching_->revealDeferredQuickLayoutOpeningImmediately()) return;
    if (switching_->quickLayoutContinuation().session()) {
        auto continuation = switching_->quickLayoutContinuation();
        const auto effect = continuation.revealDeadlineReached();
        switching_->setQuickLayoutContinuation(std::move(continuation));
        // Without an effect nothing opens yet. The stored session remembers that the deadline
        // passed, and `continueQuickLayoutAfterSwitch` can still produce the effect when the
        // switch names its window.
        if (effect) performContinuationEffect(*effect);
        return;
    }
    if (resizer_.isRunning()) {
        // The running resize reveals Quick Layout when it is done.
        resizer_.setRevealsAfterCompletion(true);
        return;
    }
    if (!visibleMode_) {
        requestQuickLayoutOpening(std::nullopt, true);
    } else if (visibleMode_ == LayoutPlacementMode::quickLayout) {
        revealQuickLayout();
    }
    // The opening above may have failed or been deferred, so success is checked rather than
    // assumed; this test also guards the access to `placement_`. An overlay whose alpha is still
    // below 1.0 is not reported as presented from here.
    if (isQuickLayoutOpen() && placement_->presentationPhase == Phase::visible &&
        services_.panel.visibleOverlayPanelAlpha() == 1.0) {
        reports_.publish(Activity::QuickLayoutPresented{});
    }
}

// Letting go either applies the session or ends it, depending on whether the board is visible and
// what has already been changed.
void QuickLayoutCoordinator::handleQuickLayoutHoldRelease(const ShortcutRegistrationOwner& owner) {
    if (!isQuickLayoutHold(owner)) return;
    endContinuationSession();
    // Otherwise a resize still running would bring up the board after the key is up.
    resizer_.setRevealsAfterCompletion(false);
    if (switching_ && switching_->releaseDeferredQuickLayoutOpening()) return;
    if (!isQuickLayoutOpen()) return;
    const Phase phase = placement_->presentationPhase;
    const Preview preview = placement_->previewMode;
    // With the overlay hidden, these changes are applied to the window as the keys are pressed.
    // Pressing plus and letting go before the board shows gives `resizedWindow` while hidden: the
    // session is only closed, as applying again would repeat the change.
    const bool changedWhileHidden =
        preview == Preview::resizedWindow || preview == Preview::centeredWindow || preview == Preview::workspaceResize;
    // Checked first, so on a visible board a `resizedWindow` preview is applied on release like
    // any other.
    if (phase == Phase::visible) {
        if (auto visible = visibleLayoutPlacement()) applyQuickLayoutPlacement(*visible);
    } else if (changedWhileHidden) {
        clearVisibleLayoutPlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::immediate);
    } else if (phase == Phase::hiddenAwaitingInput) {
        // Released with no input while hidden, so there is nothing to apply.
        cancelQuickLayout(false, true);
    } else if (auto visible = visibleLayoutPlacement()) {
        applyQuickLayoutPlacement(*visible);
    }
}

void QuickLayoutCoordinator::handleQuickLayoutHoldCancel(const ShortcutRegistrationOwner& owner) {
    if (!isQuickLayoutHold(owner)) return;
    endContinuationSession();
    resizer_.setRevealsAfterCompletion(false);
    // Nothing is visible for a deferred opening, so the cancellation is published directly,
    // without the summary `cancelQuickLayout` would set.
    if (switching_ && switching_->hasDeferredQuickLayoutOpening()) {
        (void)cancelQuickLayoutWindowPlacement();
        reports_.publish(Activity::QuickLayoutCancelled{});
        return;
    }
    if (visibleMode_ == LayoutPlacementMode::quickLayout) {
        // Publishes the cancellation itself; returning afterwards keeps it from being reported
        // twice.
        cancelQuickLayout(false, true);
        return;
    }
    // Answers the reported hold start even when no board came up. A visible Layout Creator also
    // ends here and stays open.
    reports_.publish(Activity::QuickLayoutCancelled{});
}

// --- The hold across an app switch ---

void QuickLayoutCoordinator::continueQuickLayoutAfterSwitch(const AppSwitchResult& result, Uuid sessionID) {
    // Switching has already ended the session (and the hold) of a switch that focused nothing.
    if (result.kind() != AppSwitchResult::Kind::focused || !switching_ || !result.selectedWindow()) return;
    // The reducer is stored before its effect runs, because the effect opens sessions and sends
    // controls through code that may consult the continuation again.
    auto continuation = switching_->quickLayoutContinuation();
    const auto effect = continuation.resolveTarget(*result.selectedWindow(), sessionID);
    switching_->setQuickLayoutContinuation(std::move(continuation));
    if (effect) performContinuationEffect(*effect);
}

// A reveal opens the board at once. Any other effect opens it hidden and then replays the control
// pressed during the switch: an arrow opens the session for the new window, moves the selection
// and places it.
void QuickLayoutCoordinator::performContinuationEffect(const QuickLayoutContinuationReducer<SelectedWindow>::Effect& effect) {
    using Kind = QuickLayoutContinuationReducer<SelectedWindow>::Effect::Kind;
    if (effect.kind == Kind::reveal) {
        requestQuickLayoutOpening(effect.target, true);
        return;
    }
    requestQuickLayoutOpening(effect.target, false);
    // The opening is requested first, because it may be deferred; the control then waits in
    // switching's queue. Only if the queue refuses it is it applied now.
    if (effect.control && !(switching_ && switching_->queueDeferredQuickLayoutControl(*effect.control))) {
        applyQuickLayoutControl(*effect.control);
    }
    // The opening failed its checks: the rest of the hold has nothing to act on.
    if (!visibleMode_ && !(switching_ && switching_->hasDeferredQuickLayoutOpening())) cancelEngineHold();
}

void QuickLayoutCoordinator::resetQuickLayoutContinuation(bool cancelsHold) {
    endContinuationSession();
    if (cancelsHold) cancelEngineHold();
}

// --- Control keys ---

void QuickLayoutCoordinator::handleQuickLayoutControl(const QuickLayoutControl& control) {
    if (switching_ && switching_->queueDeferredQuickLayoutControl(control)) return;
    if (switching_ && switching_->quickLayoutContinuation().session() &&
        QuickLayoutContinuationReducer<SelectedWindow>::takes(control)) {
        auto continuation = switching_->quickLayoutContinuation();
        const auto effect = continuation.receive(control);
        switching_->setQuickLayoutContinuation(std::move(continuation));
        if (effect) performContinuationEffect(*effect);
        return;
    }
    if (!visibleMode_) {
        if (control.opensClosedQuickLayout()) {
            requestQuickLayoutOpening(std::nullopt, false);
            // The opening may have been deferred just now, so the queue is offered the control
            // once more. If the opening failed, `applyQuickLayoutControl` finds no open session
            // and does nothing.
            if (!(switching_ && switching_->queueDeferredQuickLayoutControl(control))) applyQuickLayoutControl(control);
        } else if (control.kind == ControlKind::tidyUp) {
            startTidyUpFromQuickLayout();
        }
        return;
    }
    // Stops here when the Layout Creator is the visible mode.
    if (!isQuickLayoutOpen()) return;
    switch (control.kind) {
        case ControlKind::move:
            moveQuickLayoutSelection(control.direction, control.moveMode);
            break;
        case ControlKind::adjustSize: adjustQuickLayoutSize(control.sizeAdjustment); break;
        case ControlKind::actionModifierChanged: quickLayoutActionModifierChanged(control.isActionModifierDown); break;
        case ControlKind::assignTemporaryShortcut:
            if (switching_) switching_->assignTemporaryShortcutFromQuickLayout(control.temporaryShortcutKey);
            break;
        case ControlKind::centerWindow: centerQuickLayoutWindow(); break;
        case ControlKind::actionModifierCancelled: cancelQuickLayoutActionModifier(); break;
        case ControlKind::actionModifierEnded: endQuickLayoutActionModifier(); break;
        case ControlKind::advanceScreen: moveQuickLayoutToNextDisplay(); break;
        case ControlKind::promoteToLayoutCreator: workspaces().openLayoutCreatorFromQuickLayout(); break;
        case ControlKind::tidyUp: startTidyUpFromQuickLayout(); break;
        case ControlKind::cancel:
            cancelQuickLayoutFromControl();
            // `cancelQuickLayoutFromControl` clears the session without hiding the panel itself.
            services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
            // Needed for a board with a workspace: that branch returns before
            // `clearVisibleLayoutPlacement()`, which otherwise does the sync.
            syncControlHotkeys();
            break;
    }
}

// Plays a control that came before the board was shown. It differs from the switch above mainly in
// `move`, which is followed by a placement instead of waiting for the release.
void QuickLayoutCoordinator::applyQuickLayoutControl(const QuickLayoutControl& control) {
    if (!isQuickLayoutOpen()) return;
    switch (control.kind) {
        case ControlKind::move:
            moveQuickLayoutSelection(control.direction, control.moveMode);
            // A move that arrived before the board showed places the window at once.
            if (const auto visible = visibleLayoutPlacement()) applyQuickLayoutPlacement(*visible);
            break;
        case ControlKind::adjustSize: adjustQuickLayoutSize(control.sizeAdjustment); break;
        case ControlKind::actionModifierChanged: quickLayoutActionModifierChanged(control.isActionModifierDown); break;
        case ControlKind::centerWindow: centerQuickLayoutWindow(); break;
        case ControlKind::actionModifierCancelled: cancelQuickLayoutActionModifier(); break;
        case ControlKind::advanceScreen: moveQuickLayoutToNextDisplay(); break;
        // These kinds have no effect on this path.
        case ControlKind::actionModifierEnded:
        case ControlKind::assignTemporaryShortcut:
        case ControlKind::promoteToLayoutCreator:
        case ControlKind::tidyUp:
        case ControlKind::cancel: break;
    }
}

// --- Ending without applying ---

void QuickLayoutCoordinator::cancelQuickLayout(bool animated, bool recordsTelemetry) {
    // A deferred opening has no session to clear and no panel to hide, so only the summary and the
    // optional telemetry remain.
    if (switching_ && switching_->hasDeferredQuickLayoutOpening()) {
        (void)cancelQuickLayoutWindowPlacement();
        reports_.setSummary(localized("Quick Layout cancelled"));
        if (recordsTelemetry) reports_.recordCancelled();
        return;
    }
    (void)cancelQuickLayoutWindowPlacement();
    // The running window change has been cancelled by now, even if no Quick Layout is visible.
    if (visibleMode_ != LayoutPlacementMode::quickLayout) return;
    publishQuickLayoutActivity();
    clearVisibleLayoutPlacement();
    services_.panel.hide(animated ? LayoutPlacementOverlayDismissal::animated : LayoutPlacementOverlayDismissal::immediate);
    reports_.setSummary(localized("Quick Layout cancelled"));
    if (recordsTelemetry) reports_.recordCancelled();
}

void QuickLayoutCoordinator::cancelQuickLayoutFromControl() {
    // Asked before the cancel below, which may drop the deferred opening and so change the answer.
    const bool hadOpening = switching_ && switching_->hasDeferredQuickLayoutOpening();
    (void)cancelQuickLayoutWindowPlacement();
    if (!hadOpening) {
        // For a board with a workspace, closing is handed to the workspaces; no summary or
        // telemetry is recorded here.
        if (const auto visible = visibleLayoutPlacement(); visible && visible->hasWorkspace()) {
            workspaces().hideWorkspace();
            return;
        }
        publishQuickLayoutActivity();
        clearVisibleLayoutPlacement();
    }
    reports_.setSummary(localized("Quick Layout cancelled"));
    reports_.recordCancelled();
}

// Closes without a summary or cancel telemetry, and ends the hold too, so that its later reports
// do not bring the board back. The hold is reset even if nothing is visible.
void QuickLayoutCoordinator::dismissQuickLayout() {
    const bool hadOpening = switching_ && switching_->hasDeferredQuickLayoutOpening();
    (void)cancelQuickLayoutWindowPlacement();
    resetQuickLayoutContinuation(true);
    if (hadOpening || !visibleMode_) return;
    publishQuickLayoutActivity();
    clearVisibleLayoutPlacement();
    services_.panel.hide(LayoutPlacementOverlayDismissal::immediate);
}

void QuickLayoutCoordinator::startTidyUpFromQuickLayout() {
    // The handle is kept because cancelling only asks the task to stop; it may still be changing a
    // window.
    TaskHandle<void> cancelled = cancelQuickLayoutWindowPlacement();
    // Taken while the board still shows: the notices go where Quick Layout was open.
    const Rect noticeFrame = noticeReferenceFrame();
    publishQuickLayoutActivity();
    clearVisibleLayoutPlacement();
    // No task, or one that has already ended: Tidy Up can start in this same call.
    if (!cancelled.isValid() || cancelled.isDone()) {
        runTidyUp(noticeFrame);
        return;
    }
    services_.panel.hide(LayoutPlacementOverlayDismissal::immediate);
    (void)slot_.schedule(std::move(cancelled), [this, noticeFrame](Uuid) -> Task<void> {
        runTidyUp(noticeFrame);
        co_return;
    });
}

}  // namespace torvane
