#pragma once

#include <optional>
#include <vector>

#include "Features/Layout/SelectedWindow.hpp"

namespace torvane {

// The workspace that holds a window. App switching only asks whether there is one; what it says
// of the workspace and the window's place in it comes with workspaces.
struct WorkspaceMembership {
    bool operator==(const WorkspaceMembership&) const = default;
};

// What app switching asks of workspaces and the Layout Creator. Main thread.
class WorkspaceCoordinating {
public:
    virtual ~WorkspaceCoordinating() = default;
    // The workspace holding the window, if any: a window found already focused is focused again
    // so that its workspace reacts.
    virtual std::optional<WorkspaceMembership> workspaceMembership(const SelectedWindow& window) = 0;
    // Recomputes the focused-window preview of an open Layout Creator or Quick Layout overlay after
    // `focused` got the focus; nothing visible happens while neither is open.
    virtual void refreshLayoutCreatorFocusedPreview(const std::optional<SelectedWindow>& focused) = 0;
};

// Stands in until workspaces exist, and in tests: no window belongs to a workspace unless its
// window id is listed in `memberWindowIDs`; each preview refresh is kept, in order.
class RecordingWorkspaceCoordinator final : public WorkspaceCoordinating {
public:
    std::optional<WorkspaceMembership> workspaceMembership(const SelectedWindow& window) override {
        for (const auto& id : memberWindowIDs) {
            if (id == window.window.id) return WorkspaceMembership{};
        }
        return std::nullopt;
    }
    void refreshLayoutCreatorFocusedPreview(const std::optional<SelectedWindow>& focused) override {
        previewRefreshes.push_back(focused);
    }

    std::vector<Uuid> memberWindowIDs;
    std::vector<std::optional<SelectedWindow>> previewRefreshes;
};

}  // namespace torvane
