#pragma once

#include <optional>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/WorkspaceChangeCommit.hpp"
#include "Features/Layout/WorkspaceRestore.hpp"
#include "Features/Layout/WorkspaceStore.hpp"
#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Hotkeys/LayoutCreatorControl.hpp"

namespace torvane {

// What the editor's resize works with; everything must outlive it.
struct WorkspaceEditorResizeServices {
    WorkspaceStore& store;
    // The settings and log the store works with.
    const WorkspaceStoreServices& storeServices;
    LayoutPlacementPanelPresenting& overlay;
    // Whose visible overlay mode says whether the editor is still on screen.
    QuickLayoutCoordinating& quickLayout;
    WorkspaceRestore& restore;
    WorkspaceChangeCommit& commit;
    // The switching host, attached after both are built: read at each use.
    WorkspaceSwitchingHost* const& host;
    // The editor's session, which a committed resize updates.
    std::optional<LayoutPlacementCreator>& session;
};

// The Layout Creator's size keys: the split holding the selected regions moves one grid step (or
// is made equal), and every member window moves into the new layout in one transaction; the
// workspace and the editor follow once it committed. Runs only inside the editor's control queue
// (`WorkspaceEditorControls`), so two resizes never overlap. Main thread; holds no state of its own.
class WorkspaceEditorResize {
public:
    explicit WorkspaceEditorResize(WorkspaceEditorResizeServices services) : services_(std::move(services)) {}

    // Steps (adjustSize) or equalizes; other controls do nothing.
    Task<void> resize(LayoutCreatorControl control);

private:
    void reportFailure(const LayoutPlacementCreator& session, const WindowWorkspace& workspace);

    WorkspaceEditorResizeServices services_;
};

}  // namespace torvane
