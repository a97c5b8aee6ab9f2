/*
 * Forwards Quick Layout's calls to the switching coordinator and keeps no state but a reference to
 * it. Calls take one of two routes: straight to the coordinator, or through flows() to the
 * collaborator that does the work. The calls about a deferred opening all reach the same
 * collaborator, so requesting, queueing, revealing and releasing act on one shared object. Most
 * answers pass through as they come, while the list of running apps is filtered on the way.
 */
#pragma once

#include "Features/Layout/QuickLayoutSwitching.hpp"
#include "Features/Switching/AppSwitchCoordinator.hpp"

namespace torvane {

// Quick Layout's view of app switching: each operation is one the switching coordinator already
// offers, so Quick Layout reaches nothing else of it. Main thread; the coordinator must outlive it.
class AppSwitchQuickLayoutSwitching final : public QuickLayoutSwitching {
public:
    explicit AppSwitchQuickLayoutSwitching(AppSwitchCoordinator& coordinator) : coordinator_(coordinator) {}

    void publishActivity(AppSwitchCoordinatorActivity::Kind kind) override { coordinator_.publishActivity(std::move(kind)); }
    void setLastActionSummary(std::string summary) override { coordinator_.setLastActionSummary(std::move(summary)); }
    // No explicit target is passed in, and only the window of the resolved target is kept; the
    // result is empty when that holds none.
    std::optional<SelectedWindow> focusedPlacementTarget() override {
        return flows().commands.resolveDirectWindowTarget(std::nullopt).window;
    }
    // The success flag is dropped because the interface returns nothing, so a caller cannot learn
    // here that the focus failed.
    void focusWindow(const SelectedWindow& window) override { (void)flows().focus.focusWindow(window.window, window.owner); }
    bool canAddTemporaryShortcut(const SelectedWindow& window) override {
        return flows().temporaryShortcuts.canAddTemporaryShortcut(window);
    }
    void assignTemporaryShortcutFromQuickLayout(const KeyBinding& key) override {
        // Only the key code and the key travel on; whatever else the binding holds is not used.
        flows().temporaryShortcuts.assignTemporaryShortcutFromQuickLayout(key.keyCode, key.key);
    }
    void syncQuickLayoutControlHotkeys() override {
        auto& registration = flows().registration;
        registration.syncQuickLayoutControlHotkeys();
        // One request from Quick Layout syncs the layout creator's control hotkeys as well, so the
        // two sets are brought up to date together.
        registration.syncLayoutCreatorControlHotkeys();
    }
    LayoutPlacementActionKey layoutPlacementActionKey() const override { return coordinator_.layoutPlacementActionKey(); }
    std::vector<RunningAppSnapshot> refreshRunningApps() override {
        // Refreshed before the list is read, or the copy would show the apps as of the last
        // refresh.
        coordinator_.refreshRunningApps();
        std::vector<RunningAppSnapshot> apps;
        for (const auto& app : coordinator_.applicationCatalog().runningApps()) {
            // Leaves this program's own process out: of three running apps, one of them our own,
            // the other two are returned in their order. The result is a copy, so later refreshes
            // do not change it.
            if (!flows().temporaryShortcuts.isOwnProcess(app.processIdentifier)) apps.push_back(app);
        }
        return apps;
    }

    bool hasDeferredQuickLayoutOpening() override { return flows().deferredOpening.deferredQuickLayoutOpening().has_value(); }
    bool requestDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool reveal) override {
        return flows().deferredOpening.requestDeferredQuickLayoutOpening(std::move(target), reveal);
    }
    void beginDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool reveal,
                                         TaskHandle<void> cancelledTask) override {
        // The target and the task handle are moved on, so the caller gives up its handle with this
        // call.
        flows().deferredOpening.beginDeferredQuickLayoutOpening(std::move(target), reveal, std::move(cancelledTask));
    }
    bool queueDeferredQuickLayoutControl(const QuickLayoutControl& control) override {
        return flows().deferredOpening.queueDeferredQuickLayoutControl(control);
    }
    bool revealDeferredQuickLayoutOpeningImmediately() override {
        return flows().deferredOpening.revealDeferredQuickLayoutOpeningImmediately();
    }
    bool releaseDeferredQuickLayoutOpening() override { return flows().deferredOpening.releaseDeferredQuickLayoutOpening(); }

    const QuickLayoutContinuationReducer<SelectedWindow>& quickLayoutContinuation() const override {
        return coordinator_.quickLayoutContinuation();
    }
    // Replaces the whole reducer. The getter gives read access only, so a change means copying it,
    // altering the copy and handing that in here.
    void setQuickLayoutContinuation(QuickLayoutContinuationReducer<SelectedWindow> continuation) override {
        coordinator_.setQuickLayoutContinuation(std::move(continuation));
    }

private:
    const AppSwitchCoordinatorCollaborators& flows() const { return coordinator_.collaborators(); }

    // Being a reference, it lets const methods such as runtime queries call non-const coordinator
    // methods.
    AppSwitchCoordinator& coordinator_;
};

}  // namespace torvane
