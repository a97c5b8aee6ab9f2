/*
 * Checks rules that must hold for whatever layout the generator grows, instead of listing expected
 * results. Each test starts its own generator from the same seed, so tests do not influence each
 * other, but within a test the draws form one sequence: adding or moving a draw changes the cases
 * after it. Edits are checked on the tree, gapped frames on the rectangles made from it, resize
 * steps on the weights of the changed split, and resized frames on rectangles drawn without a
 * tree. Drawn numbers index the enum case lists, so their ranges must fit those lists.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include <gtest/gtest.h>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/LayoutRegionFrames.hpp"
#include "Features/Layout/LayoutRegionResizePlan.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"
#include "LayoutTestSupport.hpp"

// Properties over layouts grown at random from a fixed seed, so every run checks the same cases.
namespace torvane::layout_property_tests {
namespace {

using testing::randomLayout;
using testing::text;

constexpr unsigned seed = 20250101;
// Rounding error allowed when comparing screen coordinates, in points.
constexpr double slack = 1e-6;

// Region ids unique, the next id above all of them, the selection inside the tree and every split
// with two or more children.
::testing::AssertionResult isWellFormed(const LayoutPlacementSelection& selection) {
    auto ids = selection.root.regionIDs();
    // Sorting serves three checks: adjacent_find sees only equal neighbours, back() is then the
    // largest id, and includes needs sorted ranges. The combined set must iterate in ascending
    // order for the same reason.
    std::ranges::sort(ids);
    if (std::ranges::adjacent_find(ids) != ids.end()) return ::testing::AssertionFailure() << "duplicate id";
    // The next added region takes this id, so with regions 0, 1 and 2 it has to be at least 3.
    if (!ids.empty() && ids.back() >= selection.nextRegionID) return ::testing::AssertionFailure() << "next id reused";
    if (!selection.root.containsRegion(selection.selectedRegionID)) return ::testing::AssertionFailure() << "selection left";
    if (selection.combinedSelection) {
        const auto& combined = *selection.combinedSelection;
        // A single region is expressed by having no combined selection, so a set of one counts as
        // malformed.
        if (combined.regionIDs.size() < 2 || !combined.regionIDs.contains(combined.anchorRegionID) ||
            !std::ranges::includes(ids, combined.regionIDs)) {
            return ::testing::AssertionFailure() << "combined selection " << text(combined.regionIDs);
        }
    }
    // The lambda receives itself as an argument because it cannot use its own name inside its
    // initializer. The recursion ends at regions.
    const auto splitsHaveTwo = [](const LayoutPlacementNode& node, const auto& self) -> bool {
        if (node.isRegion()) return true;
        return node.children().size() >= 2 &&
               std::ranges::all_of(node.children(), [&self](const auto& child) { return self(child, self); });
    };
    if (!splitsHaveTwo(selection.root, splitsHaveTwo)) return ::testing::AssertionFailure() << "a split of one";
    return ::testing::AssertionSuccess();
}

TEST(LayoutPropertyTests, EditsNeverLeaveTheTree) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> direction(0, 3);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int round = 0; round < 200; ++round) {
        auto selection = randomLayout(random, 2 + round % 20);
        // Read once before the steps, so regions added by later splits are never excluded.
        const auto ids = selection.root.regionIDs();
        for (int step = 0; step < 30; ++step) {
            LayoutRegionIDSet excluding;
            for (const auto id : ids) {
                // Each id is excluded with a chance of one in four, drawn anew for every step.
                if (coin(random) == 0) excluding.insert(id);
            }
            const auto d = static_cast<LayoutPlacementDirection>(direction(random));
            // Kept only so that a failure can print the tree the step started from.
            const auto before = selection;
            if (coin(random) < 2) {
                selection.moveOrSplit(d, excluding);
            } else {
                selection.combine(d, excluding);
            }
            ASSERT_TRUE(isWellFormed(selection)) << text(before.root) << " then " << text(selection.root);
            // A move alone never changes the tree.
            LayoutRegionID moved = selection.selectedRegionID;
            // The call writes its result into moved, which is a copy, so this extra move does not
            // change where the next step starts.
            selection.root.moveSelection(moved, d, excluding, layoutUnitSquare);
            ASSERT_TRUE(selection.root.containsRegion(moved));
            // A move that finds no target may stay on an excluded region. Arriving on another
            // excluded region is what must not happen.
            ASSERT_FALSE(excluding.contains(moved) && moved != selection.selectedRegionID);
        }
    }
}

TEST(LayoutPropertyTests, GappedFramesStayInsideApartAndOneGapFromTheirNeighbours) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> origin(-3000, 3000);
    std::uniform_int_distribution<int> gapIndex(0, 4);
    for (int round = 0; round < 300; ++round) {
        const auto selection = randomLayout(random, 1 + round % 40);
        const auto leaves = selection.root.treeRegions(layoutUnitSquare);
        // Leaves, unit rectangles and frames share one order, so index i means the same region in
        // all three.
        std::vector<Rect> unit;
        std::vector<double> xs;
        std::vector<double> ys;
        for (const auto& leaf : leaves) {
            unit.push_back(leaf.region);
            // Both edges of each region are collected so that the distinct ones give the number of
            // grid lines: two equal columns yield 0, 0.5, 0.5 and 1, which is three lines.
            xs.insert(xs.end(), {leaf.region.minX(), leaf.region.maxX()});
            ys.insert(ys.end(), {leaf.region.minY(), leaf.region.maxY()});
        }
        // Indexes 0 to 4 are drawn, so the gap enum must keep at least five cases.
        const auto gap = allCases<WindowLayoutGap>()[static_cast<std::size_t>(gapIndex(random))];
        const double g = points(gap);
        // Screens large enough for the gaps between all grid lines, up to a few thousand points.
        const auto length = [&](std::size_t lines) {
            // For example, a gap of 10 and three lines give at least 10 * 3 + 2 * 10 + 1 = 51
            // points. On a smaller screen regions could collapse for lack of room, which the check
            // on missing frames below does not accept.
            const double least = g * static_cast<double>(lines) + 2 * g + 1;
            return std::uniform_real_distribution<double>(least, least + 4000)(random);
        };
        const WindowLayoutContext context{Rect(origin(random), origin(random), length(distinctUnitEdges(xs).size()),
                                               length(distinctUnitEdges(ys).size())),
                                          gap};
        const Rect available = context.availableFrame();
        const auto frames = context.regionFrames(unit);
        ASSERT_EQ(frames.size(), leaves.size());

        double covered = 0;
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            // Only a region narrower than the unit tolerance may collapse.
            if (!frames[i]) {
                ASSERT_TRUE(unit[i].width() < 2 * layoutUnitTolerance || unit[i].height() < 2 * layoutUnitTolerance);
                continue;
            }
            const Rect& a = *frames[i];
            covered += area(a);
            ASSERT_TRUE(a.minX() >= available.minX() - slack && a.maxX() <= available.maxX() + slack &&
                        a.minY() >= available.minY() - slack && a.maxY() <= available.maxY() + slack)
                << text(selection.root) << " region " << leaves[i].id;
            for (std::size_t j = i + 1; j < leaves.size(); ++j) {
                if (!frames[j]) continue;
                const Rect& b = *frames[j];
                // Signed distance along one axis, whichever region comes first: 0 to 100 and 110
                // to 200 give max(10, -200) = 10. A negative value means that they overlap on this
                // axis.
                const double apartX = std::max(b.minX() - a.maxX(), a.minX() - b.maxX());
                const double apartY = std::max(b.minY() - a.maxY(), a.minY() - b.maxY());
                // Being apart on one axis is enough: regions side by side overlap vertically and
                // still do not touch.
                ASSERT_GE(std::max(apartX, apartY), g - slack) << text(selection.root) << " " << leaves[i].id << "/" << leaves[j].id;

                // Neighbours in the tree (sharing an edge and overlapping along it) are exactly one
                // gap apart on screen.
                const Rect& u = unit[i];
                const Rect& v = unit[j];
                // Requiring more than the tolerance keeps regions that meet only at a corner from
                // counting as neighbours.
                const bool overlapY = std::min(u.maxY(), v.maxY()) - std::max(u.minY(), v.minY()) > layoutUnitTolerance;
                const bool overlapX = std::min(u.maxX(), v.maxX()) - std::max(u.minX(), v.minX()) > layoutUnitTolerance;
                // Edges on the same grid line can differ by floating-point rounding, so they are
                // compared with a small tolerance.
                const bool besideX = std::abs(u.maxX() - v.minX()) < 1e-9 || std::abs(v.maxX() - u.minX()) < 1e-9;
                const bool besideY = std::abs(u.maxY() - v.minY()) < 1e-9 || std::abs(v.maxY() - u.minY()) < 1e-9;
                if (besideX && overlapY) {
                    ASSERT_NEAR(apartX, g, slack) << text(selection.root);
                }
                if (besideY && overlapX) {
                    ASSERT_NEAR(apartY, g, slack) << text(selection.root);
                }
            }
        }
        // Without a gap the regions tile the screen.
        if (gap == WindowLayoutGap::none) {
            // The tolerance grows with the area, since errors in the summed products do too: a
            // screen of 1000 by 1000 may be off by one square point.
            ASSERT_NEAR(covered, area(available), 1e-6 * area(available));
        }
    }
}

TEST(LayoutPropertyTests, ResizeStepsKeepTheCellTotal) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> density(0, 2);
    std::uniform_int_distribution<int> coin(0, 1);
    // Rounds without a plan are skipped, so they are counted here to prove at the end that enough
    // of the 300 really checked something.
    int planned = 0;
    for (int round = 0; round < 300; ++round) {
        auto selection = randomLayout(random, 2 + round % 30);
        // Sometimes a combined selection, so whole columns and rows are held too.
        selection.combine(static_cast<LayoutPlacementDirection>(round % 4), {});
        const int cells = cellCount(allCases<WindowResizeGridDensity>()[static_cast<std::size_t>(density(random))]);
        const auto ids = selection.selectedSet();
        // Located in the tree before the step; the path is used further down to find the same
        // split in the planned tree.
        const auto location = selection.root.splitContaining(ids);
        const auto plan = LayoutRegionResizePlan::step(selection.root, selection.selectedRegionID, selection.nextRegionID,
                                                       ids, cells, coin(random) == 1);
        if (!plan) continue;
        ++planned;
        ASSERT_TRUE(location);
        const LayoutPlacementNode* split = &plan->snapshot.root;
        // The path holds child indexes from the root downwards. It fits the planned tree only
        // because a step keeps the shape and changes nothing but weights. The pointer refers into
        // plan, which must outlive it.
        for (const auto index : location->path) split = &split->children()[index];
        // Weights are optional, so this has to hold before they are dereferenced below.
        ASSERT_TRUE(split->weights());
        const auto& weights = *split->weights();
        // With 12 cells, weights of 7 and 5 pass while 7 and 6 do not. The 64-bit start value
        // matters because accumulate sums in the type of that value.
        ASSERT_EQ(std::accumulate(weights.begin(), weights.end(), std::int64_t{0}), cells) << text(plan->snapshot.root);
        // Every child keeps at least one cell, so a step cannot shrink a region to nothing.
        ASSERT_TRUE(std::ranges::all_of(weights, [](std::int64_t w) { return w >= 1; }));
        // Comparing the lists also compares their order: a step must not add, remove or reorder
        // regions.
        ASSERT_EQ(plan->snapshot.root.regionIDs(), selection.root.regionIDs());
        ASSERT_EQ(plan->axis, split->axis());
    }
    ASSERT_GT(planned, 100);
}

TEST(LayoutPropertyTests, ResizedFramesStayInsideTheRoundedAvailableFrame) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-500, 2500);
    std::uniform_real_distribution<double> size(1, 3000);
    std::uniform_int_distribution<int> index(0, 2);
    std::uniform_int_distribution<int> steps(-30, 30);
    for (int round = 0; round < 2000; ++round) {
        // Adding 1 draws gap indexes 1 to 3 and leaves out the first case. The extra 200 keeps
        // each side of the screen at 201 points or more.
        const WindowLayoutContext context{Rect(coordinate(random), coordinate(random), size(random) + 200, size(random) + 200),
                                          allCases<WindowLayoutGap>()[static_cast<std::size_t>(index(random) + 1)]};
        const Rect bounds = roundedToWholePoints(context.availableFrame());
        // Drawn independently of the screen, so it may be larger than the available frame or lie
        // completely outside it. The result has to end up inside all the same.
        const Rect reference(coordinate(random), coordinate(random), size(random), size(random));
        // Step counts from -30 to 30 cover both signs, zero and long runs that push against the
        // limits.
        const Rect frame = context.resizedFrame(reference, allCases<WindowResizeGridDensity>()[static_cast<std::size_t>(index(random))],
                                                allCases<WindowResizeEdgeBehavior>()[static_cast<std::size_t>(index(random))],
                                                steps(random));
        // One point of leeway on each side allows for the rounding of the frame and of the bounds.
        ASSERT_TRUE(frame.minX() >= bounds.minX() - 1 && frame.maxX() <= bounds.maxX() + 1 &&
                    frame.minY() >= bounds.minY() - 1 && frame.maxY() <= bounds.maxY() + 1)
            << round;
        // Rounding leaves whole-point values unchanged, so equality shows that the returned frame
        // was already rounded.
        ASSERT_EQ(frame, roundedToWholePoints(frame));
    }
}

}  // namespace
}  // namespace torvane::layout_property_tests
