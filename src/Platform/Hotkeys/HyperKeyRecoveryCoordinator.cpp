/*
 * Runs one Hyper key reset at a time and turns its outcome into a notice. A request starts a
 * separate task, whose outer coroutine awaits the actual work and then clears the shared state,
 * unless a stop has cleared it first. Each recovery carries its own Run object, so code that
 * resumes after an await can tell whether it was cancelled or is still the current one. A weak
 * token tells it whether the coordinator still exists.
 */
#include "Platform/Hotkeys/HyperKeyRecoveryCoordinator.hpp"

#include <utility>

#include <fmt/format.h>

#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

HyperKeyRecoveryNotice warning(std::string title, std::string symbolName, TransientNoticeDisplayDuration duration) {
    return {{std::move(title), {}, TransientShortcutNoticeHighlightLayout::trailing,
             TransientShortcutNoticeRole::warning(std::move(symbolName))},
            duration};
}

}  // namespace

HyperKeyRecoveryNotice hyperKeyRecoveryNotice(const HyperKeyRecoveryResult::Outcome& outcome) {
    using Kind = HyperKeyRecoveryResult::Outcome::Kind;
    using enum TransientNoticeDisplayDuration;
    switch (outcome.kind) {
        case Kind::restored:
            return {{localized("Built-in Hyper key reset."), {}, TransientShortcutNoticeHighlightLayout::trailing,
                     TransientShortcutNoticeRole::success()},
                    brief};
        case Kind::disabled:
            return warning(localized("The built-in Hyper key is turned off."), "keyboard.badge.ellipsis", standard);
        case Kind::permissionRequired:
            return warning(localized("Allow Accessibility, then reset the built-in Hyper key again."), "hand.raised.fill",
                           extended);
        case Kind::conflictingRemap:
            return warning(localized("Another remap owns the selected key. Review Hyper key settings."),
                           "exclamationmark.triangle.fill", extended);
        case Kind::noKeyboard:
            return warning(localized("No keyboard is available for the built-in Hyper key."), "keyboard.badge.ellipsis",
                           extended);
        case Kind::unavailable:
            return warning(localized("The built-in Hyper key could not be reset."), "exclamationmark.triangle.fill",
                           extended);
        case Kind::physicalKeyHeld:
            // A held key that comes without a source is named as Caps Lock.
            return warning(fmt::format(fmt::runtime(localized("Release {}, then reset the built-in Hyper key again.")),
                                       displayName(outcome.key.value_or(BuiltInHyperKeySource::capsLock))),
                           "hand.raised.fill", extended);
    }
    // Reached only by a value outside the enumerators, since every kind returns above.
    return warning(localized("The built-in Hyper key could not be reset."), "exclamationmark.triangle.fill", extended);
}

HyperKeyRecoveryCoordinator::HyperKeyRecoveryCoordinator(Dependencies dependencies)
    : hyperKeyController_(dependencies.hyperKeyController),
      appSwitchCoordinator_(dependencies.appSwitchCoordinator),
      transientNoticePresenter_(dependencies.transientNoticePresenter),
      diagnosticStateReporter_(dependencies.diagnosticStateReporter),
      logger_(std::move(dependencies.logger)),
      alive_(std::make_shared<HyperKeyRecoveryCoordinator*>(this)) {}

HyperKeyRecoveryCoordinator::~HyperKeyRecoveryCoordinator() {
    stop();
    // Tasks hold this token weakly; once it is gone, a resumed coroutine must not touch any
    // member.
    alive_.reset();
}

Subscription HyperKeyRecoveryCoordinator::observeIsRecovering(std::function<void(const bool&)> handler) {
    return isRecovering_.subscribe(std::move(handler));
}

Task<HyperKeyRecoveryResult> HyperKeyRecoveryCoordinator::recover() {
    if (recoveryTask_.isValid()) {
        // One recovery and one notice, however many ask.
        const auto running = recoveryTask_;
        // Awaits a copy of the handle, because the finishing run empties the member.
        co_return co_await running;
    }
    isRecovering_.set(true);
    auto recovery = std::make_shared<Run>();
    recovery->session = diagnosticStateReporter_.begin(DiagnosticStateDomain::hyperKeyRecovery);
    recoveryDiagnosticStateSession_ = recovery->session;
    // Set before the task is spawned, since the run compares this pointer with its own to decide
    // whether to clear the state.
    currentRun_ = recovery;
    // Its own task, so that a caller that gives up waiting leaves the recovery to finish.
    const auto task = spawn(co_await currentContext(), run(recovery));
    recoveryTask_ = task;
    co_return co_await task;
}

void HyperKeyRecoveryCoordinator::stop() {
    // The flag lives in the shared Run, so the suspended work still sees it after the coordinator
    // lets go of its pointer.
    if (currentRun_) currentRun_->isCancelled = true;
    currentRun_.reset();
    recoveryTask_ = {};
    if (recoveryDiagnosticStateSession_) {
        // The member is emptied before the session is ended, so the run's own attempt later finds
        // no match and does not end it again.
        diagnosticStateReporter_.end(*std::exchange(recoveryDiagnosticStateSession_, std::nullopt));
    }
    isRecovering_.set(false);
}

Task<HyperKeyRecoveryResult> HyperKeyRecoveryCoordinator::run(std::shared_ptr<Run> recovery) {
    const std::weak_ptr<HyperKeyRecoveryCoordinator*> alive = alive_;
    const auto result = co_await body(recovery);
    // The weak copy was taken before the await, because the member itself cannot be read once the
    // coordinator is destroyed.
    if (alive.expired()) co_return result;
    // If a stop and a new request came in between, the pointer belongs to the newer run, whose
    // task and recovering flag must stay.
    if (currentRun_ == recovery) {
        currentRun_.reset();
        recoveryTask_ = {};
        isRecovering_.set(false);
    }
    // Ended exactly once: here, or already by `stop`.
    endSession(recovery);
    co_return result;
}

Task<HyperKeyRecoveryResult> HyperKeyRecoveryCoordinator::body(std::shared_ptr<Run> recovery) {
    const std::weak_ptr<HyperKeyRecoveryCoordinator*> alive = alive_;
    // Copied so that the cancellation can still be logged after the coordinator is gone.
    const Logger logger = logger_;
    logger.info("Built-in Hyper key recovery requested");
    // Both calls come before the await, so Quick Layout is out of the way when the controller
    // starts its work.
    appSwitchCoordinator_.cancelQuickLayout(false, false);
    appSwitchCoordinator_.resetQuickLayoutContinuation(true);

    const auto result = co_await hyperKeyController_.recover();

    // Covers both a destroyed coordinator and one that was only stopped; the result is still
    // returned to whoever waits, but no notice appears.
    if (alive.expired() || recovery->isCancelled) {
        logger.info("Built-in Hyper key recovery cancelled during app shutdown");
        co_return result;
    }
    // Done for every outcome, even when a key was still held and nothing was reinstalled.
    appSwitchCoordinator_.resetHotkeyEngineHyperState();
    const auto notice = hyperKeyRecoveryNotice(result.outcome);
    transientNoticePresenter_.present(notice.content, notice.duration, std::nullopt);
    logger.info(fmt::format("Built-in Hyper key recovery completed result={} releasedSyntheticModifiers={}",
                            rawValue(result.outcome.kind), result.releasedSyntheticModifiers));
    co_return result;
}

void HyperKeyRecoveryCoordinator::endSession(const std::shared_ptr<Run>& recovery) {
    if (recoveryDiagnosticStateSession_ != recovery->session) return;
    diagnosticStateReporter_.end(recovery->session);
    recoveryDiagnosticStateSession_.reset();
}

}  // namespace torvane
