/*
 * Carries out arrow-key steps on the region tree: moving the selection to another leaf, or adding
 * a region by extending or splitting. Each method follows the child that holds the selected id
 * downwards, and where a split along the pressed axis matters, the innermost one acts before its
 * ancestors. Moving compares leaf frames, so it needs the frame this node is laid out in; the
 * edits work on structure alone. The edits take no set of excluded regions, so canSplitRegion is
 * the separate question to ask about those. The selected and next ids are in-out arguments that
 * change only when a step succeeds.
 */
#include <algorithm>
#include <cmath>

#include "Features/Layout/LayoutPlacementNode.hpp"

namespace torvane {

namespace {

using Direction = LayoutPlacementDirection;
// A leaf's extent across the direction, and whether it lies wholly on the direction's side of the
// selected frame while overlapping it across the direction.
struct Across {
    double start;
    double end;
};

// The extent at right angles to the movement: top to bottom for left and right, left to right for
// up and down.
Across acrossExtent(const Rect& rect, Direction direction) {
    return axisOf(direction) == LayoutPlacementAxis::horizontal ? Across{rect.minY(), rect.maxY()}
                                                                : Across{rect.minX(), rect.maxX()};
}

bool liesBeside(const Rect& leaf, const Rect& selected, Direction direction) {
    const Across l = acrossExtent(leaf, direction);
    const Across s = acrossExtent(selected, direction);
    // The overlap must exceed the tolerance, so a leaf that meets the selected frame only at a
    // corner does not count as beside it.
    if (!(l.start < s.end - layoutUnitTolerance && s.start + layoutUnitTolerance < l.end)) return false;
    switch (direction) {
        // Here the tolerance is lenient instead: edges that should coincide can differ slightly
        // after the divisions in splitChildFrames, and a touching leaf must still pass.
        case Direction::left: return leaf.maxX() <= selected.minX() + layoutUnitTolerance;
        case Direction::right: return selected.maxX() - layoutUnitTolerance <= leaf.minX();
        case Direction::up: return leaf.maxY() <= selected.minY() + layoutUnitTolerance;
        case Direction::down: return selected.maxY() - layoutUnitTolerance <= leaf.minY();
    }
    return false;
}

// The gap between the facing edges, 0 for touching frames. Rounding can make it slightly negative,
// which the tolerant comparison in isPreferred absorbs.
double distanceAlong(const Rect& leaf, const Rect& selected, Direction direction) {
    switch (direction) {
        case Direction::left: return selected.minX() - leaf.maxX();
        case Direction::right: return leaf.minX() - selected.maxX();
        case Direction::up: return selected.minY() - leaf.maxY();
        case Direction::down: return leaf.minY() - selected.maxY();
    }
    return 0;
}

// Whether `candidate` beats `best` as the region an arrow step from `selected` reaches: the first
// rule that tells them apart decides (the centre line, the overlap, the distance, the centre's
// offset, then the smaller id).
bool isPreferred(const LayoutPlacementTreeRegion& candidate, const LayoutPlacementTreeRegion& best, const Rect& selected,
                 Direction direction) {
    const Across s = acrossExtent(selected, direction);
    const double centre = (s.start + s.end) / 2;
    const Across c = acrossExtent(candidate.region, direction);
    const Across b = acrossExtent(best.region, direction);

    const auto spansCentre = [centre](const Across& extent) {
        return extent.start <= centre + layoutUnitTolerance && centre - layoutUnitTolerance <= extent.end;
    };
    // Beside a selected frame spanning 0 to 1, a column weighted {1, 3} has leaves at 0 to 0.25
    // and 0.25 to 1. Only the second reaches the centre line at 0.5, so it wins here.
    if (spansCentre(c) != spansCentre(b)) return spansCentre(c);

    const auto overlap = [&s](const Across& extent) {
        return std::max(0.0, std::min(s.end, extent.end) - std::max(s.start, extent.start));
    };
    if (std::abs(overlap(c) - overlap(b)) > layoutUnitTolerance) return overlap(c) > overlap(b);

    const double candidateDistance = distanceAlong(candidate.region, selected, direction);
    const double bestDistance = distanceAlong(best.region, selected, direction);
    // Overlaps within the tolerance count as equal, so the nearer leaf is preferred only once the
    // overlap has failed to decide.
    if (std::abs(candidateDistance - bestDistance) > layoutUnitTolerance) return candidateDistance < bestDistance;

    const double candidateOffset = std::abs((c.start + c.end) / 2 - centre);
    const double bestOffset = std::abs((b.start + b.end) / 2 - centre);
    if (std::abs(candidateOffset - bestOffset) > layoutUnitTolerance) return candidateOffset < bestOffset;

    // Two equal halves beside a full-height selection tie on every rule above: both touch 0.5,
    // overlap by 0.5, lie equally far away and have centres 0.25 off. The id makes the choice
    // repeatable.
    return candidate.id < best.id;
}

}  // namespace

bool LayoutPlacementNode::moveSelection(LayoutRegionID& selected, Direction direction, const LayoutRegionIDSet& excluding,
                                        const Rect& frame) const {
    if (isRegion_) return false;
    const auto held = childIndexContaining(selected);
    if (!held) return false;
    const auto frames = splitChildFrames(children_, weights_, axis_, frame);
    // A split across the direction has no child further along it, so only the held child can
    // answer; if it cannot, the caller tries its own siblings.
    if (axis_ != axisOf(direction)) return children_[*held].moveSelection(selected, direction, excluding, frames[*held]);

    if (children_[*held].moveSelection(selected, direction, excluding, frames[*held])) return true;

    std::optional<Rect> selectedFrame;
    // Recovers the leaf's own frame, since the held child may be a whole subtree and neighbours
    // must be judged against the leaf.
    for (const auto& leaf : children_[*held].treeRegions(frames[*held])) {
        if (leaf.id == selected) selectedFrame = leaf.region;
    }
    const bool forward = isForward(direction);
    const std::ptrdiff_t step = forward ? 1 : -1;
    // Signed, so that stepping left from child 0 reaches -1 and ends the loop instead of wrapping
    // round. Siblings are tried from the nearest outwards, which lets a step jump over one whose
    // regions are all excluded.
    for (auto index = static_cast<std::ptrdiff_t>(*held) + step;
         index >= 0 && index < static_cast<std::ptrdiff_t>(children_.size()); index += step) {
        const auto& sibling = children_[static_cast<std::size_t>(index)];
        const auto found = selectedFrame ? sibling.neighborRegion(*selectedFrame, direction, excluding,
                                                                  frames[static_cast<std::size_t>(index)])
                           : forward     ? sibling.firstRegion(excluding)
                                         : sibling.lastRegion(excluding);
        if (found) {
            selected = *found;
            return true;
        }
    }
    return false;
}

std::optional<LayoutRegionID> LayoutPlacementNode::neighborRegion(const Rect& selectedFrame, Direction direction,
                                                                  const LayoutRegionIDSet& excluding,
                                                                  const Rect& frame) const {
    std::optional<LayoutPlacementTreeRegion> best;
    for (const auto& leaf : treeRegions(frame)) {
        if (excluding.contains(leaf.id) || !liesBeside(leaf.region, selectedFrame, direction)) continue;
        if (!best || isPreferred(leaf, *best, selectedFrame, direction)) best = leaf;
    }
    if (best) return best->id;
    // With no allowed leaf beside the selection, the step still enters this subtree. In h(v(1, 2),
    // v(3, 4)) with equal weights, going right from 1 with 3 excluded finds that 4 lies lower and
    // does not overlap, so firstRegion returns 4.
    return isForward(direction) ? firstRegion(excluding) : lastRegion(excluding);
}

bool LayoutPlacementNode::canSplitRegion(LayoutRegionID selected, LayoutPlacementAxis axis,
                                         const LayoutRegionIDSet& excluding) const {
    if (isRegion_) return id_ == selected && !excluding.contains(id_);
    const auto held = childIndexContaining(selected);
    if (!held) return false;
    // Applies at every aligned split on the way down. In h(1, v(2, 3)) with 1 excluded, 2 can be
    // split vertically, because the root is horizontal and is not tested, but not horizontally.
    if (axis_ == axis) {
        for (const LayoutRegionID id : regionIDs()) {
            if (excluding.contains(id)) return false;
        }
    }
    return children_[*held].canSplitRegion(selected, axis, excluding);
}

bool LayoutPlacementNode::extendAlignedSplit(LayoutRegionID& selected, Direction direction,
                                             LayoutRegionID& nextRegionID) {
    if (isRegion_) return false;
    const auto held = childIndexContaining(selected);
    if (!held) return false;
    // The innermost split gets the first chance; an outer one is extended only if nothing below it
    // could be.
    if (children_[*held].extendAlignedSplit(selected, direction, nextRegionID)) return true;
    if (axis_ != axisOf(direction)) return false;

    const bool forward = isForward(direction);
    const std::size_t edge = forward ? children_.size() - 1 : 0;
    // The held child may be a subtree: it is enough that the selection lies somewhere within the
    // edge child.
    if (*held != edge) return false;
    const auto added = region(nextRegionID);
    if (forward) {
        children_.push_back(added);
    } else {
        children_.insert(children_.begin(), added);
    }
    selected = nextRegionID;
    ++nextRegionID;
    // The old weights have no entry for the new child. With 2 selected, pressing right turns h(1,
    // 2){1, 3} into three equal columns, and the selection moves to the new one.
    weights_.reset();
    return true;
}

bool LayoutPlacementNode::splitRegion(LayoutRegionID selected, Direction direction, LayoutRegionID& nextRegionID) {
    if (isRegion_) {
        if (id_ != selected) return false;
        // The selected id stays on the pressed side and the new id takes the other half: pressing
        // right on 1 with next id 5 gives h(5, 1), pressing left gives h(1, 5). The leaf is
        // replaced in place, so the parent's weights still match its children.
        auto added = region(nextRegionID);
        auto kept = region(selected);
        *this = isForward(direction) ? split(axisOf(direction), {std::move(added), std::move(kept)})
                                     : split(axisOf(direction), {std::move(kept), std::move(added)});
        ++nextRegionID;
        return true;
    }
    const auto held = childIndexContaining(selected);
    return held && children_[*held].splitRegion(selected, direction, nextRegionID);
}

}  // namespace torvane
