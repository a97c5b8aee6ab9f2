#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/WorkspaceCommandResults.hpp"
#include "Features/Layout/WorkspaceFocusRun.hpp"
#include "Features/Layout/WorkspaceMemberWindows.hpp"
#include "Features/Layout/WorkspaceRestore.hpp"
#include "Features/Layout/WorkspaceStore.hpp"
#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Accessibility/FocusChangeNotices.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"

namespace torvane {

// What showing a workspace works with; everything must outlive it.
struct WorkspaceShowServices {
    WorkspaceStore& store;
    // The settings, window provider, maximize/restore records and log the store works with.
    const WorkspaceStoreServices& storeServices;
    AccessibilityPermissionClient& permissionClient;
    TransientNoticePresenting& transientNoticePresenter;
    // Quick Layout's placement task, which a show waits for.
    QuickLayoutCoordinating& quickLayout;
    WorkspaceRestore& restore;
    // The switching host, attached after both are built: read at each use.
    WorkspaceSwitchingHost* const& host;
    // The editor's session now: the editor shows its own workspace, and a command show waits for none.
    const std::optional<LayoutPlacementCreator>& session;
    // Closes the editor once its workspace stands shown.
    std::function<void()> hideEditor;
    TaskContext context;
    // The desktop's focus notices, which confirm a show's focus without polling.
    FocusChangeNotices* focusNotices = nullptr;
};

// Showing a workspace, from the Layout Creator or for the workspace command. A show waits for
// earlier show and placement work, restores every member into its region in one transaction
// (`WorkspaceRestore`), closes the editor and runs the focus run (`WorkspaceFocusRun`): members
// focused in region order with the target last. Each member's window is resolved once a show
// (`WorkspaceMemberWindows`) and carried through the restore, the plan and the run. A newer
// request, a hide or a delete makes a request stale; a stale request shows nothing. A command show
// answers only once its focus run has ended, so its answer says whether the target really took
// the focus. Main thread; destroying it ends the shows it holds.
class WorkspaceShow {
public:
    explicit WorkspaceShow(WorkspaceShowServices services);
    ~WorkspaceShow();
    WorkspaceShow(const WorkspaceShow&) = delete;
    WorkspaceShow& operator=(const WorkspaceShow&) = delete;

    // Restores the editor's workspace, closes the editor and raises the members, once earlier
    // show, `editorWork` and placement work have ended; supersedes an earlier request.
    void showFromEditor(TaskHandle<void> editorWork);
    Task<WorkspaceShowResult> showForCommand(std::optional<SelectedWindow> window, bool fallsBackToCurrentDisplay,
                                             std::optional<Uuid> workspaceID);
    // The show under way (up to its restore), which editor work waits for.
    const TaskHandle<void>& task() const { return task_; }
    void cancel() { task_.cancel(); }
    bool isPending() const { return task_.isValid() && !task_.isDone(); }
    WorkspaceFocusRun& focusRun() { return focusRun_; }

private:
    // The focus run a show starts once its members stand in their regions.
    struct FocusPlan {
        WorkspaceFocusTransaction transaction;
        bool flashesWindow = false;
    };
    Task<void> runEditorRequest(Uuid requestID, TaskHandle<void> previous, TaskHandle<void> editorWork,
                                TaskHandle<void> placementWork);
    Task<void> showEditedWorkspace(Uuid requestID);
    // The context and id of the workspace the command shows.
    std::optional<std::pair<WorkspaceContext, Uuid>> commandWorkspace(const std::optional<SelectedWindow>& target,
                                                                      bool fallsBackToCurrentDisplay,
                                                                      const std::optional<Uuid>& workspaceID);
    Task<void> runCommandRequest(Uuid requestID, WorkspaceContext context, Uuid workspaceID,
                                 std::optional<SelectedWindow> preferred, TaskHandle<void> previous,
                                 TaskHandle<void> placementWork, std::shared_ptr<WorkspaceShowResult> result);
    // Clears the show task and request when they are still this request's.
    void finishRequest(const Uuid& requestID);
    bool isEditorRequestCurrent(const Uuid& requestID, const Uuid& workspaceID, const WorkspaceContext& context) const;
    // The members a show restores (minimized ones too) and how long the restore animates.
    std::map<Uuid, SelectedWindow> restoreTargets(const WindowWorkspace& workspace, WorkspaceMemberWindows& carried);
    std::optional<double> restoreDuration() const;
    // After a restore that ran without waiting, the members' carried windows stand where the
    // restore wrote them (`workspace`'s remembered bounds) and stay good for the focus plan and run.
    void adoptRestoredFrames(const WindowWorkspace& workspace, const std::optional<double>& duration,
                             WorkspaceMemberWindows& carried);
    // The target is the member in `selectedRegions`, else the member that is `preferred` or
    // focused, else the first in region order; `noWindows` when no member is available.
    std::optional<FocusPlan> focusPlan(const WindowWorkspace& workspace, const LayoutRegionIDSet& selectedRegions,
                                       const std::optional<SelectedWindow>& preferred, bool& noWindows,
                                       WorkspaceMemberWindows& carried);
    void startFocusRun(WorkspaceFocusTransaction transaction, bool flashesWindow, WorkspaceMemberWindows carried);

    WorkspaceShowServices services_;
    WorkspaceFocusRun focusRun_;
    TaskHandle<void> task_;
    std::optional<Uuid> requestID_;
    // The command shows not yet ended: past its restore one leaves the show slot but still awaits
    // its focus run, so destruction must end them first.
    std::vector<TaskHandle<void>> commandTasks_;
    // Switching holds the focus run's task too; this copy lets destruction end it.
    TaskHandle<void> focusTask_;
};

}  // namespace torvane
