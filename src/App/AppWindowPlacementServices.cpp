/*
 * Builds two separate sets of window-moving parts, one for single placements and one for workspace
 * transactions. Both write through the same provider and take their timing from the same clock,
 * but they share no animator or settler.
 */
#include "App/AppWindowPlacementServices.hpp"

#include "Features/Layout/WindowFrameAnimationTiming.hpp"

namespace torvane {

// Members are initialised in the order the class declares them, so each animator and settler must
// stay declared above the coordinator or transaction that dereferences it here.
AppWindowPlacementServices::AppWindowPlacementServices(AccessibilityWindowProvider& provider, Clock& clock,
                                                       Logger accessibilityLog)
    : placementAnimator_(std::make_unique<WindowFrameAnimator>(provider, makeContinuousWindowFrameAnimationTiming(clock))),
      placementSettler_(std::make_unique<ContinuousWindowFrameSettler>()),
      coordinator_(std::make_unique<WindowPlacementCoordinator>(provider, *placementAnimator_, *placementSettler_,
                                                                std::move(accessibilityLog))),
      transactionAnimator_(std::make_unique<WindowFrameAnimator>(provider, makeContinuousWindowFrameAnimationTiming(clock))),
      transactionSettler_(std::make_unique<ContinuousWindowFrameSettler>()),
      // The provider also minimizes again the windows that were minimized before they moved.
      transaction_(std::make_unique<WorkspaceWindowTransaction>(provider, &provider, *transactionAnimator_,
                                                                *transactionSettler_)) {}

}  // namespace torvane
