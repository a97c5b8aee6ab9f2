#pragma once

#include <functional>
#include <optional>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/WorkspaceStore.hpp"
#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"

namespace torvane {

// What following the focus works with; everything must outlive it.
struct WorkspaceFocusFollowingServices {
    WorkspaceStore& store;
    // The settings and window provider the store works with.
    const WorkspaceStoreServices& storeServices;
    AccessibilityPermissionClient& permissionClient;
    LayoutPlacementPanelPresenting& overlay;
    // Whose visible overlay mode says whether the editor is on screen.
    QuickLayoutCoordinating& quickLayout;
    // The switching host, attached after both are built: read at each use.
    WorkspaceSwitchingHost* const& host;
    // The editor's session, whose focused preview this keeps.
    std::optional<LayoutPlacementCreator>& session;
    TaskContext context;
    // Editor controls or a show under way: a fill that falls due meanwhile is dropped.
    std::function<bool()> isEditorBusy;
    // Places the window into the editor's selected slot, as the Return key does.
    std::function<void(const SelectedWindow&)> placeInSelectedSlot;
};

// Following the focus while the Layout Creator is open: its focused preview tracks the window that
// really has the focus (one refresh 0.12 s after the last of a burst of focus events), and with the
// assign-newly-focused behaviour a window that stays the preview for 0.12 s is placed into the
// selected free region as the Return key would place it. The baseline is the window last seen as
// the preview or placed, so the same window is not filled twice. Main thread; destroying it
// cancels its timers.
class WorkspaceFocusFollowing {
public:
    explicit WorkspaceFocusFollowing(WorkspaceFocusFollowingServices services) : services_(std::move(services)) {}
    ~WorkspaceFocusFollowing();
    WorkspaceFocusFollowing(const WorkspaceFocusFollowing&) = delete;
    WorkspaceFocusFollowing& operator=(const WorkspaceFocusFollowing&) = delete;

    void schedulePreviewRefresh();
    // The preview becomes `focused` (else the focused window now); a new preview schedules a fill.
    void refreshPreview(const std::optional<SelectedWindow>& focused);
    // Cancels a pending fill and forgets the baseline; with `reset`, the window is the baseline.
    void clear();
    void reset(const std::optional<SelectedWindow>& window);
    // Also cancels a pending preview refresh.
    void stop();
    // The window just placed is the baseline: it does not fill again.
    void rememberPlaced(const SelectedWindow& window);
    const std::optional<WindowFingerprint>& baseline() const { return baseline_; }

private:
    // With the assign-newly-focused behaviour, places the window 0.12 s after it became the
    // focused preview, unless another one did meanwhile.
    void scheduleFill(const std::optional<SelectedWindow>& window);
    // Places the window into the selected free region when it is still the focused preview.
    void fill(const SelectedWindow& window);

    WorkspaceFocusFollowingServices services_;
    TaskHandle<void> fillTask_;
    TaskHandle<void> previewRefreshTask_;
    std::optional<WindowFingerprint> baseline_;
};

}  // namespace torvane
