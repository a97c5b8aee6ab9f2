#pragma once

// Workspaces and the Layout Creator, behind what app switching and Quick Layout ask of them. The
// coordinator owns the editor's session and joins the flows that work on it, each a class of its
// own with only the state and services it needs:
// - `WorkspaceStore` keeps the workspaces (one per display and Space, in memory only) and their
//   rules: resolving a member to its live window, the strict membership rule, pruning;
// - `WorkspaceShow` shows a workspace from the editor or for the command (restore through
//   `WorkspaceRestore`, then the focus run `WorkspaceFocusRun`);
// - `WorkspaceCycle` cycles through a workspace's windows;
// - `WorkspaceEditorControls` queues the editor's control keys behind resize and show work, and
//   `WorkspaceEditorResize` carries out its size keys;
// - `WorkspaceWindowPlacement` places a window into the selected slot;
// - `WorkspaceFocusFollowing` keeps the editor's focused preview and auto-fills free regions;
// - `WorkspaceMaximizeAnchors` answers Quick Layout's maximize/restore about members;
// - `WorkspaceDisplayMove` moves the edited workspace to the next display;
// - `WorkspaceChangeCommit` stores a workspace whose windows a transaction moved.
// The coordinator itself opens, presents, hides and deletes the editor
// (`WorkspaceLayoutCreator.cpp`) and carries out the controls that need all of it.
//
// `RecordingWorkspaceCoordinator` stays for the switching tests; `SwitchingWorld(builder, true)` and
// `bench/SwitchWorld.hpp` run switching over the real one. `bench/WorkspaceShowBench.cpp` measures a
// command show against the transaction alone; `tests/App/AppContainerWorkspaceRoadTests.cpp` drives
// the whole road through the container on the manual clock.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <string_view>

#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/WorkspaceChangeCommit.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Layout/WorkspaceCycle.hpp"
#include "Features/Layout/WorkspaceDisplayMove.hpp"
#include "Features/Layout/WorkspaceEditorControls.hpp"
#include "Features/Layout/WorkspaceEditorResize.hpp"
#include "Features/Layout/WorkspaceFocusFollowing.hpp"
#include "Features/Layout/WorkspaceLiveMembers.hpp"
#include "Features/Layout/WorkspaceMaximizeAnchors.hpp"
#include "Features/Layout/WorkspaceRestore.hpp"
#include "Features/Layout/WorkspaceShow.hpp"
#include "Features/Layout/WorkspaceStore.hpp"
#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Features/Layout/WorkspaceTransactionLog.hpp"
#include "Features/Layout/WorkspaceWindowPlacement.hpp"
#include "Features/Layout/WorkspaceWindowTransaction.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/WakeUps.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Accessibility/FocusChangeNotices.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane {

// What the workspaces work with beyond the store's services; everything must outlive them.
struct WorkspaceCoordinatorServices {
    WorkspaceStoreServices store;
    AccessibilityPermissionClient& permissionClient;
    TransientNoticePresenting& transientNoticePresenter;
    LayoutPlacementPanelPresenting& overlay;
    // The visible overlay mode, the notice frame and the placement task are Quick Layout's.
    QuickLayoutCoordinating& quickLayout;
    WorkspaceWindowTransaction& transaction;
    TelemetrySignalSink telemetry;
    TaskContext context;
    // The desktop's focus notices, which confirm a show's focus without polling; without them, or
    // where they do not reach an app, the focus run polls.
    FocusChangeNotices* focusNotices = nullptr;
};

// The workspaces of this run and the Layout Creator's state, behind what app switching asks of
// them. It reaches switching only through `WorkspaceSwitchingHost`, attached once both exist.
// Main thread; destroying it cancels the work it holds.
class WorkspaceCoordinator final : public WorkspaceCoordinating {
public:
    explicit WorkspaceCoordinator(WorkspaceCoordinatorServices services);
    ~WorkspaceCoordinator() override;
    WorkspaceCoordinator(const WorkspaceCoordinator&) = delete;
    WorkspaceCoordinator& operator=(const WorkspaceCoordinator&) = delete;

    // Must be called before anything else is; the host must outlive this.
    void attach(WorkspaceSwitchingHost& host) { host_ = &host; }

    WorkspaceStore& store() { return store_; }
    WorkspaceShow& show() { return show_; }

    // The focused window of the app in front; with `requiresFocused`, only a window marked focused
    // counts, else the app's first window stands in.
    std::optional<SelectedWindow> focusedPlacementTarget(bool requiresFocused) override {
        return frontAppPlacementTarget(*host_, services_.store.windowProvider, requiresFocused);
    }

    // --- WorkspaceCoordinating ---

    std::optional<WorkspaceMembership> workspaceMembership(const SelectedWindow& window) override;
    void refreshLayoutCreatorFocusedPreview(const std::optional<SelectedWindow>& focused) override {
        focusFollowing_.refreshPreview(focused);
    }
    WorkspaceCycleResult cycleWorkspaceWindows(const std::optional<SelectedWindow>& window,
                                               bool fallsBackToCurrentDisplay) override {
        return cycle_.focusNext(window, fallsBackToCurrentDisplay);
    }
    Task<WorkspaceShowResult> showWorkspaceForCommand(std::optional<SelectedWindow> window, bool fallsBackToCurrentDisplay,
                                                      std::optional<Uuid> workspaceID) override {
        return show_.showForCommand(std::move(window), fallsBackToCurrentDisplay, std::move(workspaceID));
    }
    WorkspaceListResult listWorkspaces() override;
    void removeAllWorkspaces() override { store_.removeAll(); }
    void cancelWorkspaceShowTask() override { show_.cancel(); }
    const std::optional<LayoutPlacementCreator>& layoutCreatorSession() const override { return session_; }
    void setLayoutCreatorSession(std::optional<LayoutPlacementCreator> session) override { session_ = std::move(session); }
    void clearLayoutCreatorFocusState() override { focusFollowing_.clear(); }
    void resetLayoutCreatorFocusState(const std::optional<SelectedWindow>& window) override { focusFollowing_.reset(window); }
    void removeLayoutCreatorFocusMonitor() override { focusFollowing_.stop(); }
    void updateLayoutCreatorFocusMonitor(bool isEnabled) override {
        if (!isEnabled) removeLayoutCreatorFocusMonitor();
    }
    Task<void> cancelPendingWorkspaceTasks() override { return editorControls_.cancelPending(); }
    void openLayoutCreator() override;
    // The editor on the open Quick Layout's display and Space; a workspace made here takes the
    // board's regions. Quick Layout stays open when workspaces cannot be used.
    void openLayoutCreatorFromQuickLayout() override;
    void hideWorkspace() override;
    void handleLayoutCreatorControl(const LayoutCreatorControl& control) override;
    // One refresh 0.12 s after the last of a burst of focus events.
    void scheduleLayoutCreatorFocusedPreviewRefresh() override { focusFollowing_.schedulePreviewRefresh(); }
    // Closes the editor when its display now shows another Space; the workspace stays.
    void handleWorkspaceSpaceChange() override;
    void handleWorkspaceAppTermination(os::ProcessID processIdentifier) override;
    WorkspaceMaximizeRestoreEvaluationResult maximizeRestoreEvaluation(const SelectedWindow& window,
                                                                       const Rect& currentFrame,
                                                                       const WindowLayoutContext& context) override {
        return maximizeAnchors_.evaluate(window, currentFrame, context);
    }
    void placeWindowInWorkspace(const LayoutPlacementCreator& session, const SelectedWindow& window) override {
        placement_.place(session, window);
    }
    void removeMembershipForQuickLayout(const SelectedWindow& window) override {
        store_.removeMembershipForQuickLayout(window);
    }
    bool updateWorkspaceMemberFrame(const WorkspaceMaximizeRestoreAnchor& anchor, const SelectedWindow& window,
                                    const Rect& frame) override {
        return maximizeAnchors_.updateMemberFrame(anchor, window, frame);
    }
    std::optional<WindowWorkspace> storedWorkspace(const WorkspaceContext& context) const override {
        return store_.workspace(context);
    }
    void setWorkspace(WindowWorkspace workspace) override { store_.setWorkspace(std::move(workspace)); }
    std::optional<WindowWorkspace> workspaceHolding(const SelectedWindow& window) const override {
        return store_.workspaceMembership(window);
    }
    std::optional<std::map<Uuid, SelectedWindow>> liveWorkspaceMembers(const WindowWorkspace& workspace) override {
        return torvane::liveWorkspaceMembers(store_, workspace);
    }
    std::vector<RecentLayoutPlacement> rememberedWorkspacePlacements(const WindowWorkspace& workspace) override {
        return store_.rememberedPlacements(workspace);
    }
    void removeMembershipAfterRestoreInvalidation(const WorkspaceMaximizeRestoreAnchor& anchor) override {
        store_.removeMembershipAfterRestoreInvalidation(anchor);
    }
    void placeWindowInWorkspaceAfterRunningPlacement(const LayoutPlacementCreator& session,
                                                     const SelectedWindow& window) override;
    void moveWorkspaceToNextDisplayAfterRunningPlacement(const LayoutPlacementCreator& session) override;
    // Puts every member into its regions in one transaction (`WorkspaceRestore`).
    Task<bool> restoreWorkspace(WindowWorkspace& workspace, WindowLayoutContext context,
                                std::map<Uuid, SelectedWindow> targets, std::optional<double> duration,
                                WorkspaceTransactionOperation operation) override {
        return restore_.run(workspace, std::move(context), std::move(targets), duration, operation);
    }
    // Also used by Quick Layout's workspace resize (`WorkspaceChangeCommit`).
    std::optional<WindowWorkspace> commitWorkspaceChange(const WindowWorkspace& expected, const WindowWorkspace& updated,
                                                         const std::map<Uuid, SelectedWindow>& targets) override {
        return changeCommit_.commit(expected, updated, targets);
    }
    std::optional<WorkspacePlacement> workspacePlacement(const WorkspaceMaximizeRestoreAnchor& anchor,
                                                         const SelectedWindow& window) const override {
        return maximizeAnchors_.anchoredPlacement(anchor, window);
    }
    std::optional<Rect> workspaceRestoreFrame(const WorkspaceMaximizeRestoreAnchor& anchor, const SelectedWindow& window,
                                              const WindowLayoutContext& context) const override {
        return maximizeAnchors_.restoreFrame(anchor, window, context);
    }

    // --- The Layout Creator (WorkspaceLayoutCreator.cpp) ---

    // False, with a notice against `noticeFrame` (else Quick Layout's notice frame) and the same
    // summary, while workspaces are off or Accessibility is not granted.
    bool canUseWorkspaces(std::optional<Rect> noticeFrame);
    void presentLayoutCreator(LayoutPlacementCreator session);
    // The editor's session on the workspace as opening it builds one, awaiting a window.
    LayoutPlacementCreator makeLayoutCreatorSession(const WindowWorkspace& workspace,
                                                    const WindowLayoutContext& layoutContext, const os::Screen& screen);
    void deleteWorkspace();
    void placeFocusedWindowInLayoutCreator();
    void placeWindowInLayoutCreatorSlot(const SelectedWindow& window);

private:
    void showSessionNotice(const std::string& message, const std::string& symbol);
    // A control other than the size keys and the show, once its turn came.
    void performLayoutCreatorControl(const LayoutCreatorControl& control);

    WorkspaceCoordinatorServices services_;
    WorkspaceSwitchingHost* host_ = nullptr;
    WorkspaceStore store_;
    std::optional<LayoutPlacementCreator> session_;
    WorkspaceRestore restore_;
    WorkspaceChangeCommit changeCommit_;
    WorkspaceMaximizeAnchors maximizeAnchors_;
    WorkspaceCycle cycle_;
    WorkspaceDisplayMove displayMove_;
    WorkspaceWindowPlacement placement_;
    WorkspaceEditorResize editorResize_;
    // Destroyed in reverse: the show's work ends first, then the editor's controls, then the focus
    // following's timers.
    WorkspaceFocusFollowing focusFollowing_;
    WorkspaceEditorControls editorControls_;
    WorkspaceShow show_;
};

}  // namespace torvane
