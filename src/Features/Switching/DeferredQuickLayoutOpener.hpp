#pragma once

#include <memory>
#include <optional>

#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Features/Switching/AppSwitchActivityFeed.hpp"
#include "Features/Switching/DeferredQuickLayoutOpening.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/Uuid.hpp"

namespace torvane {

// What the deferred Quick Layout opening works with; everything must outlive it.
struct DeferredQuickLayoutOpenerServices {
    QuickLayoutCoordinating& quickLayout;
    TelemetrySignalSink telemetry;
    AppSwitchActivityFeed& feed;
};

// A Quick Layout opening that waits for the placement task before it, wired to Quick Layout: the
// reducer (`DeferredQuickLayoutOpeningReducer`) decides, this carries its effects out. Quick Layout
// was asked to open while it held a placement task, which it has just cancelled; it opens once
// that task has ended, with what the user did meanwhile (control keys, the hold's confirmation and
// its release) replayed on it.
//
// Main thread. The scheduled placement holds it weakly.
class DeferredQuickLayoutOpener {
public:
    explicit DeferredQuickLayoutOpener(DeferredQuickLayoutOpenerServices services) : services_(std::move(services)) {}
    DeferredQuickLayoutOpener(const DeferredQuickLayoutOpener&) = delete;
    DeferredQuickLayoutOpener& operator=(const DeferredQuickLayoutOpener&) = delete;

    void beginDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool revealsImmediately,
                                         TaskHandle<void> cancelledTask);
    // Another open request: true when an opening was pending and took it.
    bool requestDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool reveal);
    // Run by the scheduled placement task `placementID` for the opening `id`.
    void runDeferredQuickLayoutOpening(Uuid id, Uuid placementID);
    // A control key, the hold's confirmation and its release: each true when an opening was
    // pending and took it (the caller then does nothing further).
    bool queueDeferredQuickLayoutControl(QuickLayoutControl control);
    bool revealDeferredQuickLayoutOpeningImmediately();
    bool releaseDeferredQuickLayoutOpening();
    // The opening that waits; none once its placement task is no longer Quick Layout's current one.
    std::optional<DeferredQuickLayoutOpening> deferredQuickLayoutOpening();
    // Cancels the Quick Layout placement task (dropping a pending opening with it) and returns it,
    // so that the caller can wait for it to end.
    TaskHandle<void> cancelQuickLayoutWindowPlacement();

private:
    // Carries out what the reducer decided; returns whether a pending opening took the event.
    bool carryOut(DeferredQuickLayoutEffects effects, TaskHandle<void> cancelledTask = {});
    // Forgets an opening whose task something else cancelled or replaced: it can never run.
    void dropStaleDeferredQuickLayoutOpening();

    DeferredQuickLayoutOpenerServices services_;
    DeferredQuickLayoutOpeningReducer deferredQuickLayoutOpening_;
    // The placement task the pending opening was scheduled as.
    std::optional<Uuid> deferredQuickLayoutOpeningPlacementID_;
    // The scheduled placement holds this object only through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
