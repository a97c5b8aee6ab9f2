#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Features/Layout/WorkspaceStore.hpp"
#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Features/Layout/WorkspaceWindowTransaction.hpp"

namespace torvane {

// What moving a workspace to the next display works with; everything must outlive it.
struct WorkspaceDisplayMoveServices {
    WorkspaceStore& store;
    // The settings, window provider, maximize/restore records and log the store works with.
    const WorkspaceStoreServices& storeServices;
    WorkspaceWindowTransaction& transaction;
    // The switching host, attached after both are built: read at each use.
    WorkspaceSwitchingHost* const& host;
    // The editor's session now.
    const std::optional<LayoutPlacementCreator>& session;
    // The editor's session on a workspace as opening it builds one, awaiting a window.
    std::function<LayoutPlacementCreator(const WindowWorkspace&, const WindowLayoutContext&, const os::Screen&)>
        makeSession;
    // The focused window of the app in front (only one marked focused, when asked).
    std::function<std::optional<SelectedWindow>(bool requiresFocused)> focusedPlacementTarget;
    std::function<void(const std::optional<SelectedWindow>&)> resetFocusState;
    std::function<void(LayoutPlacementCreator)> presentLayoutCreator;
    // A warning notice and the same summary.
    std::function<void(std::string_view summary, std::string_view symbol)> presentFailure;
};

// Moving the edited workspace to the next display: every member goes into the same regions there
// in one transaction, the workspace is re-keyed to that display's current Space and the editor
// reopens on it. A display whose current Space holds another workspace is passed over. Main thread;
// holds no state of its own.
class WorkspaceDisplayMove {
public:
    explicit WorkspaceDisplayMove(WorkspaceDisplayMoveServices services) : services_(std::move(services)) {}

    // Takes a copy: the editor's own session is replaced on the way.
    void move(LayoutPlacementCreator session);
    // The same, only while the editor still edits the session's workspace.
    void moveIfCurrent(const LayoutPlacementCreator& session);

private:
    void reportFailure(const WindowWorkspace& workspace, const WorkspaceContext& source,
                       const WorkspaceContext& destination, std::string_view reason, bool logs);

    WorkspaceDisplayMoveServices services_;
};

}  // namespace torvane
