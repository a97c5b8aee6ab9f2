#pragma once

// What the workspace flows show when they refuse or fail: a warning notice with the same text as
// the action summary, and whether the Layout Creator is the overlay on screen.

#include <optional>
#include <string_view>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"

namespace torvane {

// A warning notice with the summary (localized) and the same text as switching's action summary.
void presentWorkspaceWarning(WorkspaceSwitchingHost& host, TransientNoticePresenting& presenter, std::string_view summary,
                             std::string_view symbol,
                             TransientNoticeDisplayDuration duration = TransientNoticeDisplayDuration::standard);

// The editor's session exists and the Layout Creator is the visible overlay.
inline bool isLayoutCreatorShown(const std::optional<LayoutPlacementCreator>& session,
                                 const QuickLayoutCoordinating& quickLayout) {
    return session && quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::layoutCreator;
}

}  // namespace torvane
