/*
 * Proposes small moves and resizes that line windows up with each other, and returns them as
 * candidates without placing anything. One path takes windows in pairs and resizes the left or
 * lower one to leave the configured gap. The other gathers the same edge of the framed windows,
 * clusters the coordinates and snaps each cluster to its rounded median. Both measure from the
 * frames they were given, so a candidate does not take earlier ones into account. A set of window
 * ids in each path keeps a window to one candidate per call.
 */
#include "Features/Layout/TidyUpEdgeRules.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "Features/Layout/LayoutRectGeometry.hpp"

namespace torvane {

namespace {

// A window a rule resizes stays at least this wide and high.
constexpr double minimumSide = 80;

// Edges that coincide count as inside, and there is no tolerance: half a point outside fails.
bool contains(const Rect& outer, const Rect& inner) {
    return outer.minX() <= inner.minX() && inner.maxX() <= outer.maxX() && outer.minY() <= inner.minY() &&
           inner.maxY() <= outer.maxY();
}

// A proposed edge past the window's opposite edge would turn it inside out; rounding must not hide
// that as a positive size.
bool isInsideOut(const Rect& proposed) { return proposed.size.width < 0 || proposed.size.height < 0; }

// Callers pass the rounded frame here and run isInsideOut on the unrounded one. Comparing with the
// current frame keeps a window that is already in place from being proposed again.
bool isAcceptable(const Rect& proposed, const Rect& bounds, const Rect& current) {
    return proposed.width() >= minimumSide && proposed.height() >= minimumSide && contains(bounds, proposed) &&
           !isWithinOnePoint(proposed, current);
}

// The space between the two windows fits the mode: an overlap for `tinyOverlaps`, a gap that is not
// yet the configured one for `splitGaps`, either no more than the tolerance away.
bool fitsMode(double space, double gap, double tolerance, TidyUpEdgeAlignmentMode mode) {
    // Touching windows have a space of 0 and belong to `splitGaps`. With a gap of 16 and a
    // tolerance of 32, that mode takes spaces from 0 to 48, except those from 15 to 17, which
    // already count as the gap.
    if (mode == TidyUpEdgeAlignmentMode::tinyOverlaps) return space < 0 && std::abs(space) <= tolerance;
    const double off = std::abs(space - gap);
    return space >= 0 && off > 1 && off <= tolerance;
}

// The order decides which edge wins: a window placed for its minX edge gets no candidate for the
// later ones.
constexpr std::array windowEdges{WindowEdge::minX, WindowEdge::maxX, WindowEdge::minY, WindowEdge::maxY};

}  // namespace

// `window` must point at a live FramedWindow before this is called.
double EdgeObservation::coordinate() const {
    switch (edge) {
        case WindowEdge::minX: return window->frame.minX();
        case WindowEdge::maxX: return window->frame.maxX();
        case WindowEdge::minY: return window->frame.minY();
        case WindowEdge::maxY: return window->frame.maxY();
    }
    return 0;
}

double tidyUpEdgeTolerance(WindowLayoutGap gap) {
    switch (gap) {
        case WindowLayoutGap::none:
        case WindowLayoutGap::compact: return 24;
        case WindowLayoutGap::standard: return 32;
        case WindowLayoutGap::spacious: return 48;
        case WindowLayoutGap::generous: return 64;
    }
    return 24;
}

double tidyUpClusterThreshold(WindowLayoutGap gap) { return clampedLowerBoundLast(points(gap), 10, 18); }

std::vector<FramedWindow> tidyUpFramedWindows(const std::vector<SelectedWindow>& windows,
                                              const std::set<Uuid>& excludedWindowIDs, const Rect& screenFrame) {
    std::vector<FramedWindow> framed;
    for (const auto& window : windows) {
        if (excludedWindowIDs.contains(window.window.id)) continue;
        // This check also turns away windows without bounds, which is what lets the next line
        // dereference them.
        if (!tidyUpIsOnScreen(window.window.bounds, screenFrame)) continue;
        framed.push_back({window, *window.window.bounds});
    }
    return framed;
}

std::optional<TidyUpCandidate> tidyUpEdgeAlignmentCandidate(const FramedWindow& a, const FramedWindow& b,
                                                            const WindowLayoutContext& context,
                                                            TidyUpEdgeAlignmentMode mode) {
    const double t = tidyUpEdgeTolerance(context.gap);
    const double g = points(context.gap);

    // On equal minX values `a` counts as left, so the argument order breaks the tie.
    const FramedWindow& left = a.frame.minX() <= b.frame.minX() ? a : b;
    const FramedWindow& right = &left == &a ? b : a;
    const Rect& l = left.frame;
    const Rect& r = right.frame;
    if (std::abs(l.minY() - r.minY()) <= t && std::abs(l.maxY() - r.maxY()) <= t &&
        fitsMode(r.minX() - l.maxX(), g, t, mode)) {
        // Only the right edge moves. With l from 0 to 410, r starting at 400 and a gap of 16, the
        // space is -10 and the new width is 400 - 16 - 0 = 384.
        const Rect resized(l.minX(), l.minY(), r.minX() - g - l.minX(), l.height());
        const Rect proposed = roundedToWholePoints(resized);
        // A rejected proposal does not end the function; the pair is still tried as a stacked one
        // below.
        if (!isInsideOut(resized) && isAcceptable(proposed, context.screenFrame, l)) {
            return TidyUpCandidate{left.target, WindowPlacementCommand::frame(proposed)};
        }
    }

    const FramedWindow& lower = a.frame.minY() <= b.frame.minY() ? a : b;
    const FramedWindow& upper = &lower == &a ? b : a;
    const Rect& low = lower.frame;
    const Rect& up = upper.frame;
    if (!(std::abs(low.minX() - up.minX()) <= t && std::abs(low.maxX() - up.maxX()) <= t)) return std::nullopt;
    if (!fitsMode(up.minY() - low.maxY(), g, t, mode)) return std::nullopt;
    const Rect resized(low.minX(), low.minY(), low.width(), up.minY() - g - low.minY());
    const Rect proposed = roundedToWholePoints(resized);
    if (isInsideOut(resized) || !isAcceptable(proposed, context.screenFrame, low)) return std::nullopt;
    return TidyUpCandidate{lower.target, WindowPlacementCommand::frame(proposed)};
}

std::vector<TidyUpCandidate> tidyUpEdgeAlignmentCandidates(const std::vector<FramedWindow>& windows,
                                                           const WindowLayoutContext& context,
                                                           TidyUpEdgeAlignmentMode mode) {
    std::vector<TidyUpCandidate> candidates;
    std::set<Uuid> placed;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        for (std::size_t j = i + 1; j < windows.size(); ++j) {
            auto candidate = tidyUpEdgeAlignmentCandidate(windows[i], windows[j], context, mode);
            // The insert comes second so that only a real candidate marks its window as placed.
            // Later pairs that would resize the same window are dropped, so input order decides
            // which partner counts.
            if (candidate && placed.insert(candidate->target.window.id).second) candidates.push_back(std::move(*candidate));
        }
    }
    return candidates;
}

std::vector<std::vector<EdgeObservation>> tidyUpEdgeClusters(std::vector<EdgeObservation> observations,
                                                             double threshold) {
    std::ranges::stable_sort(observations, {}, &EdgeObservation::coordinate);
    std::vector<std::vector<EdgeObservation>> clusters;
    std::vector<EdgeObservation> current;
    const auto close = [&] {
        // A lone edge has nothing to align with and is dropped. Clearing after the move gives
        // `current` a defined empty state for the next cluster.
        if (current.size() >= 2) clusters.push_back(std::move(current));
        current.clear();
    };
    for (auto& observation : observations) {
        // The comparison is with the previous edge, not the first, so a cluster may span more than
        // the threshold: at 10, edges 100, 108, 116 and 140 give one cluster of the first three,
        // and 140 is left alone.
        if (!current.empty() && observation.coordinate() - current.back().coordinate() > threshold) close();
        current.push_back(std::move(observation));
    }
    // The last run has no later edge to end it, so it is closed here.
    close();
    return clusters;
}

double tidyUpMedian(std::vector<double> values) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

std::vector<TidyUpCandidate> tidyUpNearbyEdgeCandidates(const std::vector<SelectedWindow>& windows,
                                                        const WindowLayoutContext& context,
                                                        const std::set<Uuid>& excludedWindowIDs,
                                                        const Rect& screenFrame) {
    // The observations hold pointers into `framed`, so it must stay unchanged and in scope while
    // clusters are in use.
    const auto framed = tidyUpFramedWindows(windows, excludedWindowIDs, screenFrame);
    const Rect v = context.availableFrame();
    const double threshold = tidyUpClusterThreshold(context.gap);
    std::vector<TidyUpCandidate> candidates;
    std::set<Uuid> placed;
    for (const WindowEdge edge : windowEdges) {
        std::vector<EdgeObservation> observations;
        observations.reserve(framed.size());
        for (const auto& window : framed) observations.push_back({&window, edge});
        for (const auto& cluster : tidyUpEdgeClusters(std::move(observations), threshold)) {
            std::vector<double> coordinates;
            for (const auto& member : cluster) coordinates.push_back(member.coordinate());
            // Rounding once gives the whole cluster one target: 100, 108 and 117 give 108, so the
            // outer two move and the middle one stays.
            const double target = std::round(tidyUpMedian(coordinates));
            for (const auto& member : cluster) {
                // A member skipped here is not marked as placed, so a later edge may still move
                // its window.
                if (std::abs(member.coordinate() - target) <= 1) continue;
                const Rect& f = member.window->frame;
                Rect proposed = f;
                // minX and minY shift the window and keep its size; maxX and maxY keep the origin
                // and change the size.
                switch (edge) {
                    case WindowEdge::minX: proposed = Rect(target, f.minY(), f.width(), f.height()); break;
                    case WindowEdge::maxX: proposed = Rect(f.minX(), f.minY(), target - f.minX(), f.height()); break;
                    case WindowEdge::minY: proposed = Rect(f.minX(), target, f.width(), f.height()); break;
                    case WindowEdge::maxY: proposed = Rect(f.minX(), f.minY(), f.width(), target - f.minY()); break;
                }
                const Rect kept = roundedToWholePoints(keptInside(proposed, v));
                // The sign test needs the raw proposal, since `kept` has already been adjusted and
                // rounded. The bounds are the available frame, not the whole screen frame as in
                // the pair rules.
                if (isInsideOut(proposed) || !isAcceptable(kept, v, f)) continue;
                if (placed.insert(member.window->target.window.id).second) {
                    candidates.push_back({member.window->target, WindowPlacementCommand::frame(kept)});
                }
            }
        }
    }
    return candidates;
}

}  // namespace torvane
