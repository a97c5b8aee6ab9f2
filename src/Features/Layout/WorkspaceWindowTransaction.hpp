#pragma once

#include <vector>

#include "Features/Layout/WindowFrameAnimating.hpp"
#include "Features/Layout/WindowFrameSettling.hpp"
#include "Features/Layout/WorkspaceWindowTransactionRequest.hpp"
#include "Features/Layout/WorkspaceWindowTransactionResult.hpp"
#include "Foundation/Expected.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Accessibility/WindowPlacementProviding.hpp"

namespace torvane {

// Moves a set of windows to new frames as one unit. Every window's frame is read before anything
// moves; the moving windows may be animated together; then each window is written and verified in
// request order, with a bounded number of attempts and an aligned fallback. When one window cannot
// be placed, every window the transaction moved goes back where it was, the last moved first.
// Main thread; keeps nothing between calls; never throws for what the windows do.
class WorkspaceWindowTransaction {
public:
    static constexpr int defaultMaximumAttemptCount = 2;

    // Everything must outlive the transaction; without a minimization provider a window that must
    // be minimized again cannot be placed. Throws `std::invalid_argument` for fewer than 1 attempt.
    WorkspaceWindowTransaction(WindowPlacementProviding& windowProvider,
                               WindowMinimizationProviding* minimizationProvider, WindowFrameAnimating& frameAnimator,
                               WindowFrameSettling& frameSettler, int maximumAttemptCount = defaultMaximumAttemptCount);

    int maximumAttemptCount() const { return maximumAttemptCount_; }

    // Reads every window's frame and resolves every destination; writes nothing.
    std::expected<std::vector<PreparedWorkspaceWindowTransactionRequest>, WorkspaceWindowTransactionFailure> prepare(
        const std::vector<WorkspaceWindowTransactionRequest>& requests);
    // Places the windows in order without animation; `moved` names windows the caller already
    // moved, which a rollback puts back too.
    WorkspaceWindowTransactionResult applyFrames(const std::vector<PreparedWorkspaceWindowTransactionRequest>& prepared,
                                                 std::vector<Uuid> moved = {});
    // Prepares, animates the windows that move over `duration` seconds (none at zero or less),
    // lets them settle and places them.
    Task<WorkspaceWindowTransactionResult> run(std::vector<WorkspaceWindowTransactionRequest> requests, double duration);
    // Writes one window and verifies it.
    WorkspaceWindowTransactionStep placeWindow(const PreparedWorkspaceWindowTransactionRequest& prepared);
    // Puts the windows of `moved` that the list holds back at their original frames, the last first.
    std::vector<WorkspaceWindowTransactionStep> rollBack(
        const std::vector<Uuid>& moved, const std::vector<PreparedWorkspaceWindowTransactionRequest>& prepared);

private:
    // Minimizes a window again that was minimized and must stay so; true when nothing was needed.
    bool minimizeAgainIfNeeded(const WorkspaceWindowTransactionRequest& request);
    // The result of an animation that ended early: everything it moved goes back.
    WorkspaceWindowTransactionResult abandoned(WorkspaceWindowTransactionFailure failure, const std::vector<Uuid>& moved,
                                               const std::vector<PreparedWorkspaceWindowTransactionRequest>& prepared);

    WindowPlacementProviding& windowProvider_;
    WindowMinimizationProviding* minimizationProvider_;
    WindowFrameAnimating& frameAnimator_;
    WindowFrameSettling& frameSettler_;
    int maximumAttemptCount_;
};

}  // namespace torvane
