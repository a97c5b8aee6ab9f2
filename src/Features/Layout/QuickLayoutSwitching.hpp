#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Features/Layout/QuickLayoutContinuationReducer.hpp"
#include "Features/Switching/AppSwitchCoordinatorActivity.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"
#include "Platform/Hotkeys/QuickLayoutControl.hpp"

namespace torvane {

// The few things Quick Layout asks of app switching: its activity feed and summary line, the
// window in front, focusing a window, the control keys, temporary shortcuts, the opening that
// waits behind a running placement, and the hold carried across an app switch. Main thread.
class QuickLayoutSwitching {
public:
    virtual ~QuickLayoutSwitching() = default;

    virtual void publishActivity(AppSwitchCoordinatorActivity::Kind kind) = 0;
    virtual void setLastActionSummary(std::string summary) = 0;
    // The focused window of the frontmost app (never this program's own), as a placement target.
    virtual std::optional<SelectedWindow> focusedPlacementTarget() = 0;
    // Raises and focuses the window and activates its app; failures are reported by switching.
    virtual void focusWindow(const SelectedWindow& window) = 0;
    virtual bool canAddTemporaryShortcut(const SelectedWindow& window) = 0;
    // Assigns a temporary shortcut to the Quick Layout target; switching closes Quick Layout.
    virtual void assignTemporaryShortcutFromQuickLayout(const KeyBinding& key) = 0;
    // Hands the engine the control keys for the current overlay.
    virtual void syncQuickLayoutControlHotkeys() = 0;
    virtual LayoutPlacementActionKey layoutPlacementActionKey() const = 0;
    // The running apps read afresh, without this program itself.
    virtual std::vector<RunningAppSnapshot> refreshRunningApps() = 0;

    // --- The opening that waits behind a running placement task ---

    // Whether one is pending (one whose task was cancelled counts as gone).
    virtual bool hasDeferredQuickLayoutOpening() = 0;
    // Amends a pending opening; false when none is pending.
    virtual bool requestDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool reveal) = 0;
    // Records a new opening that runs once `cancelledTask` has ended.
    virtual void beginDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool reveal,
                                                 TaskHandle<void> cancelledTask) = 0;
    // Each answers whether a pending opening took the event.
    virtual bool queueDeferredQuickLayoutControl(const QuickLayoutControl& control) = 0;
    virtual bool revealDeferredQuickLayoutOpeningImmediately() = 0;
    virtual bool releaseDeferredQuickLayoutOpening() = 0;

    // --- The hold carried across an app switch ---

    virtual const QuickLayoutContinuationReducer<SelectedWindow>& quickLayoutContinuation() const = 0;
    virtual void setQuickLayoutContinuation(QuickLayoutContinuationReducer<SelectedWindow> continuation) = 0;
};

}  // namespace torvane
