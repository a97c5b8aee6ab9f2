#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Features/Layout/WindowLayoutEngine.hpp"
#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "Features/Layout/WindowWorkspace.hpp"
#include "Features/Layout/WorkspaceMemberWindows.hpp"
#include "Foundation/Logger.hpp"
#include "OS/Screens.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/PrivateSpaceDiagnostics.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// What the store works with; everything must outlive it.
struct WorkspaceStoreServices {
    const SettingsStore& settingsStore;
    AccessibilityWindowProvider& windowProvider;
    PrivateSpaceDiagnostics& spaces;
    os::Screens& screens;
    WindowMaximizeRestoreStore& maximizeRestoreStore;
    // The running apps, as switching last read them (the workspace coordinator supplies it).
    std::function<const std::vector<RunningAppSnapshot>&()> runningApps;
    // "Switching".
    Logger log;
};

// The workspaces of this run, one per display and Space, and the rules that keep them true: which
// window a member is now, whether it still lies on its workspace's display and Space, and when a
// member is dropped. Nothing is written anywhere: workspaces live in memory for the run. A failed
// frame read never drops a member by itself. Main thread.
class WorkspaceStore {
public:
    explicit WorkspaceStore(WorkspaceStoreServices services);

    // In the order their contexts were first stored.
    const std::vector<WindowWorkspace>& workspaces() const { return workspaces_; }
    std::optional<WindowWorkspace> workspace(const WorkspaceContext& context) const;
    // The workspace stored under the context, without a copy; valid until the store next changes.
    const WindowWorkspace* find(const WorkspaceContext& context) const;
    // Stores the workspace under its own context, replacing the one there.
    void setWorkspace(WindowWorkspace workspace);
    // Removes the workspace stored under the context; true when there was one.
    bool removeWorkspace(const WorkspaceContext& context);
    // Every workspace goes, and every maximize/restore record anchored in one.
    void removeAll();
    std::vector<WorkspaceContext> contexts() const;

    // --- Screens and contexts ---

    const WindowLayoutEngine& layoutEngine() const { return layoutEngine_; }
    // The screen's display and that display's current Space (none when unknown).
    std::optional<WorkspaceContext> workspaceContext(const os::Screen& screen);
    std::optional<os::Screen> screen(os::DisplayID displayID);
    // The layout context of the workspace's display with the gap setting; none without its screen.
    std::optional<WindowLayoutContext> layoutContext(const WorkspaceContext& context);
    // The workspace of the display under the pointer (else the main screen) in its current Space.
    std::optional<WindowWorkspace> workspaceUnderPointer();

    // --- Members ---

    // The member's window now: its app among the running apps, then the window that matches its
    // fingerprint.
    std::optional<SelectedWindow> resolveLiveWindow(const LiveWindowReference& member, bool includingMinimized);
    // The same, taken from `carried` while the owner's windows have not changed since the member
    // was resolved there; a member resolved afresh is kept in `carried` for the next stage.
    std::optional<SelectedWindow> resolveLiveWindow(const LiveWindowReference& member, bool includingMinimized,
                                                    WorkspaceMemberWindows& carried);
    // Whether the window lies on the workspace's display and Space: its Spaces name the workspace's
    // (or are unknown), it is a standard window, and the display holds its centre or at least half
    // of it.
    bool isWindowInWorkspaceContext(const SelectedWindow& window, const WindowWorkspace& workspace, bool allowsMinimized);
    // The same for a member's window as `resolveLiveWindow` took it from `carried`: what the check
    // reads of the window is read once and kept in the member's entry there. `display` is the
    // workspace's display as `screen` read it for the caller's pass over the members.
    bool isMemberInWorkspaceContext(const LiveWindowReference& member, const SelectedWindow& window,
                                    const WindowWorkspace& workspace, bool allowsMinimized,
                                    WorkspaceMemberWindows& carried, const std::optional<os::Screen>& display);
    // The first stored workspace with the window as a member, by the strict membership rule.
    std::optional<WindowWorkspace> workspaceMembership(const SelectedWindow& window) const;
    std::vector<RecentLayoutPlacement> rememberedPlacements(const WindowWorkspace& workspace);
    // Drops members whose window is gone, left the display or Space, was moved or resized by hand,
    // or whose workspace maximize record no longer holds; does not store the workspace. True when
    // a member went.
    bool prune(WindowWorkspace& workspace);
    // The same, resolving the members through `carried`.
    bool prune(WindowWorkspace& workspace, WorkspaceMemberWindows& carried);

    // --- Membership ending elsewhere ---

    // Quick Layout placed the window on its own: it leaves every workspace.
    void removeMembershipForQuickLayout(const SelectedWindow& window);
    // The member's workspace maximize record no longer holds: the member goes, and its records.
    void removeMembershipAfterRestoreInvalidation(const WorkspaceMaximizeRestoreAnchor& anchor);
    // The window joined the workspace of `keeping`: it leaves every other one.
    void removeFromOtherWorkspaces(const SelectedWindow& window, const WorkspaceContext& keeping);
    // The app quit: its members leave every workspace (each workspace is stored again) and its
    // maximize/restore records go.
    void removeApp(os::ProcessID processIdentifier);

private:
    bool pruneMembers(WindowWorkspace& workspace, WorkspaceMemberWindows* carried);
    std::optional<Rect> currentFrame(const SelectedWindow& window);
    // The member's entry in `carried`, resolved afresh (minimized windows included) unless it holds.
    WorkspaceMemberWindows::Entry& carriedResolution(const LiveWindowReference& member, WorkspaceMemberWindows& carried);
    // The member's entry in `carried` when it holds the very window given, else none.
    WorkspaceMemberWindows::Entry* carriedEntry(const LiveWindowReference& member, const SelectedWindow& window,
                                                WorkspaceMemberWindows& carried);
    // The context check over the window's reported Spaces, its frame and the workspace's display,
    // each read only when needed.
    template <class ReadSpaces, class ReadFrame, class ReadDisplay>
    bool isInWorkspaceContext(const WindowSnapshot& snapshot, const WindowWorkspace& workspace, bool allowsMinimized,
                              ReadSpaces&& reportedSpaces, ReadFrame&& frame, ReadDisplay&& display);
    bool isStale(const WorkspacePlacement& placement, const WindowWorkspace& workspace,
                 const std::optional<WindowLayoutContext>& layoutContext, WorkspaceMemberWindows* carried,
                 const std::optional<os::Screen>& display);

    WorkspaceStoreServices services_;
    WindowLayoutEngine layoutEngine_;
    std::vector<WindowWorkspace> workspaces_;
};

// The strict rule by which a stored member is the given window (same process throughout, same
// bundle, then the window number when both know it, else identifier, document or title and kind
// with bounds within 8 points or an equal sort hint).
bool isWorkspaceMember(const LiveWindowReference& member, const SelectedWindow& window);

}  // namespace torvane
