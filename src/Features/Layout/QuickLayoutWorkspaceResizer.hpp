#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/QuickLayoutReports.hpp"
#include "Features/Layout/QuickLayoutTaskSlot.hpp"
#include "Features/Layout/QuickLayoutWorkspaceResizeWorker.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Foundation/Logger.hpp"

namespace torvane {

// What the workspace resizer works with; everything must outlive it.
struct QuickLayoutWorkspaceResizerServices {
    QuickLayoutTaskSlot& slot;
    QuickLayoutReports& reports;
    LayoutPlacementPanelPresenting& panel;
    // The workspaces, attached after both are built.
    std::function<WorkspaceCoordinating&()> workspaces;
    // How long a resize animates; none when placements are not animated.
    std::function<std::optional<double>()> animationDuration;
    // The session's own steps, which stay with Quick Layout: ending the visible session, showing
    // the board, reporting that nothing had to move, and focusing the target after a placement.
    std::function<void()> clearVisiblePlacement;
    std::function<void()> reveal;
    std::function<void(const SelectedWindow& target, bool keepsSession, std::string summary, std::string result)>
        reportUnchanged;
    std::function<void(const SelectedWindow& target)> focusAfterPlacement;
    // "Switching": the workspace resize lines.
    Logger switchingLog;
};

// Applying a workspace layout that Quick Layout's size keys previewed: every member window moves
// into its regions of the new layout in one transaction and the workspace takes the new layout.
// One worker in Quick Layout's task slot applies the requests one at a time, and of the requests
// that arrive meanwhile only the newest waits: rapid key presses collapse into at most one running
// and one waiting resize. Any other Quick Layout work cancels the worker (`dropWorker`).
//
// Main thread.
class QuickLayoutWorkspaceResizer {
public:
    explicit QuickLayoutWorkspaceResizer(QuickLayoutWorkspaceResizerServices services) : services_(std::move(services)) {}
    ~QuickLayoutWorkspaceResizer() { alive_.reset(); }

    // Applies the previewed workspace layout to every member window, through the worker; with
    // `preservesQuickLayoutSession` the session stays open (the size keys), otherwise it ends now.
    void apply(const WorkspaceResizePreview& preview, const SelectedWindow& target, const LayoutPlacementCreator& placement,
               bool preservesQuickLayoutSession);
    // Hands the request to the running worker (replacing the one waiting), else starts a worker.
    void submit(QuickLayoutWorkspaceResizeRequest request);

    const std::optional<QuickLayoutWorkspaceResizeWorkerState>& worker() const { return worker_; }
    // The worker is running in the slot now.
    bool isRunning() const { return worker_ && services_.slot.isOccupied() && services_.slot.isCurrent(worker_->id); }
    // Whether the running worker shows Quick Layout once it is done (the hold was reached meanwhile).
    void setRevealsAfterCompletion(bool reveals) {
        if (worker_) worker_->revealsQuickLayoutAfterCompletion = reveals;
    }
    // Other Quick Layout work took the slot.
    void dropWorker() { worker_.reset(); }
    // The slot's task with this id ended.
    void slotFinished(Uuid id) {
        if (worker_ && worker_->id == id) worker_.reset();
    }

private:
    void start(QuickLayoutWorkspaceResizeRequest request, TaskHandle<void> previous);
    Task<void> run(Uuid id);
    Task<WorkspaceResizeApplicationOutcome> applyRequest(QuickLayoutWorkspaceResizeRequest request);
    void reportFailure(const WindowLayoutContext& context);
    void reportUnchanged(const WindowWorkspace& workspace, const SelectedWindow& target, bool preservesQuickLayoutSession);
    void reportCommitted(const QuickLayoutWorkspaceResizeRequest& request, const WindowWorkspace& workspace);
    // The worker with this id exists and owns the task slot.
    bool ownsSlot(Uuid id) const { return services_.slot.isCurrent(id) && worker_ && worker_->id == id; }

    QuickLayoutWorkspaceResizerServices services_;
    std::optional<QuickLayoutWorkspaceResizeWorkerState> worker_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
