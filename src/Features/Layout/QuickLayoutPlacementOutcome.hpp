#pragma once

#include <functional>
#include <string>

#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/QuickLayoutReports.hpp"
#include "Features/Layout/QuickLayoutSwitching.hpp"
#include "Features/Layout/QuickLayoutWindowPlacer.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"

namespace torvane {

// What reporting a placement's outcome works with; everything must outlive it.
struct QuickLayoutPlacementOutcomeServices {
    QuickLayoutReports& reports;
    LayoutPlacementPanelPresenting& panel;
    AccessibilityWindowProvider& windowProvider;
    QuickLayoutWindowPlacer& placer;
    // The workspaces and switching, attached after all are built; switching may be null.
    std::function<WorkspaceCoordinating&()> workspaces;
    std::function<QuickLayoutSwitching*()> switching;
    // Ends the visible session (the board and the control keys).
    std::function<void()> clearVisiblePlacement;
};

// What a Quick Layout placement came to, once the window was placed (or refused): the session
// ends or is kept, the target is focused, the activity, summary and "layout.quick.applied" signal
// say what happened, and a window that left its workspace's regions leaves the workspace.
//
// Main thread.
class QuickLayoutPlacementOutcome {
public:
    explicit QuickLayoutPlacementOutcome(QuickLayoutPlacementOutcomeServices services) : services_(std::move(services)) {}

    void report(const LayoutPlacementCreator& placement, const SelectedWindow& target, const WindowPlacementResult& result);
    // Nothing had to move: the session ends unless `keepsSession`, the target is focused, and the
    // outcome is reported as applied with `summary` and the telemetry `result`.
    void reportUnchanged(const SelectedWindow& target, bool keepsSession, std::string summary, std::string result);
    // The applied activity of a placement that changed the window (none for one that did not).
    void publishApplied(const LayoutPlacementCreator& placement, const WindowPlacementResult& result);
    void focusAfterPlacement(const SelectedWindow& target);

private:
    QuickLayoutPlacementOutcomeServices services_;
};

}  // namespace torvane
