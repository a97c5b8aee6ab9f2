/*
 * Builds, compares, queries, lays out and prints the immutable-looking value tree that a screen is
 * divided into. Nearly every reader recurses from a split into its children and ends at the
 * leaves, where the region ids live. Geometry flows the other way: a frame is passed down from the
 * root and cut by splitChildFrames at each split, after normalizedSplitWeights has settled which
 * weights count. Stored weights stay exactly as given, so equality and printing see the raw list
 * while layout sees the normalized one.
 */
#include "Features/Layout/LayoutPlacementNode.hpp"

#include <algorithm>
#include <numeric>
#include <ostream>

namespace torvane {

LayoutPlacementNode LayoutPlacementNode::region(LayoutRegionID id) {
    LayoutPlacementNode node;
    node.id_ = id;
    return node;
}

// Nothing is checked here: an empty child list or weights that do not match the children are
// stored as given, and the layout code copes with both.
LayoutPlacementNode LayoutPlacementNode::split(LayoutPlacementAxis axis, std::vector<LayoutPlacementNode> children,
                                               std::optional<Weights> weights) {
    LayoutPlacementNode node;
    node.isRegion_ = false;
    node.axis_ = axis;
    node.children_ = std::move(children);
    node.weights_ = std::move(weights);
    return node;
}

bool LayoutPlacementNode::operator==(const LayoutPlacementNode& other) const {
    if (isRegion_ != other.isRegion_) return false;
    if (isRegion_) return id_ == other.id_;
    return axis_ == other.axis_ && weights_ == other.weights_ && children_ == other.children_;
}

std::vector<LayoutRegionID> LayoutPlacementNode::regionIDs() const {
    std::vector<LayoutRegionID> ids;
    // A lambda cannot name itself, so it receives itself as the second argument in order to
    // recurse.
    const auto collect = [&ids](const LayoutPlacementNode& node, const auto& self) -> void {
        if (node.isRegion_) {
            ids.push_back(node.id_);
            return;
        }
        for (const auto& child : node.children_) self(child, self);
    };
    collect(*this, collect);
    return ids;
}

bool LayoutPlacementNode::containsRegion(LayoutRegionID id) const {
    if (isRegion_) return id_ == id;
    return std::ranges::any_of(children_, [id](const LayoutPlacementNode& child) { return child.containsRegion(id); });
}

// With a duplicated id the earliest child wins. A region has no children and so yields none, even
// for its own id; the editing methods test isRegion_ before they call this.
std::optional<std::size_t> LayoutPlacementNode::childIndexContaining(LayoutRegionID id) const {
    for (std::size_t index = 0; index < children_.size(); ++index) {
        if (children_[index].containsRegion(id)) return index;
    }
    return std::nullopt;
}

std::vector<LayoutPlacementTreeRegion> LayoutPlacementNode::treeRegions(const Rect& frame) const {
    std::vector<LayoutPlacementTreeRegion> regions;
    appendTreeRegions(frame, regions);
    return regions;
}

void LayoutPlacementNode::appendTreeRegions(const Rect& frame, std::vector<LayoutPlacementTreeRegion>& regions) const {
    if (isRegion_) {
        regions.push_back({id_, frame});
        return;
    }
    // There is one frame per child, so indexing by child is in range; a split without children
    // gets no frames and adds no entries.
    const auto frames = splitChildFrames(children_, weights_, axis_, frame);
    for (std::size_t index = 0; index < children_.size(); ++index) children_[index].appendTreeRegions(frames[index], regions);
}

// A child whose leaves are all excluded yields none and the search moves on to the next one, so
// the result is none only when no leaf is left.
std::optional<LayoutRegionID> LayoutPlacementNode::firstRegion(const LayoutRegionIDSet& excluding) const {
    if (isRegion_) return excluding.contains(id_) ? std::nullopt : std::optional(id_);
    for (const auto& child : children_) {
        if (auto found = child.firstRegion(excluding)) return found;
    }
    return std::nullopt;
}

std::optional<LayoutRegionID> LayoutPlacementNode::lastRegion(const LayoutRegionIDSet& excluding) const {
    if (isRegion_) return excluding.contains(id_) ? std::nullopt : std::optional(id_);
    // Walks the children backwards at each level, so the result is the last allowed leaf of the
    // depth-first order.
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        if (auto found = child->lastRegion(excluding)) return found;
    }
    return std::nullopt;
}

// All or nothing: one bad weight discards the whole list. For two children {7, 9} is kept, while
// {7, 0} becomes {1, 1}; for three children {2, 1} becomes {1, 1, 1}.
LayoutPlacementNode::Weights normalizedSplitWeights(const std::optional<LayoutPlacementNode::Weights>& weights,
                                                    std::size_t childCount) {
    if (weights && weights->size() == childCount &&
        std::ranges::all_of(*weights, [](std::int64_t weight) { return weight >= 1; })) {
        return *weights;
    }
    return LayoutPlacementNode::Weights(childCount, 1);
}

std::vector<Rect> splitChildFrames(const std::vector<LayoutPlacementNode>& children,
                                   const std::optional<LayoutPlacementNode::Weights>& weights, LayoutPlacementAxis axis,
                                   const Rect& frame) {
    std::vector<Rect> frames;
    // The last-child rule below needs at least one child, and an empty split has nothing to place.
    if (children.empty()) return frames;
    frames.reserve(children.size());
    const auto used = normalizedSplitWeights(weights, children.size());
    // Summed as doubles: weights are only ever small, but a stored tree must not overflow.
    const double total = std::accumulate(used.begin(), used.end(), 0.0,
                                         [](double sum, std::int64_t weight) { return sum + static_cast<double>(weight); });
    const bool horizontal = axis == LayoutPlacementAxis::horizontal;
    const double length = horizontal ? frame.width() : frame.height();
    double offset = 0;
    for (std::size_t index = 0; index < children.size(); ++index) {
        // Weights {1, 3} over a width of 1 give 1 * 1 / 4 = 0.25 to the first child, and the last
        // takes 1 - 0.25 = 0.75. Taking the remainder keeps rounding in the divisions from leaving
        // a gap or overlap at the far edge.
        const double childLength =
            index + 1 == children.size() ? length - offset : length * static_cast<double>(used[index]) / total;
        frames.push_back(horizontal ? Rect(frame.minX() + offset, frame.minY(), childLength, frame.height())
                                    : Rect(frame.minX(), frame.minY() + offset, frame.width(), childLength));
        offset += childLength;
    }
    return frames;
}

std::ostream& operator<<(std::ostream& stream, const LayoutPlacementNode& node) {
    if (node.isRegion()) return stream << node.id();
    stream << (node.axis() == LayoutPlacementAxis::horizontal ? "h(" : "v(");
    for (std::size_t index = 0; index < node.children().size(); ++index) {
        stream << (index == 0 ? "" : ", ") << node.children()[index];
    }
    stream << ')';
    // Prints the weights as stored, even when layout would replace them with equal ones.
    if (node.weights()) {
        stream << '{';
        for (std::size_t index = 0; index < node.weights()->size(); ++index) {
            stream << (index == 0 ? "" : ", ") << (*node.weights())[index];
        }
        stream << '}';
    }
    return stream;
}

}  // namespace torvane
