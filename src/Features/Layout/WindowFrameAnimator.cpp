#include "Features/Layout/WindowFrameAnimator.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/WindowPlacementGeometry.hpp"

namespace torvane {

namespace {

constexpr double maximumStepsPerSecond = 60;
// Far beyond any real animation; keeps the step arithmetic in range for absurd durations.
constexpr double maximumStepCount = 1e9;

// Ends the animation's suppression lease exactly once, whichever way the animation is left (a
// task destroyed while it sleeps included).
class SuppressionLease {
public:
    explicit SuppressionLease(std::shared_ptr<WindowAnimationSuppression> suppression)
        : suppression_(std::move(suppression)) {}
    SuppressionLease(const SuppressionLease&) = delete;
    SuppressionLease& operator=(const SuppressionLease&) = delete;
    ~SuppressionLease() {
        if (!suppression_) return;
        if (auto restoration = std::exchange(suppression_->restoration, nullptr)) restoration();
    }

private:
    std::shared_ptr<WindowAnimationSuppression> suppression_;
};

double interpolated(double from, double to, double eased) { return from + eased * (to - from); }

}  // namespace

std::int64_t windowFrameAnimationStepCount(const std::vector<WindowFrameAnimationItem>& items, double duration,
                                           double framesPerSecond) {
    const bool resizes = std::ranges::any_of(items, [](const auto& item) { return item.operation.isResize(); });
    const double rate = std::min(resizes ? std::min(WindowFrameAnimator::resizeStepsPerSecond, framesPerSecond) : framesPerSecond,
                                 maximumStepsPerSecond);
    // A duration that is a whole number of steps in decimal must not gain a step from binary
    // rounding (0.25 s at 60 a second is 15 steps, not 16).
    const double steps = std::ceil(duration * rate - 1e-9);
    return static_cast<std::int64_t>(std::clamp(steps, 1.0, maximumStepCount));
}

double easedWindowFrameAnimationProgress(double progress) {
    const double q = std::clamp(progress, 0.0, 1.0);
    return 1 - (1 - q) * (1 - q);
}

Rect windowFrameAnimationStepFrame(const WindowFrameAnimationItem& item, double eased) {
    const Rect& start = item.startFrame;
    const Rect& end = item.endFrame;
    const Rect frame = eased >= 1 ? end
                                  : Rect(interpolated(start.minX(), end.minX(), eased),
                                         interpolated(start.minY(), end.minY(), eased),
                                         interpolated(start.width(), end.width(), eased),
                                         interpolated(start.height(), end.height(), eased));
    if (!item.operation.isResize()) return roundedToWholePoints(frame);
    // The interpolated origin is not used: the size grows from the edges the end frame keeps.
    const Size size{std::round(frame.width()), std::round(frame.height())};
    return anchoredFrame(end, item.operation.referenceFrame(), size, item.operation.availableFrame());
}

WindowFrameAnimator::WindowFrameAnimator(WindowPlacementProviding& windowProvider,
                                         std::unique_ptr<WindowFrameAnimationTiming> timing, double framesPerSecond)
    : windowProvider_(windowProvider), timing_(std::move(timing)), framesPerSecond_(framesPerSecond) {
    if (!timing_) throw std::invalid_argument("A window frame animator needs a timing.");
    if (!(framesPerSecond > 0)) throw std::invalid_argument("A window frame animator needs a positive frame rate.");
}

bool WindowFrameAnimator::write(const WindowFrameAnimationItem& item, double eased) {
    return windowProvider_.setFrame(windowFrameAnimationStepFrame(item, eased), item.target.window);
}

Task<WindowFrameAnimationResult> WindowFrameAnimator::animate(std::vector<WindowFrameAnimationItem> items,
                                                              double duration) {
    if (items.empty()) co_return WindowFrameAnimationResult::completed;
    std::vector<SelectedWindow> targets;
    targets.reserve(items.size());
    for (const auto& item : items) targets.push_back(item.target);
    const SuppressionLease lease(windowProvider_.suppressWindowAnimations(targets));

    // No time to spend (or none that can be counted): the end frames, at once and in order.
    if (!(duration > 0) || !std::isfinite(duration)) {
        for (const auto& item : items) {
            if (!write(item, 1)) co_return WindowFrameAnimationResult::failed;
        }
        co_return WindowFrameAnimationResult::completed;
    }

    const std::int64_t stepCount = windowFrameAnimationStepCount(items, duration, framesPerSecond_);
    const auto steps = static_cast<double>(stepCount);
    const double start = timing_->elapsed();
    std::int64_t step = 1;
    for (;;) {
        bool sleepCancelled = false;
        try {
            co_await timing_->sleep(start + duration * static_cast<double>(step) / steps);
        } catch (const CancellationError&) {
            sleepCancelled = true;
        }
        const bool cancelled = co_await isCancelled();
        if (sleepCancelled || cancelled) co_return WindowFrameAnimationResult::cancelled;

        const double time = std::max(0.0, timing_->elapsed() - start) / duration;
        const double progress =
            step == stepCount || time > 1 ? 1.0 : std::max(static_cast<double>(step) / steps, time);
        const double eased = easedWindowFrameAnimationProgress(progress);
        for (const auto& item : items) {
            if (!write(item, eased)) co_return WindowFrameAnimationResult::failed;
        }
        if (progress >= 1) co_return WindowFrameAnimationResult::completed;

        // Steps whose time has passed while writing are skipped; the last one never is.
        const double now = std::max(0.0, timing_->elapsed() - start) / duration;
        const auto due = static_cast<std::int64_t>(std::floor(std::min(now, 1.0) * steps)) + 1;
        step = std::min(stepCount, std::max(step + 1, due));
    }
}

}  // namespace torvane
