#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/WorkspaceStore.hpp"
#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Features/Layout/WorkspaceWindowTransaction.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane {

// What placing a window into a workspace works with; everything must outlive it.
struct WorkspaceWindowPlacementServices {
    WorkspaceStore& store;
    // The settings, window provider, maximize/restore records and log the store works with.
    const WorkspaceStoreServices& storeServices;
    LayoutPlacementPanelPresenting& overlay;
    WorkspaceWindowTransaction& transaction;
    // The switching host, attached after both are built: read at each use.
    WorkspaceSwitchingHost* const& host;
    // The editor's session, which a placement moves on to the next window.
    std::optional<LayoutPlacementCreator>& session;
    TelemetrySignalSink telemetry;
    // Closes the editor once every region of the workspace holds a window.
    std::function<void()> hideEditor;
    // The placed window becomes the focus-following baseline, so it is not filled again.
    std::function<void(const SelectedWindow&)> rememberPlaced;
};

// Placing one window into the regions a placement session selected in its workspace: the member
// there makes room (replaced, or swapped into the incoming window's regions), both frames are
// written in one transaction, and the store, the maximize/restore records, the session and the
// overlay follow only once the transaction committed. A workspace whose regions are all held is
// established and the editor closes; otherwise the focus moves on to the next unplaced window when
// the focus behaviour asks for it. Main thread; holds no state of its own.
class WorkspaceWindowPlacement {
public:
    explicit WorkspaceWindowPlacement(WorkspaceWindowPlacementServices services) : services_(std::move(services)) {}

    void place(const LayoutPlacementCreator& session, const SelectedWindow& window);

private:
    void recordResult(std::string_view result);
    void storeSession(LayoutPlacementCreator session);
    void resetSessionAfterFailure(const LayoutPlacementCreator& session);
    void reportFailure(const LayoutPlacementCreator& session, const SelectedWindow& window, std::string_view reason,
                       bool logs);
    // The window to work on after `placed` joined the workspace: an unplaced window on the same
    // screen and Space first; none unless the focus behaviour is to focus the next window.
    std::optional<SelectedWindow> nextFocusTarget(const WindowSnapshot& placed,
                                                  const std::vector<RecentLayoutPlacement>& excluding,
                                                  const std::optional<os::Screen>& screen);
    std::vector<SelectedWindow> focusCandidates(const std::set<Uuid>& excluding);

    WorkspaceWindowPlacementServices services_;
};

}  // namespace torvane
