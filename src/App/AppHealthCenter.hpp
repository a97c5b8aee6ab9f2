#pragma once

#include <functional>
#include <vector>

#include "App/AppHealthIssue.hpp"
#include "Features/Settings/SettingsSection.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Signal.hpp"
#include "Foundation/Subscription.hpp"
#include "Foundation/Task.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Accessibility/AccessibilityPermissionDependency.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"

namespace torvane {

class SettingsStore;

// Tells the user what keeps the program from working fully and offers one repair per problem. It
// watches the Accessibility permission, the built-in Hyper key setting and controller, and the
// shortcuts the system refused at the last registration; the issue list is never stored but derived
// from those inputs whenever asked. Main thread.
class AppHealthCenter {
public:
    struct Dependencies {
        SettingsStore& settingsStore;
        AccessibilityPermissionDependency accessibilityPermission;
        CapsLockHyperKeyController& hyperKeyController;
        // Resets the built-in Hyper key; waits for a reset already under way.
        std::function<Task<void>()> recoverHyperKey;
        // The failures of the switching coordinator's last registration pass, and their changes.
        std::function<std::vector<ShortcutRegistrationFailure>()> registrationFailures;
        std::function<Subscription(std::function<void()> handler)> observeRegistrationFailures;
        // Runs the full shortcut registration pass again.
        std::function<void()> registerHotkeys;
        // Opens or fronts the settings window at a section.
        std::function<void(SettingsSection section)> showSettings;
        os::Workspace& workspace;
        TaskContext context;
        bool isRunningForPreviews = false;
    };

    explicit AppHealthCenter(Dependencies dependencies);
    ~AppHealthCenter();
    AppHealthCenter(const AppHealthCenter&) = delete;
    AppHealthCenter& operator=(const AppHealthCenter&) = delete;

    PermissionStatus accessibilityStatus() const { return accessibilityStatus_.value(); }
    bool isStarted() const { return isStarted_.value(); }

    // Reads the status, sets `isStarted` and, outside previews, refreshes the status at every wake.
    void start();
    void stop();
    // Reads the Accessibility status again.
    void refreshAccessibilityStatus();

    // The inputs as they are now.
    AppHealthState currentState() const;
    // What every consumer shows: nothing while not started, otherwise the issues of the state.
    std::vector<AppHealthIssue> issues() const;
    // Told after any change of an input or of `isStarted`.
    Subscription observeChanges(std::function<void()> handler);

    // Runs the repair and then reads the Accessibility status once more. A Hyper key retry runs as
    // a task of its own; this returns without waiting for it.
    void performRepair(AppHealthRepair repair);

private:
    Dependencies dependencies_;
    Observable<PermissionStatus> accessibilityStatus_;
    Observable<bool> isStarted_{false};
    Signal<> changed_;
    std::vector<Subscription> inputSubscriptions_;
    Subscription wakeObserver_;
    bool hasWakeObserver_ = false;
    std::vector<TaskHandle<void>> tasks_;
};

}  // namespace torvane
