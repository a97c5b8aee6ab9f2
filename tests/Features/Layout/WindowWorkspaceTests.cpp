/*
 * Checks how a workspace maps member windows to the regions of a layout tree: ordering, lookup,
 * removal, planned and applied assignments, moving the selection, and choosing what to focus. The
 * fixture holds a workspace, four ready-made windows and a table from title to member id; tests
 * place windows and then compare the result as short text such as "A{1} B{2}". Assignment runs in
 * two phases, a plan that names source, displaced members and destination, and an apply that
 * changes placements and slots. Layout, slots and placements are set by hand, so a test has to
 * install those it depends on before it asks the workspace anything.
 */
#include <map>
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "Features/Layout/WindowWorkspace.hpp"
#include "LayoutTestSupport.hpp"

namespace torvane::window_workspace_tests {
namespace {

using testing::layoutWindow;
using testing::text;
using testing::tree;

// A workspace over a layout, with windows whose members are named by their titles.
class WindowWorkspaceTests : public ::testing::Test {
protected:
    // Starts without slots: a test that sets none sees just the slots that applying a plan adds.
    WindowWorkspace workspace = WindowWorkspace::make(WorkspaceContext{1, 7});
    std::map<std::string, SelectedWindow> windows;

    // Numbers run from 10 to 13 and process ids from 110 to 113, so A is window 10 of process 110
    // and D is window 13 of process 113. Distinct processes matter where members are looked up or
    // removed by process id; with a shared one, removing B's process would take the others along.
    void SetUp() override {
        os::WindowID number = 10;
        for (const std::string name : {"A", "B", "C", "D"}) {
            windows[name] = layoutWindow(Rect(0, 0, 400, 300), 100 + static_cast<os::ProcessID>(number), name, number);
            ++number;
        }
    }

    void layout(const char* root) { workspace.layout = {tree(root), 0, 50}; }
    // The id comes from the title table, the rest from the window. Indexing the table would create
    // an entry for a title not yet placed, so the id has to be entered first, as place does.
    LiveWindowReference member(const std::string& name) {
        const auto& window = windows.at(name);
        return {memberIDs[name], window.owner.processIdentifier, window.owner.localizedName, windowFingerprint(window)};
    }
    // Enters a random id for the title before the reference is built from it, and appends to the
    // list, so the order of calls is the placement order. An empty region set is accepted and
    // gives a member that holds no region.
    void place(const std::string& name, LayoutRegionIDSet regions) {
        memberIDs.emplace(name, Uuid::random());
        workspace.placements.push_back({member(name), std::move(regions)});
    }
    // The members in list order with their regions: "A{1} B{2}".
    std::string placements(const std::vector<WorkspacePlacement>& list) const {
        // Maps ids back to titles through the table. A member whose id was never entered prints as
        // "new", which makes an unexpected member visible in a failed comparison.
        std::string out;
        for (const auto& placement : list) {
            std::string name = "new";
            for (const auto& [title, id] : memberIDs) {
                if (id == placement.id()) name = title;
            }
            out += (out.empty() ? "" : " ") + name + text(placement.regionIDs);
        }
        return out;
    }
    // Joins the slots in stored order without a separator, so {1, 2} and {4, 5} read "{1, 2}{4,
    // 5}".
    std::string slots() const {
        std::string out;
        for (const auto& slot : workspace.slotRegionIDs) out += text(slot);
        return out;
    }

    std::map<std::string, Uuid> memberIDs;
};

// B is placed after A and names region 5 first, yet leads the result because it also holds region
// 0, the first leaf of the tree. The occupied set still includes 8 and 9, which the layout lacks.
TEST_F(WindowWorkspaceTests, RegionOrderFollowsTheTreeNotThePlacementOrder) {
    layout("h(0, 3, 5)");
    place("A", {3});
    place("B", {5, 0});
    place("C", {8});
    place("D", {9});
    // C and D hold no region of the layout: they come last, by the text of their member ids.
    const bool cFirst = memberIDs["C"].text() < memberIDs["D"].text();
    EXPECT_EQ(placements(workspace.placementsInRegionOrder()), cFirst ? "B{0, 5} A{3} C{8} D{9}" : "B{0, 5} A{3} D{9} C{8}");
    EXPECT_EQ(text(workspace.occupiedRegionIDs()), "{0, 3, 5, 8, 9}");
}

TEST_F(WindowWorkspaceTests, MembersAreFoundByProcessAndFingerprint) {
    layout("h(1, 2)");
    place("A", {1});
    // A fresh window id stands for the same window being discovered again. The lookup has to
    // succeed regardless, while a different window-server number or a different process makes it
    // another window.
    auto rediscovered = windows["A"];
    rediscovered.window.id = Uuid::random();
    EXPECT_EQ(placements({*workspace.placement(rediscovered)}), "A{1}");

    auto renumbered = windows["A"];
    renumbered.window.cgWindowID = 11;
    EXPECT_EQ(workspace.placement(renumbered), std::nullopt);
    auto otherProcess = windows["A"];
    otherProcess.owner.processIdentifier = 999;
    otherProcess.window.ownerPID = 999;
    EXPECT_EQ(workspace.placement(otherProcess), std::nullopt);
}

TEST_F(WindowWorkspaceTests, SlotsPlacementsAndRemovals) {
    layout("h(1, 2, 4, 5)");
    workspace.slotRegionIDs = {{1, 2}, {4, 5}};
    place("A", {1, 2});
    place("B", {4, 5});
    place("C", {});
    // The request {2, 4} touches both slots and the first one in the list is returned. The overlap
    // query below, given the same regions, reports the holders of both.
    EXPECT_EQ(text(*workspace.slot({2, 4})), "{1, 2}");
    EXPECT_EQ(workspace.slot({}), std::nullopt);
    EXPECT_EQ(placements(workspace.placementsOverlapping({2, 4})), "A{1, 2} B{4, 5}");
    EXPECT_TRUE(workspace.placementsOverlapping({}).empty());

    // The random id belongs to no member and is ignored; A goes and the others keep their order.
    workspace.removePlacements(MemberIDSet{memberIDs["A"], Uuid::random()});
    EXPECT_EQ(placements(workspace.placements), "B{4, 5} C{}");
    // B runs in process 111 and C in 112, so removing by process leaves C, although C holds no
    // region.
    workspace.removePlacements(windows["B"].owner.processIdentifier);
    EXPECT_EQ(placements(workspace.placements), "C{}");
    // The slots stay: a later placement into one region of a slot still takes the whole slot.
    EXPECT_EQ(slots(), "{1, 2}{4, 5}");
    EXPECT_EQ(text(workspace.assignmentPlan(windows["D"], {5}).destinationRegionIDs), "{4, 5}");
}

TEST(WindowWorkspaceIdentityTests, NextIdentifierAndNextContext) {
    const Uuid a = Uuid::random();
    const Uuid b = Uuid::random();
    const Uuid c = Uuid::random();
    // The successor wraps around: after c comes a. An unknown or absent current identifier starts
    // at the first entry, and an empty list gives none.
    EXPECT_EQ(nextIdentifier(c, {a, b, c}), a);
    EXPECT_EQ(nextIdentifier(a, {a, b, c}), b);
    EXPECT_EQ(nextIdentifier(Uuid::random(), {a, b, c}), a);
    EXPECT_EQ(nextIdentifier(std::nullopt, {a, b, c}), a);
    EXPECT_EQ(nextIdentifier(a, {}), std::nullopt);

    const WorkspaceContext d1{1, 1};
    const WorkspaceContext d2{2, 1};
    const WorkspaceContext d3{3, std::nullopt};
    auto workspace = WindowWorkspace::make(d2);
    // The second argument holds contexts to skip. Starting from d2, d3 comes next but is skipped,
    // so the search wraps to d1. The workspace's own context is not an answer, which is why a list
    // of d2 alone gives none.
    EXPECT_EQ(workspace.nextContext({d1, d2, d3}, {d3}), d1);
    EXPECT_EQ(workspace.nextContext({d1, d2, d3}, {}), d3);
    EXPECT_EQ(workspace.nextContext({d1, d2, d3}, {d1, d3}), std::nullopt);
    EXPECT_EQ(workspace.nextContext({d2}, {}), std::nullopt);
    // Unlike nextIdentifier, a current context that is not in the list gives none instead of the
    // first entry.
    EXPECT_EQ(workspace.nextContext({d1, d3}, {}), std::nullopt);

    const WorkspaceContext noSpace{1, std::nullopt};
    const WorkspaceContext spaceZero{1, 0};
    // A context without a space must not be confused with space 0, neither by comparison nor as a
    // key in a hashed set. The last check needs equal contexts to hash alike.
    EXPECT_NE(noSpace, spaceZero);
    EXPECT_FALSE(std::unordered_set<WorkspaceContext>{noSpace}.contains(spaceZero));
    EXPECT_TRUE(std::unordered_set<WorkspaceContext>{noSpace}.contains(WorkspaceContext{1, std::nullopt}));
}

struct AssignmentCase {
    const char* name;
    const char* tree;
    // Members by title with their regions, in list order, and the slots.
    std::vector<std::pair<std::string, LayoutRegionIDSet>> members;
    std::vector<LayoutRegionIDSet> slots;
    std::string incoming;
    LayoutRegionIDSet request;
    // The plan: its source, the displaced members and the destination.
    const char* plan;
    // After applying with the swap flag set exactly when one member is displaced: the members,
    // the slots and whether the workspace just became full.
    const char* applied;
};

// Joins the fixture with the parameter interface, so a table row can use the same windows, placing
// and text helpers as the plain tests.
class WorkspaceAssignments : public WindowWorkspaceTests, public ::testing::WithParamInterface<AssignmentCase> {};

TEST_P(WorkspaceAssignments, PlanAndApply) {
    const auto& c = GetParam();
    layout(c.tree);
    for (const auto& [name, regions] : c.members) place(name, regions);
    workspace.slotRegionIDs = c.slots;

    // Planning is compared before anything is applied, so a failure shows whether the plan or its
    // application went wrong.
    const auto plan = workspace.assignmentPlan(windows.at(c.incoming), c.request);
    const std::string planText = "source " + (plan.source ? placements({*plan.source}) : "none") + " displaced [" +
                                 placements(plan.displaced) + "] destination " + text(plan.destinationRegionIDs);
    EXPECT_EQ(planText, c.plan);
    // A window that is already a member keeps its reference, id included. A newcomer gets a new
    // id, which is entered under its title with an apostrophe, so that C prints as "C'" after
    // applying; without that entry it would print as "new".
    if (plan.source) {
        EXPECT_EQ(plan.incoming, plan.source->member);
    } else {
        EXPECT_EQ(plan.incoming.fingerprint, windowFingerprint(windows.at(c.incoming)));
        EXPECT_EQ(plan.incoming.ownerName, windows.at(c.incoming).owner.localizedName);
        memberIDs[c.incoming + "'"] = plan.incoming.id;
    }

    // The swap flag is also set when a newcomer displaces one member. With no source there are no
    // regions to hand over, so in the first case B leaves instead of moving.
    const bool filled = workspace.apply(plan, plan.displaced.size() == 1);
    EXPECT_EQ(placements(workspace.placements) + " slots " + slots() + (filled ? " filled" : ""), c.applied);
}

// The expected lists also fix the order after applying: the moved or new member goes to the end,
// and a swapped one is put just before it. With A{1} B{2} C{3} and A going to region 2, the list
// becomes C{3} B{1} A{2}. Slots that lose their member remain, so A moving from 1 to 3 leaves {1}
// and adds {3}. "filled" appears just on the change from partly to fully occupied.
const AssignmentCase assignmentCases[] = {
    {"ANewWindowDisplacesTheHolder", "h(1, 2)", {{"A", {1}}, {"B", {2}}}, {{1}, {2}}, "C", {2},
     "source none displaced [B{2}] destination {2}", "A{1} C'{2} slots {1}{2}"},
    {"TwoMembersTradePlaces", "h(1, 2)", {{"A", {1}}, {"B", {2}}}, {{1}, {2}}, "A", {2},
     "source A{1} displaced [B{2}] destination {2}", "B{1} A{2} slots {1}{2}"},
    {"AMemberIntoItsOwnSlotChangesNothing", "h(1, 2)", {{"A", {1}}, {"B", {2}}}, {{1}, {2}}, "A", {1},
     "source A{1} displaced [] destination {1}", "B{2} A{1} slots {1}{2}"},
    {"ARequestTakesTheWholeSlot", "h(1, 2, 3)", {{"A", {1, 2}}}, {{1, 2}}, "B", {2},
     "source none displaced [A{1, 2}] destination {1, 2}", "B'{1, 2} slots {1, 2}"},
    {"ARequestWithoutASlotBecomesOne", "h(1, 2, 3, 4)", {{"A", {1}}}, {{1}}, "B", {3, 4},
     "source none displaced [] destination {3, 4}", "A{1} B'{3, 4} slots {1}{3, 4}"},
    {"ARequestAcrossSlotsTakesTheFirst", "h(1, 2)", {}, {{1}, {2}}, "A", {1, 2},
     "source none displaced [] destination {1}", "A'{1} slots {1}{2}"},
    {"AMovingMemberFreesItsRegions", "h(1, 2, 3)", {{"A", {1}}, {"B", {2}}}, {{1}, {2}}, "A", {3},
     "source A{1} displaced [] destination {3}", "B{2} A{3} slots {1}{2}{3}"},
    {"ARequestAcrossSlotsSwapsWithTheFirstSlotsHolder", "h(1, 2, 3)", {{"A", {1}}, {"B", {2}}, {"C", {3}}}, {{1}, {2}, {3}}, "A", {2, 3},
     "source A{1} displaced [B{2}] destination {2}", "C{3} B{1} A{2} slots {1}{2}{3}"},
    {"FillingTheLastFreeRegion", "h(1, 2)", {{"A", {1}}}, {{1}}, "B", {2},
     "source none displaced [] destination {2}", "A{1} B'{2} slots {1}{2} filled"},
    {"AFullWorkspaceIsNotFilledAgain", "h(1, 2)", {{"A", {1}}, {"B", {2}}}, {{1}, {2}}, "C", {1},
     "source none displaced [A{1}] destination {1}", "B{2} C'{1} slots {1}{2}"},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WorkspaceAssignments, ::testing::ValuesIn(assignmentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A single source region cannot be traded with two members, so B and C both leave although the
// swap flag is true. Region 1 ends up empty, and since no slots were set, the request {2, 3}
// becomes the one slot.
TEST_F(WindowWorkspaceTests, SeveralDisplacedMembersAllLeaveWhateverTheFlag) {
    layout("h(1, 2, 3)");
    place("A", {1});
    place("B", {2});
    place("C", {3});
    const auto plan = workspace.assignmentPlan(windows["A"], {2, 3});
    EXPECT_EQ(plan.destinationRegionIDs, (LayoutRegionIDSet{2, 3}));
    EXPECT_EQ(placements(plan.displaced), "B{2} C{3}");
    workspace.apply(plan, true);
    EXPECT_EQ(placements(workspace.placements), "A{2, 3}");
    EXPECT_EQ(slots(), "{2, 3}");
}

TEST_F(WindowWorkspaceTests, SelectionStartsAtTheFirstFreeRegionAndMovesBySlot) {
    layout("h(1, 2, 3, 4)");
    workspace.slotRegionIDs = {{1, 2}, {3}};
    place("A", {1, 2});
    // A fills slot {1, 2}, so region 3 is the first free one. Its slot has a single region, hence
    // no combined selection.
    auto selection = workspace.selectionAtFirstFreeRegion();
    EXPECT_EQ(selection.selectedRegionID, 3);
    EXPECT_EQ(selection.combinedSelection, std::nullopt);

    place("B", {3});
    place("C", {4});
    // With no free region left the selection falls back to the first region of the layout, and the
    // combined part covers the whole slot {1, 2}.
    selection = workspace.selectionAtFirstFreeRegion();
    EXPECT_EQ(selection.selectedRegionID, 1);
    EXPECT_EQ(selection.combinedSelection, (LayoutPlacementCombinedSelection{1, {1, 2}}));

    // Region 2 still lies in the slot of 1, so the move goes on to 3.
    EXPECT_TRUE(workspace.moveSelectionBySlot(selection, LayoutPlacementDirection::right));
    EXPECT_EQ(selection.selectedRegionID, 3);
    EXPECT_EQ(selection.combinedSelection, std::nullopt);
    EXPECT_TRUE(workspace.moveSelectionBySlot(selection, LayoutPlacementDirection::left));
    // Coming from the right, the move lands on region 2, the nearest one, and the combined part is
    // anchored there instead of at 1.
    EXPECT_EQ(selection.selectedRegionID, 2);
    EXPECT_EQ(selection.combinedSelection, (LayoutPlacementCombinedSelection{2, {1, 2}}));

    // At the screen's edge nothing moves, the combined part included.
    const auto before = selection;
    // Region 1 does lie to the left of 2 but belongs to the same slot, and nothing lies beyond it.
    // The move therefore fails, and the selection must stay at 2 instead of stopping at 1.
    EXPECT_FALSE(workspace.moveSelectionBySlot(selection, LayoutPlacementDirection::left));
    EXPECT_EQ(selection, before);
    EXPECT_FALSE(workspace.moveSelectionBySlot(selection, LayoutPlacementDirection::up));
    EXPECT_EQ(selection, before);
}

TEST_F(WindowWorkspaceTests, ShowingPicksTheFocusTargetAndBringsTheOthersForwardFirst) {
    layout("h(1, 2, 3)");
    place("C", {3});
    place("A", {1});
    place("B", {2});
    const Uuid a = memberIDs["A"];
    const Uuid b = memberIDs["B"];
    const Uuid c = memberIDs["C"];
    // The arguments are the wanted regions, a preferred member and the members that can be shown.
    // The holder of region 3 wins over the preferred b; once c cannot be shown, b is taken.
    EXPECT_EQ(workspace.focusTargetMemberID({3}, b, {a, b, c}), c);
    EXPECT_EQ(workspace.focusTargetMemberID({3}, b, {a, b}), b);
    EXPECT_EQ(workspace.focusTargetMemberID({3}, Uuid::random(), {b, c}), c);
    // With neither a holder nor a preferred member, the first showable member in region order is
    // taken: b in region 2, although C was placed first.
    EXPECT_EQ(workspace.focusTargetMemberID({9}, std::nullopt, {b, c}), b);
    EXPECT_EQ(workspace.focusTargetMemberID({1}, a, {}), std::nullopt);

    // The focus target goes last and the others precede it in region order, so {a, b, c} with
    // target b gives a, c, b. A target that is not showable, or is not a member of the workspace,
    // gives an empty list.
    EXPECT_EQ(workspace.orderedMemberIDs(a, {a, c}), (std::vector<Uuid>{c, a}));
    EXPECT_EQ(workspace.orderedMemberIDs(b, {a, b, c}), (std::vector<Uuid>{a, c, b}));
    EXPECT_TRUE(workspace.orderedMemberIDs(b, {a, c}).empty());
    const Uuid stranger = Uuid::random();
    EXPECT_TRUE(workspace.orderedMemberIDs(stranger, {a, stranger}).empty());
}

}  // namespace
}  // namespace torvane::window_workspace_tests
