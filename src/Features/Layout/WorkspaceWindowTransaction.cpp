/*
 * Moves a group of windows as one unit: prepare reads and resolves frames, an optional animation
 * brings the windows close, and applyFrames then writes and checks each one through placeWindow.
 * The list of moved window IDs ties the stages together, since it tells rollBack what has to go
 * back. Rollback reuses placeWindow with the original frame as the target, so both directions
 * follow the same checks. Expected failures travel as values in the result rather than as
 * exceptions.
 */
#include "Features/Layout/WorkspaceWindowTransaction.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <ranges>
#include <stdexcept>
#include <utility>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/WindowPlacementGeometry.hpp"

namespace torvane {

namespace {

// Compares sizes only, so a window that changed position still matches. With 800 by 600 first, 801
// by 600 counts as kept and 802 by 600 does not.
bool keepsSize(const Rect& first, const Rect& second) {
    return std::abs(first.width() - second.width()) <= 1 && std::abs(first.height() - second.height()) <= 1;
}

// A window left minimized on purpose is placed without animation: nobody would see it move.
bool staysMinimized(const WorkspaceWindowTransactionRequest& request) {
    return request.preservesMinimizedState && request.target.window.isMinimized;
}

}  // namespace

WorkspaceWindowTransaction::WorkspaceWindowTransaction(WindowPlacementProviding& windowProvider,
                                                       WindowMinimizationProviding* minimizationProvider,
                                                       WindowFrameAnimating& frameAnimator,
                                                       WindowFrameSettling& frameSettler, int maximumAttemptCount)
    : windowProvider_(windowProvider),
      minimizationProvider_(minimizationProvider),
      frameAnimator_(frameAnimator),
      frameSettler_(frameSettler),
      maximumAttemptCount_(maximumAttemptCount) {
    // With zero attempts the loop in placeWindow would never write, so any window not already in
    // place would fail.
    if (maximumAttemptCount < 1) {
        throw std::invalid_argument("A workspace window transaction needs at least one attempt per window.");
    }
}

std::expected<std::vector<PreparedWorkspaceWindowTransactionRequest>, WorkspaceWindowTransactionFailure>
WorkspaceWindowTransaction::prepare(const std::vector<WorkspaceWindowTransactionRequest>& requests) {
    // Needs a pass of its own, because a captured destination may name a window that comes later
    // in the list. If A stands at x 0 and B at x 800 and each captures the other, A resolves to
    // 800 and B to 0.
    std::map<Uuid, Rect> originalFrames;
    for (const auto& request : requests) {
        const Uuid& key = request.target.window.id;
        // One original frame per window is what rollback relies on, so a second request for the
        // same window ends the preparation before anything is written.
        if (originalFrames.contains(key)) {
            return std::unexpected(WorkspaceWindowTransactionFailure::duplicateWindow(request.role));
        }
        const auto frame = windowProvider_.currentFrame(request.target.window);
        if (!frame) return std::unexpected(WorkspaceWindowTransactionFailure::originalFrameUnavailable(request.role));
        originalFrames.emplace(key, *frame);
    }
    std::vector<PreparedWorkspaceWindowTransactionRequest> prepared;
    prepared.reserve(requests.size());
    for (const auto& request : requests) {
        Rect requested = roundedToWholePoints(request.destination.frame());
        if (const auto& captured = request.destination.capturedWindowID()) {
            const auto found = originalFrames.find(*captured);
            if (found == originalFrames.end()) {
                return std::unexpected(WorkspaceWindowTransactionFailure::destinationFrameUnavailable(request.role));
            }
            // A captured frame is taken exactly as it was read; only exact frames go through the
            // rounding above.
            requested = found->second;
        }
        // The lookup cannot miss, since the first pass stored a frame for every request or
        // returned.
        prepared.push_back({request, originalFrames.at(request.target.window.id), requested});
    }
    return prepared;
}

// Without a provider a window that must stay minimized yields false, which placeWindow treats as a
// failed placement.
bool WorkspaceWindowTransaction::minimizeAgainIfNeeded(const WorkspaceWindowTransactionRequest& request) {
    if (!staysMinimized(request)) return true;
    return minimizationProvider_ && minimizationProvider_->setMinimized(true, request.target.window);
}

WorkspaceWindowTransactionStep WorkspaceWindowTransaction::placeWindow(
    const PreparedWorkspaceWindowTransactionRequest& prepared) {
    const auto& request = prepared.request;
    const WindowSnapshot& window = request.target.window;
    const Rect& requested = prepared.requestedFrame;
    WorkspaceWindowTransactionStep step{request.role, window.id, prepared.originalFrame, requested, std::nullopt, 0, false};

    const auto current = windowProvider_.currentFrame(window);
    // A window already in place is not written. Its attempt count stays 0, which applyFrames reads
    // as not moved, so a rollback leaves it alone unless the caller listed it.
    if (current && isWithinPlacementTolerance(*current, requested)) {
        step.observedFrame = current;
        step.succeeded = minimizeAgainIfNeeded(request);
        return step;
    }

    bool everyWriteTook = true;
    std::optional<Rect> previousRead;
    std::optional<Rect> lastRead;
    for (int attempt = 1; attempt <= maximumAttemptCount_; ++attempt) {
        // The write stands left of the && so that it still runs after an earlier attempt was
        // refused; the flag only remembers whether all of them were accepted.
        everyWriteTook = windowProvider_.setFrame(requested, window) && everyWriteTook;
        // Shifts the reads along, so after the loop these hold the last two. With a maximum of one
        // attempt previousRead stays empty and the aligned fallback below is never reached.
        previousRead = std::exchange(lastRead, windowProvider_.currentFrame(window));
        // A refused minimization uses up the attempt too, and the frame is written again on the
        // next round.
        if (lastRead && isWithinPlacementTolerance(*lastRead, requested) && minimizeAgainIfNeeded(request)) {
            step.observedFrame = lastRead;
            step.attemptCount = attempt;
            step.succeeded = true;
            return step;
        }
    }
    step.observedFrame = lastRead;
    step.attemptCount = maximumAttemptCount_;

    // A window that kept one size through every write may take it against the requested edge.
    if (!everyWriteTook || !previousRead || !lastRead || !keepsSize(*previousRead, *lastRead) ||
        !request.alignmentBounds) {
        return step;
    }
    // The fallback starts from the size the window insisted on, as last read, not from the
    // requested size.
    const auto fallback = edgeAlignedFallbackFrame(*lastRead, requested, *request.alignmentBounds);
    if (!fallback) return step;
    // Only the position is written here, as the size has already proved fixed. The extra write
    // counts once it can be read back: with two attempts the step then reports 3.
    if (!isWithinOnePoint(*fallback, *lastRead) && windowProvider_.setWindowPosition(*fallback, window)) {
        if (const auto moved = windowProvider_.currentFrame(window)) {
            step.observedFrame = moved;
            step.attemptCount = maximumAttemptCount_ + 1;
        }
    }
    // Success is measured against the fallback, so a step can succeed with a size other than the
    // requested one. The observed frame is present here because lastRead was checked above.
    step.succeeded = isWithinOnePoint(*fallback, *step.observedFrame) && minimizeAgainIfNeeded(request);
    return step;
}

WorkspaceWindowTransactionResult WorkspaceWindowTransaction::applyFrames(
    const std::vector<PreparedWorkspaceWindowTransactionRequest>& prepared, std::vector<Uuid> moved) {
    WorkspaceWindowTransactionResult result;
    for (const auto& request : prepared) {
        auto step = placeWindow(request);
        // A written window counts as moved even if its placement failed, so the rollback includes
        // the one that caused it. The search keeps windows already listed by the caller from being
        // put back twice.
        if (step.attemptCount > 0 && std::ranges::find(moved, step.windowID) == moved.end()) moved.push_back(step.windowID);
        const bool succeeded = step.succeeded;
        result.steps.push_back(std::move(step));
        if (!succeeded) {
            // Requests after the failed one are not attempted and get no step.
            result.rollbackSteps = rollBack(moved, prepared);
            result.failure = WorkspaceWindowTransactionFailure::requestedFrameRejected(request.request.role);
            return result;
        }
    }
    return result;
}

std::vector<WorkspaceWindowTransactionStep> WorkspaceWindowTransaction::rollBack(
    const std::vector<Uuid>& moved, const std::vector<PreparedWorkspaceWindowTransactionRequest>& prepared) {
    // The pointers refer into the caller's list, which outlives this call.
    std::map<Uuid, const PreparedWorkspaceWindowTransactionRequest*> byWindowID;
    for (const auto& request : prepared) byWindowID.emplace(request.windowID(), &request);
    std::vector<WorkspaceWindowTransactionStep> steps;
    // Reverse iterators, not a view: clang 14 cannot compile libstdc++ 12's range adaptors.
    for (auto windowID = moved.rbegin(); windowID != moved.rend(); ++windowID) {
        const auto found = byWindowID.find(*windowID);
        if (found == byWindowID.end()) continue;
        // Works on a copy, so the prepared list keeps its requested frames.
        PreparedWorkspaceWindowTransactionRequest back = *found->second;
        back.requestedFrame = back.originalFrame;
        // Without bounds placeWindow has no fallback, so only the original frame counts as
        // restored.
        back.request.alignmentBounds.reset();
        // A window that cannot be put back does not stop the others; its step simply reports no
        // success.
        steps.push_back(placeWindow(back));
    }
    return steps;
}

WorkspaceWindowTransactionResult WorkspaceWindowTransaction::abandoned(
    WorkspaceWindowTransactionFailure failure, const std::vector<Uuid>& moved,
    const std::vector<PreparedWorkspaceWindowTransactionRequest>& prepared) {
    // The steps stay empty because applyFrames, which fills them, has not run yet.
    return WorkspaceWindowTransactionResult{{}, rollBack(moved, prepared), failure};
}

Task<WorkspaceWindowTransactionResult> WorkspaceWindowTransaction::run(
    std::vector<WorkspaceWindowTransactionRequest> requests, double duration) {
    auto prepared = prepare(requests);
    if (!prepared) co_return WorkspaceWindowTransactionResult{{}, {}, prepared.error()};
    // Written as a negation so that a NaN duration also skips the animation.
    if (!(duration > 0)) co_return applyFrames(*prepared);

    // The windows that shrink go first, so growing ones never cover them half-way.
    std::vector<const PreparedWorkspaceWindowTransactionRequest*> moving;
    for (const auto& request : *prepared) {
        // Windows left out here are not animated but still pass through applyFrames, which works
        // on the whole prepared list.
        if (!isWithinPlacementTolerance(request.originalFrame, request.requestedFrame) && !staysMinimized(request.request)) {
            moving.push_back(&request);
        }
    }
    if (moving.empty()) co_return applyFrames(*prepared);
    // Shrinking windows first, making room for the growing ones. (Not the ranges form: clang 14
    // cannot compile the subrange libstdc++ 12 returns from it.)
    std::stable_partition(moving.begin(), moving.end(),
                          [](const auto* request) { return area(request->requestedFrame) < area(request->originalFrame); });

    std::vector<WindowFrameAnimationItem> items;
    std::vector<Uuid> moved;
    for (const auto* request : moving) {
        items.push_back({request->request.target, request->originalFrame, request->requestedFrame,
                         WindowFrameAnimationOperation::frame()});
        // Follows the partitioned order: if A grows and B shrinks, B is listed before A, and a
        // rollback puts A back first.
        moved.push_back(request->windowID());
    }
    const auto animation = co_await frameAnimator_.animate(std::move(items), duration);
    const bool cancelledDuringAnimation = co_await isCancelled();
    // Tested before the failed result, so a cancelled task reports cancellation even when the
    // animator also failed.
    if (animation == WindowFrameAnimationResult::cancelled || cancelledDuringAnimation) {
        co_return abandoned(WorkspaceWindowTransactionFailure::animationCancelled(), moved, *prepared);
    }
    if (animation == WindowFrameAnimationResult::failed) {
        co_return abandoned(WorkspaceWindowTransactionFailure::animationFailed(), moved, *prepared);
    }
    // Carries the cancellation out of the handler, where co_await is not allowed, so both signs of
    // cancellation share one exit.
    bool settleCancelled = false;
    try {
        co_await frameSettler_.waitForSettling();
    } catch (const CancellationError&) {
        settleCancelled = true;
    }
    const bool cancelledWhileSettling = co_await isCancelled();
    if (settleCancelled || cancelledWhileSettling) {
        co_return abandoned(WorkspaceWindowTransactionFailure::animationCancelled(), moved, *prepared);
    }

    // Passes a copy of the list, which is still needed for the counts below.
    auto result = applyFrames(*prepared, moved);
    // The animation wrote these windows even where the verification found nothing left to write.
    for (auto& step : result.steps) {
        // Raises 0 to 1 and leaves higher counts as they are.
        if (std::ranges::find(moved, step.windowID) != moved.end()) step.attemptCount = std::max<std::int64_t>(step.attemptCount, 1);
    }
    co_return result;
}

}  // namespace torvane
