// The container's window placement: what writes other apps' frames, built over the one window
// provider.
#include <memory>

#include "App/AppContainer.hpp"

namespace torvane {

void AppContainer::buildWindowPlacement() {
    placementFrameAnimator_ =
        std::make_unique<WindowFrameAnimator>(*windowProvider_, makeContinuousWindowFrameAnimationTiming(clock_));
    placementFrameSettler_ = std::make_unique<ContinuousWindowFrameSettler>();
    windowPlacementCoordinator_ = std::make_unique<WindowPlacementCoordinator>(
        *windowProvider_, *placementFrameAnimator_, *placementFrameSettler_, loggers_.accessibility);
    logStep("build", "windowPlacementCoordinator");
    transactionFrameAnimator_ =
        std::make_unique<WindowFrameAnimator>(*windowProvider_, makeContinuousWindowFrameAnimationTiming(clock_));
    transactionFrameSettler_ = std::make_unique<ContinuousWindowFrameSettler>();
    // The provider also minimizes again the windows that were minimized before they moved.
    workspaceWindowTransaction_ = std::make_unique<WorkspaceWindowTransaction>(
        *windowProvider_, windowProvider_.get(), *transactionFrameAnimator_, *transactionFrameSettler_);
    logStep("build", "workspaceWindowTransaction");
}

}  // namespace torvane
