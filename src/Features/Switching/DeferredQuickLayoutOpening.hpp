#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Uuid.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Hotkeys/QuickLayoutControl.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

// A Quick Layout opening that waits for the cancelled Quick Layout task before it: asked for while
// a placement task handle was held, it runs once that task has finished. Meanwhile it collects
// what the user does: further open requests, the hold's confirmation, control keys, the release.
struct DeferredQuickLayoutOpening {
    // A new one for each deferral; the scheduled task runs only the opening with its id.
    Uuid id;
    // The window to open on; none: the focused window when it opens.
    std::optional<SelectedWindow> target;
    // Show the overlay as soon as Quick Layout opens instead of opening it hidden.
    bool revealsImmediately = false;
    // Control keys received while waiting, oldest first.
    std::vector<QuickLayoutControl> controls;
    // The hold was released while controls were queued; the release is replayed after them.
    bool releasePending = false;

    bool operator==(const DeferredQuickLayoutOpening&) const = default;
};

// What the waiting opening does when it finally runs.
struct DeferredQuickLayoutReplay {
    std::optional<SelectedWindow> target;
    bool reveal = false;
    // Only when Quick Layout opened (visible, with a model): the first control, when it is one
    // that opens a closed Quick Layout, goes straight to it, as an open Quick Layout handles a
    // control (a move then applies its placement); it is dropped when Quick Layout has closed
    // again by then.
    std::optional<QuickLayoutControl> directControl;
    // Then these, each through the control handler as if it had just arrived.
    std::vector<QuickLayoutControl> handledControls;
    // Then the hold's release, through the hold-release handler.
    bool replaysRelease = false;

    bool operator==(const DeferredQuickLayoutReplay&) const = default;
};

// What the coordinator carries out after one event, in field order.
struct DeferredQuickLayoutEffects {
    // An opening was pending and took the event; the caller does nothing further with it.
    bool handled = false;
    // Schedule the placement task that waits for the cancelled one and then runs the opening
    // with this id.
    std::optional<Uuid> scheduledOpeningID = std::nullopt;
    // Cancel the Quick Layout placement task (the one scheduled for the opening).
    bool cancelsPlacementTask = false;
    // Clear the placement task handle and the current placement id.
    bool clearsPlacementTask = false;
    std::optional<std::string> summary = std::nullopt;
    std::optional<TelemetrySignal> telemetry = std::nullopt;
    // Open Quick Layout and replay what arrived meanwhile.
    std::optional<DeferredQuickLayoutReplay> opening = std::nullopt;

    bool operator==(const DeferredQuickLayoutEffects&) const = default;
};

// The coordinator's one deferred opening and its state table: each event gives the next state
// and the effects to carry out. A pending opening never outlives its task: whatever cancels the
// task drops it, and the task clears it when it runs.
class DeferredQuickLayoutOpeningReducer {
public:
    const std::optional<DeferredQuickLayoutOpening>& opening() const { return opening_; }
    bool isPending() const { return opening_.has_value(); }

    // Quick Layout was asked to open while a placement task handle was held (and has just been
    // cancelled): a new opening replaces any other, and a task is scheduled to run it.
    DeferredQuickLayoutEffects begin(std::optional<SelectedWindow> target, bool revealsImmediately);
    // Another open request: a given target replaces the pending one's; a revealing request
    // reveals unless a release is pending.
    DeferredQuickLayoutEffects requestOpening(std::optional<SelectedWindow> target, bool reveal);
    // The hold was confirmed: reveal at once, unless a release is pending.
    DeferredQuickLayoutEffects holdConfirmed();
    // A control key: `cancel` drops the opening as a cancelled Quick Layout; any other is queued.
    DeferredQuickLayoutEffects control(QuickLayoutControl control);
    // The hold was released: with nothing queued nothing opens; otherwise the release waits
    // behind the queued controls and the overlay stays hidden.
    DeferredQuickLayoutEffects holdReleased();
    // The Quick Layout placement task was cancelled from elsewhere: the opening is dropped.
    // Returns whether one was pending.
    bool drop();
    // The scheduled task runs for the opening `id` as the placement task `placementID`, while
    // `currentPlacementID` is the coordinator's current placement id: it opens only when the
    // opening is still the pending one and its task still the current one.
    DeferredQuickLayoutEffects run(Uuid id, Uuid placementID, std::optional<Uuid> currentPlacementID);

    bool operator==(const DeferredQuickLayoutOpeningReducer&) const = default;

private:
    std::optional<DeferredQuickLayoutOpening> opening_;
};

}  // namespace torvane
