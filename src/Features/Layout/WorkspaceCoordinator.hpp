#pragma once

// Workspaces and the Layout Creator. `WorkspaceStore` keeps the workspaces (one per display and
// Space, in memory only) and their rules: resolving a member to its live window, the context test,
// the strict membership rule (`isWorkspaceMember`), pruning (a window gone, moved by hand, off its
// display or Space, or whose maximize record broke; a frame that cannot be read never drops a member
// by itself) and the removals when Quick Layout places a window or an app quits.
//
// The coordinator's files by concern: cycling and the focus state (`WorkspaceCoordinator.cpp`), the
// maximize/restore anchors Quick Layout uses (`WorkspaceMaximizeRestore.cpp`), the editor's opening,
// controls (serialised behind resize and show work), hide and delete (`WorkspaceLayoutCreator.cpp`),
// placing a window into the selected slot (`WorkspaceWindowPlacement.cpp`), the editor's size keys
// (`WorkspaceEditorResize.cpp`), moving to the next display (`WorkspaceDisplayMove`) and the
// focus debounce (`WorkspaceLayoutCreatorFocus.cpp`: one preview refresh 0.12 s after a burst of
// focus events, and the auto-fill of the selected free region 0.12 s later).
//
// A show (`WorkspaceShowRequest.cpp`; the command's show and list in `WorkspaceCommandShow.cpp`)
// waits for earlier show and placement work, restores every member into its region in one
// transaction (`WorkspaceRestore.cpp`), closes the editor and runs the focus run
// (`WorkspaceFocusRun`): members focused in region order with the target last, each
// confirmed from the desktop's focus notices (`FocusChangeNotices`) or, without them, by three
// matching polls 10 ms apart. Each member's window is resolved once a show
// (`WorkspaceMemberWindows`) while its app's `windowChangeCount` stands. The member the user is on
// (`currentMember`) decides where cycling goes next. Changes are stored through
// `commitWorkspaceChange` (`WorkspaceChangeCommit.cpp`): once a transaction moved the windows the
// store follows them, merged into the workspace stored now; when that workspace is gone or changed
// its regions the windows go back to the frames the store has.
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
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Layout/WorkspaceDisplayMove.hpp"
#include "Features/Layout/WorkspaceFocusRun.hpp"
#include "Features/Layout/WorkspaceFocusTransaction.hpp"
#include "Features/Layout/WorkspaceMemberWindows.hpp"
#include "Features/Layout/WorkspaceStore.hpp"
#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Features/Layout/WorkspaceTransactionLog.hpp"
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
    const std::optional<WindowFingerprint>& workspaceAutoFillBaseline() const { return autoFillBaseline_; }

    // The focused window of the app in front; with `requiresFocused`, only a window marked focused
    // counts, else the app's first window stands in.
    std::optional<SelectedWindow> focusedPlacementTarget(bool requiresFocused) override;

    // --- WorkspaceCoordinating ---

    std::optional<WorkspaceMembership> workspaceMembership(const SelectedWindow& window) override;
    void refreshLayoutCreatorFocusedPreview(const std::optional<SelectedWindow>& focused) override;
    WorkspaceCycleResult cycleWorkspaceWindows(const std::optional<SelectedWindow>& window,
                                               bool fallsBackToCurrentDisplay) override;
    Task<WorkspaceShowResult> showWorkspaceForCommand(std::optional<SelectedWindow> window, bool fallsBackToCurrentDisplay,
                                                      std::optional<Uuid> workspaceID) override;
    WorkspaceListResult listWorkspaces() override;
    void removeAllWorkspaces() override { store_.removeAll(); }
    void cancelWorkspaceShowTask() override { showTask_.cancel(); }
    const std::optional<LayoutPlacementCreator>& layoutCreatorSession() const override { return session_; }
    void setLayoutCreatorSession(std::optional<LayoutPlacementCreator> session) override { session_ = std::move(session); }
    void clearLayoutCreatorFocusState() override;
    void resetLayoutCreatorFocusState(const std::optional<SelectedWindow>& window) override;
    void removeLayoutCreatorFocusMonitor() override;
    void updateLayoutCreatorFocusMonitor(bool isEnabled) override;
    Task<void> cancelPendingWorkspaceTasks() override;
    void openLayoutCreator() override;
    // The editor on the open Quick Layout's display and Space; a workspace made here takes the
    // board's regions. Quick Layout stays open when workspaces cannot be used.
    void openLayoutCreatorFromQuickLayout() override;
    void hideWorkspace() override;
    void handleLayoutCreatorControl(const LayoutCreatorControl& control) override;
    // One refresh 0.12 s after the last of a burst of focus events.
    void scheduleLayoutCreatorFocusedPreviewRefresh() override;
    // Closes the editor when its display now shows another Space; the workspace stays.
    void handleWorkspaceSpaceChange() override;
    void handleWorkspaceAppTermination(os::ProcessID processIdentifier) override;
    WorkspaceMaximizeRestoreEvaluationResult maximizeRestoreEvaluation(const SelectedWindow& window,
                                                                       const Rect& currentFrame,
                                                                       const WindowLayoutContext& context) override;
    void placeWindowInWorkspace(const LayoutPlacementCreator& session, const SelectedWindow& window) override;
    void removeMembershipForQuickLayout(const SelectedWindow& window) override {
        store_.removeMembershipForQuickLayout(window);
    }
    bool updateWorkspaceMemberFrame(const WorkspaceMaximizeRestoreAnchor& anchor, const SelectedWindow& window,
                                    const Rect& frame) override;
    std::optional<WindowWorkspace> storedWorkspace(const WorkspaceContext& context) const override {
        return store_.workspace(context);
    }
    void setWorkspace(WindowWorkspace workspace) override { store_.setWorkspace(std::move(workspace)); }
    std::optional<WindowWorkspace> workspaceHolding(const SelectedWindow& window) const override {
        return store_.workspaceMembership(window);
    }
    std::optional<std::map<Uuid, SelectedWindow>> liveWorkspaceMembers(const WindowWorkspace& workspace) override;
    std::vector<RecentLayoutPlacement> rememberedWorkspacePlacements(const WindowWorkspace& workspace) override {
        return store_.rememberedPlacements(workspace);
    }
    void removeMembershipAfterRestoreInvalidation(const WorkspaceMaximizeRestoreAnchor& anchor) override {
        store_.removeMembershipAfterRestoreInvalidation(anchor);
    }
    void placeWindowInWorkspaceAfterRunningPlacement(const LayoutPlacementCreator& session,
                                                     const SelectedWindow& window) override;
    void moveWorkspaceToNextDisplayAfterRunningPlacement(const LayoutPlacementCreator& session) override;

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
    // The window to work on after `placed` joined the workspace: an unplaced window on the same
    // screen and Space first; none unless the focus behaviour is to focus the next window.
    std::optional<SelectedWindow> nextLayoutCreatorFocusTarget(const WindowSnapshot& placed,
                                                               const std::vector<RecentLayoutPlacement>& excluding,
                                                               const std::optional<os::Screen>& screen);
    std::vector<SelectedWindow> layoutCreatorFocusCandidates(const std::set<Uuid>& excluding);
    std::uint64_t workspaceEditorControlGeneration() const { return editorControlGeneration_; }

    // --- Showing (WorkspaceShowRequest.cpp, WorkspaceRestore.cpp; the focus run is WorkspaceFocusRun) ---

    // Restores the workspace, closes the editor and raises the members, once earlier editor and
    // placement work has ended; supersedes an earlier request.
    void showWorkspaceFromEditor();
    // The members to raise, in region order with the target last; none when the target is not
    // an available member.
    std::optional<WorkspaceFocusTransaction> workspaceFocusTransaction(const WindowWorkspace& workspace,
                                                                       const Uuid& targetMemberID,
                                                                       const MemberIDSet& availableMemberIDs) const {
        return WorkspaceFocusRun::transaction(workspace, targetMemberID, availableMemberIDs);
    }
    // The focus run (`WorkspaceFocusRun`); `carried` holds the members' windows as the show resolved
    // them before the run.
    Task<void> showWorkspace(WorkspaceFocusTransaction transaction, std::uint64_t explicitFocusSequence,
                             WindowFocusMode mode, bool flashesWindow, WorkspaceMemberWindows carried = {}) {
        return focusRun_.run(std::move(transaction), explicitFocusSequence, mode, flashesWindow, std::move(carried));
    }
    // Puts every member into its regions in one transaction (animated over `duration` when given)
    // and, once committed, writes where they ended up into `workspace`; false, with nothing
    // changed, when a member has no window in `targets` (by member id) or no frame, or the
    // transaction failed. The caller stores the workspace and keeps it alive across the wait.
    Task<bool> restoreWorkspace(WindowWorkspace& workspace, WindowLayoutContext context,
                                std::map<Uuid, SelectedWindow> targets, std::optional<double> duration,
                                WorkspaceTransactionOperation operation) override;

    // --- Focus following (WorkspaceLayoutCreatorFocus.cpp) ---

    // With the assign-newly-focused behaviour, places the window 0.12 s after it became the
    // focused preview, unless another one did meanwhile.
    void scheduleWorkspaceAutoFill(const std::optional<SelectedWindow>& window);
    // Places the window into the selected free region when it is still the focused preview.
    void autoFillWorkspace(const SelectedWindow& window);

    // --- Resizing in the editor (WorkspaceEditorResize.cpp) ---

    // Steps (adjustSize) or equalizes the split holding the selected regions and moves every member
    // into the new layout; other controls do nothing.
    Task<void> resizeWorkspaceInEditor(LayoutCreatorControl control);

    // --- Committing a moved workspace (WorkspaceChangeCommit.cpp) ---

    // Also used by Quick Layout's workspace resize. Drops the moved members' maximize/restore
    // records once stored.
    std::optional<WindowWorkspace> commitWorkspaceChange(const WindowWorkspace& expected, const WindowWorkspace& updated,
                                                         const std::map<Uuid, SelectedWindow>& targets) override;

    // --- Maximize/restore anchors (WorkspaceMaximizeRestore.cpp) ---

    std::optional<WorkspaceMaximizeRestoreAnchor> workspaceMaximizeRestoreAnchor(const SelectedWindow& window) const;
    std::optional<WorkspacePlacement> workspacePlacement(const WorkspaceMaximizeRestoreAnchor& anchor,
                                                         const SelectedWindow& window) const override;
    std::optional<Rect> workspaceRestoreFrame(const WorkspaceMaximizeRestoreAnchor& anchor, const SelectedWindow& window,
                                              const WindowLayoutContext& context) const override;
    // The anchor of a member that still stands where the workspace put it; a member moved by more
    // than a point leaves its workspace.
    std::optional<WorkspaceMaximizeRestoreAnchor> settledWorkspaceMaximizeAnchor(const SelectedWindow& window,
                                                                                const Rect& currentFrame);

private:
    // A member (pointing into its workspace's placements) with the live window it resolved to.
    using LiveMember = std::pair<const WorkspacePlacement*, SelectedWindow>;
    // The members that can take the focus now (not minimized, on the workspace's display and
    // Space), in region order; valid while the workspace's placements are unchanged.
    // Through `carried` when given.
    std::vector<LiveMember> focusableMembers(const WindowWorkspace& workspace, WorkspaceMemberWindows* carried = nullptr);
    // The member the user is on: the one that is `window`, else the active app's focused window.
    static std::vector<LiveMember>::const_iterator currentMember(const std::vector<LiveMember>& members,
                                                                const std::optional<SelectedWindow>& window);
    // The focus run a show starts once its members stand in their regions.
    struct WorkspaceFocusPlan {
        WorkspaceFocusTransaction transaction;
        bool flashesWindow = false;
    };
    // The target is the member in `selectedRegions`, else the member that is `preferred` or
    // focused, else the first in region order; `noWindows` when no member is available.
    std::optional<WorkspaceFocusPlan> workspaceFocusPlan(const WindowWorkspace& workspace,
                                                         const LayoutRegionIDSet& selectedRegions,
                                                         const std::optional<SelectedWindow>& preferred, bool& noWindows,
                                                         WorkspaceMemberWindows& carried);
    // The members a show restores (minimized ones too) and how long the restore animates.
    std::map<Uuid, SelectedWindow> showRestoreTargets(const WindowWorkspace& workspace, WorkspaceMemberWindows& carried);
    std::optional<double> showRestoreDuration() const;
    // After a restore that ran without waiting, the members' carried windows stand where the
    // restore wrote them (`workspace`'s remembered bounds) and stay good for the focus plan and run.
    void adoptRestoredFrames(const WindowWorkspace& workspace, const std::optional<double>& duration,
                             WorkspaceMemberWindows& carried);
    // --- The workspace command's show (WorkspaceCommandShow.cpp) ---
    // The context and id of the workspace the command shows.
    std::optional<std::pair<WorkspaceContext, Uuid>> commandShowWorkspace(const std::optional<SelectedWindow>& target,
                                                        bool fallsBackToCurrentDisplay,
                                                        const std::optional<Uuid>& workspaceID);
    Task<void> runCommandShowRequest(Uuid requestID, WorkspaceContext context, Uuid workspaceID,
                                     std::optional<SelectedWindow> preferred, TaskHandle<void> previous,
                                     TaskHandle<void> placementWork, std::shared_ptr<WorkspaceShowResult> result);
    // Puts each window of `targets` listed in `frames` (by member id) back at that frame, in one
    // transaction without animation; true when it committed.
    bool moveWorkspaceMembersBack(const Uuid& workspaceID, const std::map<Uuid, Rect>& frames,
                                  const std::map<Uuid, SelectedWindow>& targets);
    WorkspaceCycleResult reportCycleRefusal(WorkspaceCycleResult result, std::string_view summary,
                                            std::string_view symbol, TransientNoticeDisplayDuration duration);
    void rerecordMaximizedMember(const SelectedWindow& window, const Rect& currentFrame, const Rect& regionFrame,
                                 const WindowLayoutContext& context, const WorkspaceMaximizeRestoreAnchor& anchor);
    bool isLayoutCreatorVisible() const;
    void showSessionNotice(const std::string& message, const std::string& symbol);
    void performLayoutCreatorControl(const LayoutCreatorControl& control);
    Task<void> runQueuedWorkspaceEditorControl(LayoutCreatorControl control, Uuid id, std::uint64_t generation,
                                               TaskHandle<void> previous, TaskHandle<void> show);
    Task<void> runWorkspaceShowRequest(Uuid requestID, TaskHandle<void> previous, TaskHandle<void> editorWork,
                                       TaskHandle<void> placementWork);
    Task<void> showEditedWorkspace(Uuid requestID);
    // Clears the show task and request when they are still this request's.
    void finishWorkspaceShowRequest(const Uuid& requestID);
    bool isWorkspaceShowRequestCurrent(const Uuid& requestID, const Uuid& workspaceID, const WorkspaceContext& context) const;
    void reportWorkspaceEditorResizeFailure(const LayoutPlacementCreator& session, const WindowWorkspace& workspace);
    void presentShowFailure(std::string_view summary, std::string_view symbol);
    void startWorkspaceFocusRun(WorkspaceFocusTransaction transaction, bool flashesWindow, WorkspaceMemberWindows carried);
    // --- Placement (WorkspaceWindowPlacement.cpp) ---
    void recordPlacementResult(std::string_view result);
    void storeSessionAndUpdateOverlay(LayoutPlacementCreator session);
    void resetSessionAfterFailure(const LayoutPlacementCreator& session);
    void reportWorkspacePlacementFailure(const LayoutPlacementCreator& session, const SelectedWindow& window,
                                         std::string_view reason, bool logs);

    WorkspaceCoordinatorServices services_;
    WorkspaceSwitchingHost* host_ = nullptr;
    WorkspaceStore store_;
    std::optional<LayoutPlacementCreator> session_;
    WorkspaceFocusRun focusRun_;
    WorkspaceDisplayMove displayMove_;
        TaskHandle<void> showTask_;
    std::optional<Uuid> showRequestID_;
    // The command shows not yet ended: past its restore one leaves the show slot but still awaits
    // its focus run, so destruction must end them first.
    std::vector<TaskHandle<void>> commandShowTasks_;
    // Switching holds the focus run's task too; this copy lets destruction end it.
    TaskHandle<void> focusTask_;
    TaskHandle<void> editorControlTask_;
    std::optional<Uuid> editorControlTaskID_;
    std::uint64_t editorControlGeneration_ = 0;
    TaskHandle<void> autoFillTask_;
    TaskHandle<void> previewRefreshTask_;
    std::optional<WindowFingerprint> autoFillBaseline_;
};

// The workspace to store after a change moved the members of `expected` as `updated` says, given
// the one stored now (`current`): `current` with `updated`'s layout and member frames, as long as
// nothing else changed its id, context, layout or any member's regions meanwhile (members that
// left since do not matter); none otherwise.
std::optional<WindowWorkspace> mergedWorkspace(const WindowWorkspace& expected, const WindowWorkspace& updated,
                                               const WindowWorkspace& current);

}  // namespace torvane
