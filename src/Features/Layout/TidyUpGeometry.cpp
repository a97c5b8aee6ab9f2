/*
 * Decides window by window where each should go: maximized, into a half or quarter slot, shrunk,
 * or moved back inside the available frame. The rules share one loop that skips windows too far
 * off the screen and pairs each command with its window; a rule returns nothing when it has no
 * change to make. Two rectangles matter throughout: the screen frame serves to recognise what a
 * window resembles, the available frame to compute where it goes. Nothing here keeps state or
 * places a window. Coordinates grow upwards, so a top slot starts at midY.
 */
#include "Features/Layout/TidyUpGeometry.hpp"

#include <algorithm>
#include <cmath>

#include "Features/Layout/LayoutRectGeometry.hpp"

namespace torvane {

namespace {

// A window within 12 points of a frame is already there.
constexpr double fullScreenShare = 0.9;

// The rule receives bounds that exist and have an area, because the on-screen check runs first. An
// empty result from the rule leaves the window out; the others keep their input order.
template <typename Rule>
std::vector<TidyUpCandidate> eachOnScreen(const std::vector<SelectedWindow>& windows, const Rect& screenFrame,
                                          const Rule& rule) {
    std::vector<TidyUpCandidate> candidates;
    for (const auto& window : windows) {
        if (!tidyUpIsOnScreen(window.window.bounds, screenFrame)) continue;
        if (auto command = rule(*window.window.bounds)) candidates.push_back({window, std::move(*command)});
    }
    return candidates;
}

}  // namespace

// The views refer to string literals, so they stay valid for the whole run of the program. The
// empty result is reached only by a value outside the enumerators.
std::string_view rawValue(TidyUpLayoutSlot slot) {
    switch (slot) {
        case TidyUpLayoutSlot::leftHalf: return "leftHalf";
        case TidyUpLayoutSlot::rightHalf: return "rightHalf";
        case TidyUpLayoutSlot::topHalf: return "topHalf";
        case TidyUpLayoutSlot::bottomHalf: return "bottomHalf";
        case TidyUpLayoutSlot::topLeftQuarter: return "topLeftQuarter";
        case TidyUpLayoutSlot::topRightQuarter: return "topRightQuarter";
        case TidyUpLayoutSlot::bottomLeftQuarter: return "bottomLeftQuarter";
        case TidyUpLayoutSlot::bottomRightQuarter: return "bottomRightQuarter";
    }
    return "";
}

// The halves meet without a gap and keep fractions: on a screen from 0 to 1001 the right half
// starts at 500.5.
Rect roughFrame(TidyUpLayoutSlot slot, const WindowLayoutContext& context) {
    const Rect& s = context.screenFrame;
    const double w = s.width();
    const double h = s.height();
    switch (slot) {
        case TidyUpLayoutSlot::leftHalf: return Rect(s.minX(), s.minY(), w / 2, h);
        case TidyUpLayoutSlot::rightHalf: return Rect(s.midX(), s.minY(), w / 2, h);
        case TidyUpLayoutSlot::topHalf: return Rect(s.minX(), s.midY(), w, h / 2);
        case TidyUpLayoutSlot::bottomHalf: return Rect(s.minX(), s.minY(), w, h / 2);
        case TidyUpLayoutSlot::topLeftQuarter: return Rect(s.minX(), s.midY(), w / 2, h / 2);
        case TidyUpLayoutSlot::topRightQuarter: return Rect(s.midX(), s.midY(), w / 2, h / 2);
        case TidyUpLayoutSlot::bottomLeftQuarter: return Rect(s.minX(), s.minY(), w / 2, h / 2);
        case TidyUpLayoutSlot::bottomRightQuarter: return Rect(s.midX(), s.minY(), w / 2, h / 2);
    }
    return s;
}

Rect slotFrame(TidyUpLayoutSlot slot, const WindowLayoutContext& context) {
    const Rect v = context.availableFrame();
    const double g = points(context.gap);
    // The gap comes off once before halving: an available width of 1000 with a gap of 20 gives
    // halves of 490. The floor of 0 keeps a frame narrower than the gap from producing a negative
    // size.
    const double halfW = std::max((v.width() - g) / 2, 0.0);
    const double halfH = std::max((v.height() - g) / 2, 0.0);
    // Measuring back from the far edges makes right and top slots end flush with the available
    // frame. If that frame runs from 0 to 1000, the left half ends at 490 and the right one starts
    // at 510.
    const double right = v.maxX() - halfW;
    const double top = v.maxY() - halfH;
    Rect frame = v;
    switch (slot) {
        case TidyUpLayoutSlot::leftHalf: frame = Rect(v.minX(), v.minY(), halfW, v.height()); break;
        case TidyUpLayoutSlot::rightHalf: frame = Rect(right, v.minY(), halfW, v.height()); break;
        case TidyUpLayoutSlot::topHalf: frame = Rect(v.minX(), top, v.width(), halfH); break;
        case TidyUpLayoutSlot::bottomHalf: frame = Rect(v.minX(), v.minY(), v.width(), halfH); break;
        case TidyUpLayoutSlot::topLeftQuarter: frame = Rect(v.minX(), top, halfW, halfH); break;
        case TidyUpLayoutSlot::topRightQuarter: frame = Rect(right, top, halfW, halfH); break;
        case TidyUpLayoutSlot::bottomLeftQuarter: frame = Rect(v.minX(), v.minY(), halfW, halfH); break;
        case TidyUpLayoutSlot::bottomRightQuarter: frame = Rect(right, v.minY(), halfW, halfH); break;
    }
    return roundedToWholePoints(frame);
}

double tidyUpRoughSlotTolerance(WindowLayoutGap gap) {
    switch (gap) {
        case WindowLayoutGap::spacious: return 48;
        case WindowLayoutGap::generous: return 64;
        default: return 40;
    }
}

bool tidyUpIsOnScreen(const std::optional<Rect>& bounds, const Rect& screenFrame) {
    if (!bounds) return false;
    const double whole = area(*bounds);
    // The negated comparison also rejects a NaN area, and a zero area never reaches the division
    // below.
    if (!(whole > 0)) return false;
    // The share is of the window, not of the screen: an 800 by 600 window with 400 by 600 inside
    // the screen frame gives exactly 0.5 and counts.
    return area(bounds->intersection(screenFrame)) / whole >= 0.5;
}

bool tidyUpNearlyFillsScreen(const Rect& frame, const WindowLayoutContext& context) {
    // A window already on the available frame can still cover most of the screen. Leaving here
    // keeps the maximize rule from proposing it again.
    if (frame.isApproximatelyEqual(context.availableFrame(), placedFrameTolerance)) return false;
    const Rect& s = context.screenFrame;
    // The floor of 1 avoids a division by zero for an empty screen frame.
    const double coverage = area(frame.intersection(s)) / std::max(area(s), 1.0);
    const double e = context.gap == WindowLayoutGap::generous ? 64 : 48;
    const bool spansX = frame.width() >= fullScreenShare * s.width() ||
                        (std::abs(frame.minX() - s.minX()) <= e && std::abs(frame.maxX() - s.maxX()) <= e);
    const bool spansY = frame.height() >= fullScreenShare * s.height() ||
                        (std::abs(frame.minY() - s.minY()) <= e && std::abs(frame.maxY() - s.maxY()) <= e);
    // Two long sides are not enough. Inside a 1000 by 1000 screen, a 960 by 950 window covers
    // 0.912 and passes, while a 940 by 940 one covers 0.8836 and fails.
    return coverage >= fullScreenShare && spansX && spansY;
}

std::vector<TidyUpCandidate> tidyUpMaximizeCandidates(const std::vector<SelectedWindow>& windows,
                                                      const Rect& screenFrame, const WindowLayoutContext& context) {
    return eachOnScreen(windows, screenFrame, [&](const Rect& bounds) -> std::optional<WindowPlacementCommand> {
        if (!tidyUpNearlyFillsScreen(bounds, context)) return std::nullopt;
        return WindowPlacementCommand::maximize();
    });
}

std::vector<TidyUpCandidate> tidyUpCommonLayoutCandidates(const std::vector<SelectedWindow>& windows,
                                                          const Rect& screenFrame, const WindowLayoutContext& context) {
    const double tolerance = tidyUpRoughSlotTolerance(context.gap);
    return eachOnScreen(windows, screenFrame, [&](const Rect& bounds) -> std::optional<WindowPlacementCommand> {
        // The gapless frame serves to recognise the slot and the gapped one is the target, so a
        // window can match a slot and still need a move. Where several slots match, the list order
        // decides.
        for (const TidyUpLayoutSlot slot : tidyUpLayoutSlots) {
            if (!bounds.isApproximatelyEqual(roughFrame(slot, context), tolerance)) continue;
            const Rect exact = slotFrame(slot, context);
            // A window already in one slot may still roughly match another; the first one that
            // needs a change wins.
            if (!bounds.isApproximatelyEqual(exact, placedFrameTolerance)) return WindowPlacementCommand::frame(exact);
        }
        return std::nullopt;
    });
}

std::vector<TidyUpCandidate> tidyUpOversizedCandidates(const std::vector<SelectedWindow>& windows,
                                                       const Rect& screenFrame, const WindowLayoutContext& context) {
    const Rect available = context.availableFrame();
    return eachOnScreen(windows, screenFrame, [&](const Rect& bounds) -> std::optional<WindowPlacementCommand> {
        // One side that is too long is enough to shrink the window; one exactly as large as the
        // available frame is left alone.
        if (bounds.width() <= available.width() && bounds.height() <= available.height()) return std::nullopt;
        const Rect shrunk = fittedInside(bounds, available);
        if (isWithinOnePoint(shrunk, bounds)) return std::nullopt;
        return WindowPlacementCommand::frame(shrunk);
    });
}

std::vector<TidyUpCandidate> tidyUpOffscreenCandidates(const std::vector<SelectedWindow>& windows,
                                                       const Rect& screenFrame, const WindowLayoutContext& context) {
    const Rect v = context.availableFrame();
    return eachOnScreen(windows, screenFrame, [&](const Rect& f) -> std::optional<WindowPlacementCommand> {
        // Moving alone cannot bring a larger window inside, so it is left to
        // tidyUpOversizedCandidates.
        if (f.width() > v.width() || f.height() > v.height()) return std::nullopt;
        if (f.minX() >= v.minX() && f.maxX() <= v.maxX() && f.minY() >= v.minY() && f.maxY() <= v.maxY()) {
            return std::nullopt;
        }
        const Rect moved = roundedToWholePoints(keptInside(f, v));
        if (isWithinOnePoint(moved, f)) return std::nullopt;
        return WindowPlacementCommand::frame(moved);
    });
}

std::optional<Rect> tidyUpOuterGapFrame(const Rect& frame, const WindowLayoutContext& context) {
    const Rect v = context.availableFrame();
    // Past this check a window can stick out on only one side in each direction, so `axis` never
    // has to weigh two corrections against each other.
    if (frame.width() > v.width() || frame.height() > v.height()) return std::nullopt;
    // Returns the new lower coordinate for one direction. With bounds from 10 to 990, a window
    // from 700 to 1000 gets 990 - 300 = 690, one starting at 4 gets 10, and one already between
    // them keeps its place.
    const auto axis = [](double minimum, double maximum, double length, double boundsMin, double boundsMax) {
        if (minimum < boundsMin) return boundsMin;
        if (maximum > boundsMax) return boundsMax - length;
        return minimum;
    };
    const Rect moved = roundedToWholePoints(Rect(axis(frame.minX(), frame.maxX(), frame.width(), v.minX(), v.maxX()),
                                                 axis(frame.minY(), frame.maxY(), frame.height(), v.minY(), v.maxY()),
                                                 frame.width(), frame.height()));
    if (isWithinOnePoint(moved, frame)) return std::nullopt;
    return moved;
}

std::vector<TidyUpCandidate> tidyUpOuterScreenGapCandidates(const std::vector<SelectedWindow>& windows,
                                                            const Rect& screenFrame,
                                                            const WindowLayoutContext& context) {
    const double tolerance = tidyUpRoughSlotTolerance(context.gap);
    return eachOnScreen(windows, screenFrame, [&](const Rect& bounds) -> std::optional<WindowPlacementCommand> {
        // Such windows are the business of tidyUpMaximizeCandidates; nudging them here would
        // compete with that rule.
        if (tidyUpNearlyFillsScreen(bounds, context)) return std::nullopt;
        // Both frames are tried because a window may be only roughly in a slot or already snapped
        // to it with gaps. Either way this rule must not shift it out of its layout.
        const bool laidOut = std::ranges::any_of(tidyUpLayoutSlots, [&](TidyUpLayoutSlot slot) {
            return bounds.isApproximatelyEqual(roughFrame(slot, context), tolerance) ||
                   bounds.isApproximatelyEqual(slotFrame(slot, context), tolerance);
        });
        if (laidOut) return std::nullopt;
        const auto moved = tidyUpOuterGapFrame(bounds, context);
        if (!moved) return std::nullopt;
        return WindowPlacementCommand::frame(*moved);
    });
}

}  // namespace torvane
