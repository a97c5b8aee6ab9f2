/*
 * Writes a window's frame through the provider, reads it back and turns the difference into a
 * status. apply does this at once, falling back on a scaled or edge-aligned frame when the window
 * refuses the requested one. animatePlacement is a coroutine that moves the window in steps or in
 * one write and then hands over to settleAndVerify, which waits, reads and corrects at most once.
 * In both coroutines an empty result means cancellation, while a window that cannot be read or
 * written yields a result with a status.
 */
#include "Features/Layout/WindowPlacementCoordinator.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/WindowPlacementGeometry.hpp"

namespace torvane {

namespace {

// Compares size alone, since a window may shift between two writes and still insist on the same
// width and height.
bool keepsSize(const Rect& first, const Rect& second) {
    return std::abs(first.width() - second.width()) <= 1 && std::abs(first.height() - second.height()) <= 1;
}

std::string optionalLogDescription(const std::optional<Rect>& frame) {
    return frame ? placementLogDescription(*frame) : std::string("unavailable");
}

}  // namespace

WindowPlacementCoordinator::WindowPlacementCoordinator(WindowPlacementProviding& windowProvider,
                                                       WindowFrameAnimating& frameAnimator,
                                                       WindowFrameSettling& frameSettler, Logger log)
    : windowProvider_(windowProvider), frameAnimator_(frameAnimator), frameSettler_(frameSettler), log_(std::move(log)) {}

WindowPlacementResult WindowPlacementCoordinator::apply(const SelectedWindow& window,
                                                        const WindowPlacementCommand& command,
                                                        const WindowLayoutContext& context) {
    const WindowSnapshot& snapshot = window.window;
    const Rect available = context.availableFrame();
    // Whole points are what gets written, compared and reported, so the result's requested frame
    // can differ by a fraction from the command's.
    const Rect requested = roundedToWholePoints(command.isMaximize() ? available : command.frameValue());

    if (!windowProvider_.setFrame(requested, snapshot)) {
        return WindowPlacementResult{requested, std::nullopt, std::nullopt, WindowPlacementStatus::unavailable, true};
    }
    const auto first = windowProvider_.currentFrame(snapshot);
    // A frame that cannot be read back is taken on trust.
    if (!first || isWithinPlacementTolerance(*first, requested)) {
        return WindowPlacementResult{requested, first, std::nullopt, WindowPlacementStatus::exact, true};
    }
    // Stays empty when the second write is refused or cannot be read; the first reading then
    // stands in, and the alignment further down is skipped.
    std::optional<Rect> second;
    if (windowProvider_.setFrame(requested, snapshot)) second = windowProvider_.currentFrame(snapshot);
    if (second && isWithinPlacementTolerance(*second, requested)) {
        return WindowPlacementResult{requested, second, std::nullopt, WindowPlacementStatus::exact, true};
    }
    Rect observed = second.value_or(*first);

    // A window larger than the available frame is scaled down into it, keeping its aspect.
    const Rect constrained = fittedInside(observed, available);
    // If this write is refused, `observed` keeps the last frame read. If it succeeds but cannot be
    // read back, the constrained frame is assumed.
    if (!isWithinPlacementTolerance(constrained, observed) && windowProvider_.setFrame(constrained, snapshot)) {
        observed = windowProvider_.currentFrame(snapshot).value_or(constrained);
    }

    // Only a window that kept one size through both writes can be trusted to keep it when moved.
    std::optional<Rect> aligned;
    bool isAligned = false;
    if (second && keepsSize(*first, *second)) {
        aligned = edgeAlignedFallbackFrame(observed, requested, available);
        // Already at the aligned frame, so no move is needed. Otherwise only the position is
        // written, and the placement counts as aligned only when a reading confirms it within one
        // point.
        if (aligned && isWithinOnePoint(*aligned, observed)) {
            isAligned = true;
        } else if (aligned && windowProvider_.setWindowPosition(*aligned, snapshot)) {
            if (const auto moved = windowProvider_.currentFrame(snapshot)) {
                observed = *moved;
                isAligned = isWithinOnePoint(*aligned, observed);
            }
        }
    }

    const auto status = isAligned ? WindowPlacementStatus::aligned : WindowPlacementStatus::rejected;
    // An aligned frame that was worked out but not reached is still logged as the fallback, while
    // the result then carries the constrained frame.
    log_.info(fmt::format(
        "Window placement constrained status={} windowID={} initial={} requested={} observed={} fallback={} screen={} "
        "available={}",
        rawValue(status), snapshot.cgWindowID ? fmt::format("{}", *snapshot.cgWindowID) : std::string("unavailable"),
        optionalLogDescription(snapshot.bounds), placementLogDescription(requested), placementLogDescription(observed),
        placementLogDescription(aligned.value_or(constrained)), placementLogDescription(context.screenFrame),
        placementLogDescription(available)));
    return WindowPlacementResult{requested, observed, isAligned ? aligned : constrained, status, true};
}

Task<bool> WindowPlacementCoordinator::settle() {
    // C++ allows no co_await inside a catch handler, so the handler only sets a flag and the
    // coroutine goes on after it.
    bool cancelled = false;
    try {
        co_await frameSettler_.waitForSettling();
    } catch (const CancellationError&) {
        cancelled = true;
    }
    if (cancelled) co_return false;
    // The wait can end normally just as the task is cancelled, so the state is asked for once more
    // before the caller writes again.
    const bool cancelledSince = co_await isCancelled();
    co_return !cancelledSince;
}

// The placement is taken by value so that it lives in the coroutine's frame. `snapshot`, `target`
// and the lambda below refer into it across suspensions, and it is moved away only in the final
// hand-over to settleAndVerify.
Task<std::optional<WindowPlacementResult>> WindowPlacementCoordinator::animatePlacement(WindowResizePlacement placement) {
    const WindowSnapshot& snapshot = placement.window.window;
    const Rect& target = placement.target;
    const auto initial = windowProvider_.currentFrame(snapshot);
    if (!initial) {
        co_return WindowPlacementResult{target, std::nullopt, std::nullopt, WindowPlacementStatus::unavailable, true};
    }
    // A window within 12 points of the target is left alone: no write, no animation and no
    // waiting.
    if (isWithinPlacementTolerance(*initial, target)) {
        co_return WindowPlacementResult{target, initial, std::nullopt, WindowPlacementStatus::exact, true};
    }
    const WindowPlacementResult unavailable{target, initial, std::nullopt, WindowPlacementStatus::unavailable, true};
    if (!windowProvider_.isResizable(snapshot)) co_return unavailable;

    const Rect available = placement.context.availableFrame();
    // Writes the target's size, placed by the same anchoring rule as the later correction. It
    // serves both the immediate path and a failed animation.
    const auto writeAnchored = [&] {
        return windowProvider_.setFrame(
            anchoredFrame(target, placement.reference, Size{target.width(), target.height()}, available), snapshot);
    };
    const double duration = placement.duration.value_or(0);
    // Written as a negation so that a NaN duration also takes the immediate path.
    if (!(duration > 0)) {
        if (!writeAnchored()) co_return unavailable;
        co_return co_await settleAndVerify(std::move(placement));
    }
    std::vector<WindowFrameAnimationItem> items{WindowFrameAnimationItem{
        placement.window, *initial, target, WindowFrameAnimationOperation::resize(placement.reference, available)}};
    const auto result = co_await frameAnimator_.animate(std::move(items), duration);
    const bool cancelled = co_await isCancelled();
    // Both signs of cancellation are checked, so a task cancelled just as the animation finished
    // does not go on to write a correction.
    if (result == WindowFrameAnimationResult::cancelled || cancelled) co_return std::nullopt;
    // A step the window refused: the end frame in one write, then the same verification.
    if (result == WindowFrameAnimationResult::failed && !writeAnchored()) co_return unavailable;
    co_return co_await settleAndVerify(std::move(placement));
}

Task<std::optional<WindowPlacementResult>> WindowPlacementCoordinator::settleAndVerify(WindowResizePlacement placement) {
    const WindowSnapshot& snapshot = placement.window.window;
    const Rect& target = placement.target;
    // A rejected result repeats the observed frame as its fallback, because that is where the
    // window was left. With nothing read, both stay empty.
    const auto result = [&](std::optional<Rect> observed, WindowPlacementStatus status, bool settled) {
        const auto fallback = status == WindowPlacementStatus::rejected ? observed : std::nullopt;
        return WindowPlacementResult{target, observed, fallback, status, settled};
    };

    if (!co_await settle()) co_return std::nullopt;
    const auto first = windowProvider_.currentFrame(snapshot);
    if (first && isWithinPlacementTolerance(*first, target)) co_return result(first, WindowPlacementStatus::exact, true);
    // A second interval gives a slow window time to arrive and yields a second reading; two
    // readings that agree are what shows the window at rest.
    if (!co_await settle()) co_return std::nullopt;
    auto latest = windowProvider_.currentFrame(snapshot);
    if (!latest && !first) co_return result(std::nullopt, WindowPlacementStatus::rejected, false);
    // With the second reading missing, the first takes its place and so passes the at-rest test
    // below. With the first missing, that test fails and the result is unsettled.
    if (!latest) latest = first;
    if (isWithinPlacementTolerance(*latest, target)) co_return result(latest, WindowPlacementStatus::exact, true);
    // Still moving, or never read: no correction can be aimed.
    if (!first || !isWithinPlacementTolerance(*latest, *first)) {
        co_return result(latest, WindowPlacementStatus::rejected, false);
    }

    // At rest away from the target: once more with the size the window keeps.
    const Rect corrected = anchoredFrame(target, placement.reference, Size{latest->width(), latest->height()},
                                         placement.context.availableFrame());
    // A corrected frame within tolerance of the present one would gain nothing, so the window
    // stays put and is reported as settled.
    if (isWithinPlacementTolerance(corrected, *latest) || !windowProvider_.setFrame(corrected, snapshot)) {
        co_return result(latest, WindowPlacementStatus::rejected, true);
    }
    if (!co_await settle()) co_return std::nullopt;
    // An unreadable window is assumed to have taken the correction, but the status still depends
    // on the target: a width left 100 points off ends as rejected even when the correction was
    // taken.
    const Rect verified = windowProvider_.currentFrame(snapshot).value_or(corrected);
    co_return result(verified,
                     isWithinPlacementTolerance(verified, target) ? WindowPlacementStatus::exact
                                                                  : WindowPlacementStatus::rejected,
                     true);
}

}  // namespace torvane
