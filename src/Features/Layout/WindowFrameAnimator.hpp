#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Features/Layout/WindowFrameAnimating.hpp"
#include "Features/Layout/WindowFrameAnimationTiming.hpp"
#include "Platform/Accessibility/WindowPlacementProviding.hpp"

namespace torvane {

// Animates window frames through the window provider: steps at a fixed rate with a quadratic
// ease-out, late steps skipped (the last one, the exact end frame, always written), and one
// animation-suppression lease for all the windows' apps, held from the first write to the last.
class WindowFrameAnimator final : public WindowFrameAnimating {
public:
    static constexpr double defaultFramesPerSecond = 60;
    // Every size write makes the app lay its window out again: resizes go at a gentler rate.
    static constexpr double resizeStepsPerSecond = 40;

    // `framesPerSecond` must be greater than 0; the provider must outlive the animator.
    WindowFrameAnimator(WindowPlacementProviding& windowProvider, std::unique_ptr<WindowFrameAnimationTiming> timing,
                        double framesPerSecond = defaultFramesPerSecond);

    Task<WindowFrameAnimationResult> animate(std::vector<WindowFrameAnimationItem> items, double duration) override;

    double framesPerSecond() const { return framesPerSecond_; }

private:
    // Writes the item's frame at eased progress `eased`; false when the write was refused.
    bool write(const WindowFrameAnimationItem& item, double eased);

    WindowPlacementProviding& windowProvider_;
    std::unique_ptr<WindowFrameAnimationTiming> timing_;
    double framesPerSecond_;
};

// The number of steps an animation of `items` over `duration` seconds (finite, greater than 0)
// takes: at least one, at `framesPerSecond` or, when any item resizes, at most 40 a second, and
// never more than 60 a second.
std::int64_t windowFrameAnimationStepCount(const std::vector<WindowFrameAnimationItem>& items, double duration,
                                           double framesPerSecond);

// Quadratic ease-out of progress (clamped to 0…1): 1 − (1 − p)².
double easedWindowFrameAnimationProgress(double progress);

// The frame an animation writes for `item` at eased progress `eased`, in whole points: the
// interpolated frame, or for a resize the interpolated size anchored as the end frame is to the
// reference frame and kept inside the available frame.
Rect windowFrameAnimationStepFrame(const WindowFrameAnimationItem& item, double eased);

}  // namespace torvane
