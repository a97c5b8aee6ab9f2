#pragma once

#include <memory>

#include "Features/Layout/WindowFrameAnimator.hpp"
#include "Features/Layout/WindowFrameSettling.hpp"
#include "Features/Layout/WindowPlacementCoordinator.hpp"
#include "Features/Layout/WorkspaceWindowTransaction.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"

namespace torvane {

// What writes other apps' frames, over the one window provider: the placement coordinator Quick
// Layout places with and the transaction workspaces move their members with, each with an animator
// (and its timing) and a settler of its own, so a workspace show never waits on a Quick Layout
// animation. Main thread; the provider and clock must outlive it.
class AppWindowPlacementServices {
public:
    AppWindowPlacementServices(AccessibilityWindowProvider& provider, Clock& clock, Logger accessibilityLog);
    AppWindowPlacementServices(const AppWindowPlacementServices&) = delete;
    AppWindowPlacementServices& operator=(const AppWindowPlacementServices&) = delete;

    WindowPlacementCoordinator& coordinator() { return *coordinator_; }
    WindowFrameAnimator& placementAnimator() { return *placementAnimator_; }
    WorkspaceWindowTransaction& transaction() { return *transaction_; }

private:
    std::unique_ptr<WindowFrameAnimator> placementAnimator_;
    std::unique_ptr<ContinuousWindowFrameSettler> placementSettler_;
    std::unique_ptr<WindowPlacementCoordinator> coordinator_;
    std::unique_ptr<WindowFrameAnimator> transactionAnimator_;
    std::unique_ptr<ContinuousWindowFrameSettler> transactionSettler_;
    std::unique_ptr<WorkspaceWindowTransaction> transaction_;
};

}  // namespace torvane
