#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"
#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "Features/Layout/WorkspaceCommandResults.hpp"
#include "Features/Layout/WorkspaceCycleResult.hpp"
#include "Features/Layout/WorkspaceTransactionLog.hpp"
#include "Foundation/BoundedRecords.hpp"
#include "Foundation/Task.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Hotkeys/LayoutCreatorControl.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

// The workspace that holds a window. App switching only asks whether there is one; what it says
// of the workspace and the window's place in it comes with workspaces.
struct WorkspaceMembership {
    bool operator==(const WorkspaceMembership&) const = default;
};

// What the maximize/restore evaluation of a window says: the frame a restore takes it back to (for
// a maximized workspace member, its regions' frame) and its workspace anchor when it is a member.
struct WorkspaceMaximizeRestoreEvaluationResult {
    std::optional<Rect> restoreFrame;
    std::optional<WorkspaceMaximizeRestoreAnchor> anchor;

    bool operator==(const WorkspaceMaximizeRestoreEvaluationResult&) const = default;
};

// What app switching (and Quick Layout) asks of workspaces and the Layout Creator. Main thread.
class WorkspaceCoordinating {
public:
    virtual ~WorkspaceCoordinating() = default;
    // The workspace holding the window, if any: a window found already focused is focused again
    // so that its workspace reacts.
    virtual std::optional<WorkspaceMembership> workspaceMembership(const SelectedWindow& window) = 0;
    // Recomputes the focused-window preview of an open Layout Creator or Quick Layout overlay after
    // `focused` got the focus; nothing visible happens while neither is open.
    virtual void refreshLayoutCreatorFocusedPreview(const std::optional<SelectedWindow>& focused) = 0;

    // --- Workspaces for the layout switches and the workspace command ---

    // Focuses the next window of the workspace holding `window` (none: the frontmost app's focused
    // window); with `fallsBackToCurrentDisplay`, of the current display and Space's workspace when
    // none holds it.
    virtual WorkspaceCycleResult cycleWorkspaceWindows(const std::optional<SelectedWindow>& window,
                                                       bool fallsBackToCurrentDisplay) = 0;
    // Puts the members of a workspace back into their regions and raises them, the target last:
    // the workspace with `workspaceID` when given, else the one holding `window` (none: the
    // frontmost app's focused window), else with `fallsBackToCurrentDisplay` the current display
    // and Space's. The target is that window's member, else the focused member, else the first in
    // region order. Ends when the focus run has ended.
    virtual Task<WorkspaceShowResult> showWorkspaceForCommand(std::optional<SelectedWindow> window,
                                                              bool fallsBackToCurrentDisplay,
                                                              std::optional<Uuid> workspaceID) = 0;
    // Every workspace of the run, pruned first, by display and Space.
    virtual WorkspaceListResult listWorkspaces() = 0;
    // Drops every workspace, and the maximize/restore records anchored in a workspace. They live
    // only in memory, so they are gone for good.
    virtual void removeAllWorkspaces() = 0;
    // Cancels the task showing a workspace, if any (the task stays held).
    virtual void cancelWorkspaceShowTask() = 0;
    // The open Layout Creator's model, if any.
    virtual const std::optional<LayoutPlacementCreator>& layoutCreatorSession() const = 0;
    virtual void setLayoutCreatorSession(std::optional<LayoutPlacementCreator> session) = 0;
    // Cancels the Layout Creator focus task and clears its focus state.
    virtual void clearLayoutCreatorFocusState() = 0;
    // Cancels the Layout Creator focus task and resets its focus state to the window.
    virtual void resetLayoutCreatorFocusState(const std::optional<SelectedWindow>& window) = 0;
    // Removes the Layout Creator's global focus event monitor and app-activation observer.
    virtual void removeLayoutCreatorFocusMonitor() = 0;
    // Installs (true) or removes (false) the Layout Creator's app-activation observer and focus monitor.
    virtual void updateLayoutCreatorFocusMonitor(bool isEnabled) = 0;

    // --- The hot-key dispatch ---

    // Cancels the Layout Creator's control work and the workspace being shown, and waits until
    // both have ended.
    virtual Task<void> cancelPendingWorkspaceTasks() = 0;
    virtual void openLayoutCreator() = 0;
    // Turns the open Quick Layout into the Layout Creator for the same window.
    virtual void openLayoutCreatorFromQuickLayout() = 0;
    // Hides the open Layout Creator.
    virtual void hideWorkspace() = 0;

    // --- What the coordinator's start wires up ---

    // A Layout Creator control key from the hot-key engine.
    virtual void handleLayoutCreatorControl(const LayoutCreatorControl& control) = 0;
    // After a focus change: refresh the Layout Creator's focused-window preview soon.
    virtual void scheduleLayoutCreatorFocusedPreviewRefresh() = 0;
    // The active Space changed.
    virtual void handleWorkspaceSpaceChange() = 0;
    // The app quit: its windows leave the workspaces and the maximize/restore records.
    virtual void handleWorkspaceAppTermination(os::ProcessID processIdentifier) = 0;

    // --- What Quick Layout asks ---

    // Whether the window is still maximized as recorded, where a restore takes it and, for a
    // workspace member, its anchor. Ends memberships that no longer hold on the way.
    virtual WorkspaceMaximizeRestoreEvaluationResult maximizeRestoreEvaluation(const SelectedWindow& window,
                                                                               const Rect& currentFrame,
                                                                               const WindowLayoutContext& context) = 0;
    // Puts the window into the regions the session selected in its workspace (Quick Layout's
    // apply of a workspace-bound session), moving the member there out of the way.
    virtual void placeWindowInWorkspace(const LayoutPlacementCreator& session, const SelectedWindow& window) = 0;
    // Quick Layout placed the window on its own: it leaves every workspace.
    virtual void removeMembershipForQuickLayout(const SelectedWindow& window) = 0;
    // Quick Layout gave an anchored member a new frame; true when the member was found and now
    // remembers it.
    virtual bool updateWorkspaceMemberFrame(const WorkspaceMaximizeRestoreAnchor& anchor, const SelectedWindow& window,
                                            const Rect& frame) = 0;

    // --- What Quick Layout's workspace resize and its arrows ask ---

    virtual std::optional<WindowWorkspace> storedWorkspace(const WorkspaceContext& context) const = 0;
    // Stores the workspace under its context, in place of the one stored there.
    virtual void setWorkspace(WindowWorkspace workspace) = 0;
    // The focused window of the frontmost app as a placement target; without `requiresFocused` an
    // app with no focused window offers its first one.
    virtual std::optional<SelectedWindow> focusedPlacementTarget(bool requiresFocused) = 0;
    // The first stored workspace with the window as a member, by the strict membership rule.
    virtual std::optional<WindowWorkspace> workspaceHolding(const SelectedWindow& window) const = 0;
    // The live window of every member by member id; none when one cannot be found or has left the
    // workspace's display and Space (a minimized window still counts).
    virtual std::optional<std::map<Uuid, SelectedWindow>> liveWorkspaceMembers(const WindowWorkspace& workspace) = 0;
    // The live members within the workspace's display and Space, in region order.
    virtual std::vector<RecentLayoutPlacement> rememberedWorkspacePlacements(const WindowWorkspace& workspace) = 0;
    // Puts every member into its regions in one transaction (animated over `duration` when given)
    // and, once committed, writes where they ended up into `workspace`; false when nothing moved
    // for good. The caller keeps `workspace` alive across the wait.
    virtual Task<bool> restoreWorkspace(WindowWorkspace& workspace, WindowLayoutContext context,
                                        std::map<Uuid, SelectedWindow> targets, std::optional<double> duration,
                                        WorkspaceTransactionOperation operation) = 0;
    // After a committed transaction moved the members of `expected` as `updated` says: stores
    // `updated`'s layout and member frames on the workspace stored now and returns it, or none when
    // a newer change of that workspace got in between. Even then the windows and the store are
    // brought back into agreement, so that no moved member looks moved by hand.
    virtual std::optional<WindowWorkspace> commitWorkspaceChange(const WindowWorkspace& expected,
                                                                 const WindowWorkspace& updated,
                                                                 const std::map<Uuid, SelectedWindow>& targets) = 0;
    // The member the anchor names, while its workspace is still stored and the member is still
    // this window.
    virtual std::optional<WorkspacePlacement> workspacePlacement(const WorkspaceMaximizeRestoreAnchor& anchor,
                                                                 const SelectedWindow& window) const = 0;
    // The frame of the anchored member's regions in `context`; none when the member is not found.
    virtual std::optional<Rect> workspaceRestoreFrame(const WorkspaceMaximizeRestoreAnchor& anchor,
                                                      const SelectedWindow& window,
                                                      const WindowLayoutContext& context) const = 0;
    // The member no longer stands maximized as its workspace remembers it: it leaves the workspace,
    // and its records go.
    virtual void removeMembershipAfterRestoreInvalidation(const WorkspaceMaximizeRestoreAnchor& anchor) = 0;
    // Places the window as `placeWindowInWorkspace` does, once the running Quick Layout task has
    // ended; a placement that had to wait is dropped unless the Layout Creator still edits the
    // session's workspace by then.
    virtual void placeWindowInWorkspaceAfterRunningPlacement(const LayoutPlacementCreator& session,
                                                             const SelectedWindow& window) = 0;
    // Moves the session's workspace, with its windows, to the next free display, once the running
    // Quick Layout task has ended; a move that had to wait is dropped unless the Layout Creator
    // still edits that workspace by then.
    virtual void moveWorkspaceToNextDisplayAfterRunningPlacement(const LayoutPlacementCreator& session) = 0;
};

// Stands in until workspaces exist, and in tests: no window belongs to a workspace unless its
// window id is listed in `memberWindowIDs`; each preview refresh is kept, in order, and every other
// call as a line of text. A cycle answers `cycleResult`: until a test scripts another answer, no
// workspace exists to cycle, so nothing is reported focused that nothing focused. A test may hand
// it workspace work in progress, which the cancel of pending work cancels and waits for.
class RecordingWorkspaceCoordinator final : public WorkspaceCoordinating {
public:
    ~RecordingWorkspaceCoordinator() override {
        showTask.cancelAndFinish();
        editorControlTask.cancelAndFinish();
    }

    std::optional<WorkspaceMembership> workspaceMembership(const SelectedWindow& window) override {
        for (const auto& id : memberWindowIDs) {
            if (id == window.window.id) return WorkspaceMembership{};
        }
        return std::nullopt;
    }
    void refreshLayoutCreatorFocusedPreview(const std::optional<SelectedWindow>& focused) override {
        appendBounded(previewRefreshes, focused);
    }

    WorkspaceCycleResult cycleWorkspaceWindows(const std::optional<SelectedWindow>& window,
                                               bool fallsBackToCurrentDisplay) override {
        appendBounded(calls, "cycleWorkspaceWindows(" + (window ? window->window.title : std::string("<none>")) +
                        ", fallback=" + (fallsBackToCurrentDisplay ? "true" : "false") + ")");
        return cycleResult;
    }
    // Shows nothing: no workspace exists to show.
    Task<WorkspaceShowResult> showWorkspaceForCommand(std::optional<SelectedWindow> window, bool fallsBackToCurrentDisplay,
                                                      std::optional<Uuid> workspaceID) override {
        appendBounded(calls, "showWorkspaceForCommand(" + (window ? window->window.title : std::string("<none>")) +
                                 ", fallback=" + (fallsBackToCurrentDisplay ? "true" : "false") +
                                 (workspaceID ? ", id=" + workspaceID->text() : std::string()) + ")");
        co_return WorkspaceShowResult::workspaceNotFound;
    }
    WorkspaceListResult listWorkspaces() override {
        appendBounded(calls, "listWorkspaces");
        return {};
    }
    void removeAllWorkspaces() override {
        appendBounded(calls, "removeAllWorkspaces");
        workspaceCount = 0;
    }
    void cancelWorkspaceShowTask() override { appendBounded(calls, "cancelWorkspaceShowTask"); }
    const std::optional<LayoutPlacementCreator>& layoutCreatorSession() const override { return session; }
    void setLayoutCreatorSession(std::optional<LayoutPlacementCreator> changed) override { session = std::move(changed); }
    void clearLayoutCreatorFocusState() override { appendBounded(calls, "clearLayoutCreatorFocusState"); }
    void resetLayoutCreatorFocusState(const std::optional<SelectedWindow>& window) override {
        appendBounded(calls, "resetLayoutCreatorFocusState(" + (window ? window->window.title : std::string("<none>")) + ")");
    }
    void removeLayoutCreatorFocusMonitor() override { appendBounded(calls, "removeLayoutCreatorFocusMonitor"); }
    void updateLayoutCreatorFocusMonitor(bool isEnabled) override {
        appendBounded(calls, std::string("updateLayoutCreatorFocusMonitor(") + (isEnabled ? "true" : "false") + ")");
    }
    Task<void> cancelPendingWorkspaceTasks() override {
        appendBounded(calls, "cancelPendingWorkspaceTasks");
        editorControlTask.cancel();
        showTask.cancel();
        const std::array<TaskHandle<void>, 2> pending{showTask, editorControlTask};
        for (const auto& task : pending) {
            if (!task.isValid()) continue;
            try {
                co_await task;
            } catch (...) {
                // Only that the work has ended matters, not how.
            }
        }
    }
    void openLayoutCreator() override { appendBounded(calls, "openLayoutCreator"); }
    void openLayoutCreatorFromQuickLayout() override { appendBounded(calls, "openLayoutCreatorFromQuickLayout"); }
    void hideWorkspace() override { appendBounded(calls, "hideWorkspace"); }
    void handleLayoutCreatorControl(const LayoutCreatorControl& control) override {
        appendBounded(calls, "handleLayoutCreatorControl(" + std::string(rawValue(control.kind)) + ")");
    }
    void scheduleLayoutCreatorFocusedPreviewRefresh() override { appendBounded(calls, "scheduleLayoutCreatorFocusedPreviewRefresh"); }
    void handleWorkspaceSpaceChange() override { appendBounded(calls, "handleWorkspaceSpaceChange"); }
    void handleWorkspaceAppTermination(os::ProcessID processIdentifier) override {
        appendBounded(calls, "handleWorkspaceAppTermination(" + std::to_string(processIdentifier) + ")");
    }
    // Knows no maximized window and no member: nothing to restore, no anchor.
    WorkspaceMaximizeRestoreEvaluationResult maximizeRestoreEvaluation(const SelectedWindow& window, const Rect&,
                                                                       const WindowLayoutContext&) override {
        appendBounded(calls, "maximizeRestoreEvaluation(" + window.window.title + ")");
        return {};
    }
    // Places nothing: the workspace is left as it was.
    void placeWindowInWorkspace(const LayoutPlacementCreator&, const SelectedWindow& window) override {
        appendBounded(calls, "placeWindowInWorkspace(" + window.window.title + ")");
    }
    void removeMembershipForQuickLayout(const SelectedWindow& window) override {
        appendBounded(calls, "removeMembershipForQuickLayout(" + window.window.title + ")");
    }
    // Holds no member, so it never reports one updated.
    bool updateWorkspaceMemberFrame(const WorkspaceMaximizeRestoreAnchor&, const SelectedWindow& window,
                                    const Rect&) override {
        appendBounded(calls, "updateWorkspaceMemberFrame(" + window.window.title + ")");
        return false;
    }
    std::optional<WorkspacePlacement> workspacePlacement(const WorkspaceMaximizeRestoreAnchor&,
                                                         const SelectedWindow&) const override {
        return std::nullopt;
    }
    std::optional<Rect> workspaceRestoreFrame(const WorkspaceMaximizeRestoreAnchor&, const SelectedWindow&,
                                              const WindowLayoutContext&) const override {
        return std::nullopt;
    }
    void removeMembershipAfterRestoreInvalidation(const WorkspaceMaximizeRestoreAnchor&) override {
        appendBounded(calls, "removeMembershipAfterRestoreInvalidation");
    }
    // Places nothing and moves nothing: the workspace is left as it was.
    void placeWindowInWorkspaceAfterRunningPlacement(const LayoutPlacementCreator&, const SelectedWindow& window) override {
        appendBounded(calls, "placeWindowInWorkspaceAfterRunningPlacement(" + window.window.title + ")");
    }
    void moveWorkspaceToNextDisplayAfterRunningPlacement(const LayoutPlacementCreator&) override {
        appendBounded(calls, "moveWorkspaceToNextDisplayAfterRunningPlacement");
    }

    // Holds no workspace: nothing to resize, nothing moved, nothing stored.
    std::optional<WindowWorkspace> storedWorkspace(const WorkspaceContext&) const override { return std::nullopt; }
    void setWorkspace(WindowWorkspace workspace) override { appendBounded(calls, "setWorkspace(" + workspace.id.text() + ")"); }
    std::optional<SelectedWindow> focusedPlacementTarget(bool) override { return std::nullopt; }
    std::optional<WindowWorkspace> workspaceHolding(const SelectedWindow&) const override { return std::nullopt; }
    std::optional<std::map<Uuid, SelectedWindow>> liveWorkspaceMembers(const WindowWorkspace&) override {
        return std::nullopt;
    }
    std::vector<RecentLayoutPlacement> rememberedWorkspacePlacements(const WindowWorkspace&) override { return {}; }
    Task<bool> restoreWorkspace(WindowWorkspace& workspace, WindowLayoutContext, std::map<Uuid, SelectedWindow>,
                                std::optional<double>, WorkspaceTransactionOperation operation) override {
        appendBounded(calls, "restoreWorkspace(" + workspace.id.text() + ", " + std::string(rawValue(operation)) + ")");
        co_return false;
    }
    std::optional<WindowWorkspace> commitWorkspaceChange(const WindowWorkspace& expected, const WindowWorkspace&,
                                                         const std::map<Uuid, SelectedWindow>&) override {
        appendBounded(calls, "commitWorkspaceChange(" + expected.id.text() + ")");
        return std::nullopt;
    }

    std::vector<Uuid> memberWindowIDs;
    std::vector<std::optional<SelectedWindow>> previewRefreshes;
    std::vector<std::string> calls;
    WorkspaceCycleResult cycleResult = WorkspaceCycleResult::workspaceNotFound;
    std::optional<LayoutPlacementCreator> session;
    // How many workspaces the test pretends exist.
    int workspaceCount = 0;
    // Workspace work in progress, set by a test.
    TaskHandle<void> showTask;
    TaskHandle<void> editorControlTask;
};

}  // namespace torvane
