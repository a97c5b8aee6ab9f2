#pragma once

#include <optional>

#include "Features/Layout/WorkspaceCycleResult.hpp"
#include "Features/Layout/WorkspaceStore.hpp"
#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"

namespace torvane {

// What cycling works with; everything must outlive it.
struct WorkspaceCycleServices {
    WorkspaceStore& store;
    // The settings and window provider the store works with.
    const WorkspaceStoreServices& storeServices;
    AccessibilityPermissionClient& permissionClient;
    TransientNoticePresenting& transientNoticePresenter;
    // The switching host, attached after both are built: read at each use.
    WorkspaceSwitchingHost* const& host;
};

// Cycling through a workspace's windows: from the member the user is on (the given window, else
// the focused one) to the next one in region order that can take the focus, wrapping around. The
// workspace is the window's own, else (when asked) the one under the pointer. A refusal shows a
// warning notice and says why. Main thread; holds no state of its own.
class WorkspaceCycle {
public:
    explicit WorkspaceCycle(WorkspaceCycleServices services) : services_(std::move(services)) {}

    WorkspaceCycleResult focusNext(const std::optional<SelectedWindow>& window, bool fallsBackToCurrentDisplay);

private:
    WorkspaceCycleServices services_;
};

}  // namespace torvane
