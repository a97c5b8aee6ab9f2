/*
 * Brings the settings window to the front, opening it when there is none, by trying several times.
 * An existing window is raised at once. A new one is tried on the next main-thread turns, again
 * after a short delay, and once more when reopening the program's own bundle completes. Each
 * deferred step holds a weak pointer to self_ and looks the window up again, because the
 * coordinator or the window may be gone by then.
 */
#include "App/AppWindowCoordinator.hpp"

#include "Settings/Telemetry/TelemetryProcessGate.hpp"

namespace torvane {

AppWindowCoordinator::AppWindowCoordinator(Services services)
    : services_(services), self_(std::make_shared<AppWindowCoordinator*>(this)) {}

AppWindowCoordinator::~AppWindowCoordinator() {
    // Drops the owning pointer, so work already posted and a bundle reopening still under way find
    // their weak pointers expired and do nothing.
    self_.reset();
    if (lateFocusTimer_) services_.clock.cancelTimer(*lateFocusTimer_);
}

void AppWindowCoordinator::later(std::function<void(AppWindowCoordinator&)> work) {
    std::weak_ptr<AppWindowCoordinator*> weakSelf = self_;
    services_.executor.post([weakSelf, work = std::move(work)] {
        if (const auto self = weakSelf.lock()) work(**self);
    });
}

void AppWindowCoordinator::showSettings(SettingsSection section) {
    services_.settingsRouter.selection().set(section);
    // Set before the window is looked for or opened, so the activation policy already counts it as
    // visible while the program is being activated.
    services_.activationPolicy.setSettingsWindowVisible(true);
    if (hasSettingsWindow()) {
        bringSettingsWindowToFront();
        return;
    }
    if (openSettingsWindow_) openSettingsWindow_();
    activateApplication();
    later([](AppWindowCoordinator& coordinator) {
        if (coordinator.hasSettingsWindow()) {
            coordinator.bringSettingsWindowToFront();
        } else {
            // No window came of the request, for instance because no opener was set, so the flag
            // set at the start is taken back.
            coordinator.services_.activationPolicy.setSettingsWindowVisible(false);
        }
    });
    scheduleSettingsWindowFocus();
}

bool AppWindowCoordinator::hasSettingsWindow() const {
    return services_.windows.containsWindow(settingsWindowIdentifier);
}

void AppWindowCoordinator::bringSettingsWindowToFront() {
    activateApplication();
    services_.windows.bringToFront(settingsWindowIdentifier);
    activateApplication();
}

void AppWindowCoordinator::settingsWindowDidAppear() { services_.activationPolicy.setSettingsWindowVisible(true); }

void AppWindowCoordinator::settingsWindowWillClose() { services_.activationPolicy.setSettingsWindowVisible(false); }

void AppWindowCoordinator::activateApplication() {
    const auto pid = services_.currentApplication.processIdentifier();
    services_.workspace.unhide(pid);
    services_.workspace.activate(pid, os::ActivationOptions{.allWindows = true});
    services_.currentApplication.activate();
}

void AppWindowCoordinator::scheduleSettingsWindowFocus() {
    later([](AppWindowCoordinator& coordinator) {
        if (coordinator.hasSettingsWindow()) coordinator.bringSettingsWindowToFront();
    });
    // Only one late attempt is pending at a time. If calls at 0 ms and 100 ms both find no window,
    // the first timer is cancelled and the attempt runs at about 250 ms.
    if (lateFocusTimer_) services_.clock.cancelTimer(*lateFocusTimer_);
    std::weak_ptr<AppWindowCoordinator*> weakSelf = self_;
    lateFocusTimer_ = services_.clock.scheduleAfter(lateFocusDelay, [weakSelf] {
        const auto self = weakSelf.lock();
        if (!self) return;
        auto& coordinator = **self;
        // The timer has fired, so its identifier is forgotten before anything else; otherwise the
        // destructor or the next request would cancel a timer that is already spent.
        coordinator.lateFocusTimer_.reset();
        if (coordinator.hasSettingsWindow()) coordinator.bringSettingsWindowToFront();
        coordinator.reopenApplicationBundle();
    });
}

void AppWindowCoordinator::reopenApplicationBundle() {
    if (isRunningForPreviews(services_.processInfo)) return;
    const auto application = services_.workspace.runningApplication(services_.currentApplication.processIdentifier());
    // Without a bundle URL there is nothing to reopen, and the late attempt just made is the last
    // one.
    if (!application || !application->bundleURL) return;
    std::weak_ptr<AppWindowCoordinator*> weakSelf = self_;
    // Captured apart from the coordinator, because the completion may run after the coordinator is
    // gone and still needs somewhere to post.
    auto& executor = services_.executor;
    // The completion may arrive on any thread; the window is touched on the main thread only.
    services_.workspace.openApplication(*application->bundleURL, os::OpenConfiguration{.activates = true},
                                        [weakSelf, &executor](auto, auto) {
                                            // The weak pointer is locked only inside the posted
                                            // work. There the main thread owns the coordinator's
                                            // lifetime, so it cannot be destroyed between the
                                            // check and the use.
                                            executor.post([weakSelf] {
                                                const auto self = weakSelf.lock();
                                                if (self && (*self)->hasSettingsWindow()) {
                                                    (*self)->bringSettingsWindowToFront();
                                                }
                                            });
                                        });
}

}  // namespace torvane
