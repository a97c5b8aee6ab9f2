#pragma once

#include <functional>

#include "Features/Layout/LayoutPlacementOverlayState.hpp"
#include "Foundation/Signal.hpp"

namespace torvane {

// The open overlay's state and transition phase, observed by its views. Made by the panel
// controller for one overlay and never reused. Main thread.
class LayoutPlacementPresentationModel {
public:
    explicit LayoutPlacementPresentationModel(LayoutPlacementOverlayState state) : state_(std::move(state)) {}
    LayoutPlacementPresentationModel(const LayoutPlacementPresentationModel&) = delete;
    LayoutPlacementPresentationModel& operator=(const LayoutPlacementPresentationModel&) = delete;

    const LayoutPlacementOverlayState& state() const { return state_; }
    // Every write is published, also of an equal state: states are not compared.
    void setState(LayoutPlacementOverlayState state) {
        state_ = std::move(state);
        stateChanged_.emit();
    }

    LayoutPlacementTransitionPhase phase() const { return phase_; }
    // Published only when the phase changes.
    void setPhase(LayoutPlacementTransitionPhase phase) {
        if (phase == phase_) return;
        phase_ = phase;
        phaseChanged_.emit();
    }

    Subscription observeState(std::function<void()> handler) { return stateChanged_.subscribe([h = std::move(handler)] { h(); }); }
    Subscription observePhase(std::function<void()> handler) { return phaseChanged_.subscribe([h = std::move(handler)] { h(); }); }

private:
    LayoutPlacementOverlayState state_;
    LayoutPlacementTransitionPhase phase_ = LayoutPlacementTransitionPhase::hidden;
    Signal<> stateChanged_;
    Signal<> phaseChanged_;
};

}  // namespace torvane
