#pragma once

#include <functional>
#include <optional>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Features/Layout/WindowFrameAnimating.hpp"
#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "Features/Layout/WindowPlacementCoordinator.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Layout/WorkspaceWindowTransaction.hpp"
#include "Foundation/Task.hpp"

namespace torvane {

// What placing a Quick Layout target works with; everything must outlive it.
struct QuickLayoutWindowPlacerServices {
    AccessibilityWindowProvider& windowProvider;
    WindowPlacementCoordinator& placementCoordinator;
    // Animates a plain move; the placement coordinator animates resize steps itself.
    WindowFrameAnimating& frameAnimator;
    // Maximizes and restores a workspace member as a member, so that its workspace keeps it.
    WorkspaceWindowTransaction& memberTransaction;
    // The frames maximized windows go back to, shared with the workspaces.
    WindowMaximizeRestoreStore& maximizeRestoreStore;
    // The workspaces, attached after both are built.
    std::function<WorkspaceCoordinating&()> workspaces;
};

// The three ways a Quick Layout session changes its one window (at once, animated, one resize step
// of the size keys), a maximized or restored workspace member going through a member transaction so
// that its workspace keeps it, and the maximize/restore records a placement leaves behind.
//
// Main thread. Holds no session: each call is given the session's placement and target.
class QuickLayoutWindowPlacer {
public:
    explicit QuickLayoutWindowPlacer(QuickLayoutWindowPlacerServices services) : services_(std::move(services)) {}

    // Places the target at the previewed frame at once.
    WindowPlacementResult place(const LayoutPlacementCreator& placement, const SelectedWindow& target);
    // Moves it there over `duration` seconds (a resize step animates through the placement
    // coordinator); none when cancelled on the way.
    Task<std::optional<WindowPlacementResult>> animate(LayoutPlacementCreator placement, SelectedWindow target,
                                                       double duration);
    // One step of the size keys: the new size written around the kept edges, then verified.
    Task<std::optional<WindowPlacementResult>> resize(LayoutPlacementCreator placement, SelectedWindow target);
    // Maximize/restore bookkeeping after a placement; whether workspace memberships stay.
    bool updateMaximizeRestoreRecords(const LayoutPlacementCreator& placement, const SelectedWindow& target,
                                      const WindowPlacementResult& result);

private:
    // How a maximize or restore of an anchored workspace member is placed: through a member
    // transaction, the plain way, or not at all.
    struct MemberPlacement {
        std::optional<WorkspaceWindowTransactionRequest> request;
        // The member's frame could not be read: nothing is placed, and the membership stays.
        bool isBlocked = false;
    };
    MemberPlacement workspaceMemberTransactionRequest(const LayoutPlacementCreator& placement, const SelectedWindow& target);
    // A member transaction's outcome as the placement result of the target.
    WindowPlacementResult memberPlacementResult(const Rect& requested, const SelectedWindow& target,
                                                const WorkspaceWindowTransactionResult& outcome);
    // The frame the session's anchored member remembers, when the anchor still names the target.
    std::optional<Rect> anchoredMemberBounds(const LayoutPlacementCreator& placement, const SelectedWindow& target) const;

    QuickLayoutWindowPlacerServices services_;
};

// The frame a resize step is measured against: the one the size keys started from, else the
// window's frame when the session began.
std::optional<Rect> quickLayoutReferenceFrame(const LayoutPlacementCreator& placement);
// The frame a result says the window ended at.
std::optional<Rect> quickLayoutResultingFrame(const WindowPlacementResult& result);
// Whether two frames differ in size by more than a point.
bool quickLayoutSizeDiffers(const Rect& a, const Rect& b);

}  // namespace torvane
