#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Features/Settings/AutomaticProfileSwitchingConfiguration.hpp"
#include "Features/Settings/DisplayEnvironmentClient.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Task.hpp"

namespace torvane {

class SettingsStore;

namespace os {
class UserDefaults;
class Screens;
}  // namespace os

// Switches the active profile by the display set-up on a portable machine: one profile while only
// the built-in display is connected, another while an external one is. It looks again 0.75 s after
// the last of a burst of screen changes or application activations, and then switches only when the
// set-up really changed, so a profile picked by hand stays until the next plug or unplug. Starting
// it, turning it on and choosing the profile of the current set-up switch at once ("forced").
// On a machine without a battery of its own it never switches. Main thread.
//
// Its configuration (`AutomaticProfileSwitchingConfiguration`) is a JSON object in the user
// defaults; anything malformed reads as the default and is not written back, and a configured
// profile that was deleted is skipped and kept. It asks `DisplayEnvironmentClient` whether the
// machine has a battery of its own (`os::PowerSources`: sysfs on X11, the description's
// `internalBattery` on the simulated desktop) and for the set-up (`displaySetup`: external as soon
// as one screen is not built in; X11 tells built-in panels by their RandR connector name). The
// simulated desktop's displays are plugged and unplugged through the command protocol's `desktop`
// command (`App/SimulatedDesktopCommands`).
class AutomaticProfileSwitchingController {
public:
    static constexpr Duration defaultSettleDelay = std::chrono::milliseconds(750);

    struct Dependencies {
        SettingsStore& settingsStore;
        // Where the configuration is kept: the store's own user defaults.
        os::UserDefaults& userDefaults;
        DisplayEnvironmentClient displayEnvironment;
        // Screen changes (connected, disconnected, rearranged) arrive here.
        os::Screens& screens;
        TaskContext context;
        // The program's profile switch; true when the profile is active afterwards.
        std::function<bool(const std::string& profileID)> switchProfile;
        // Telemetry of the on/off switch, with the new value.
        std::function<void(bool isEnabled)> recordEnabledChange;
        Duration settleDelay = defaultSettleDelay;
    };

    explicit AutomaticProfileSwitchingController(Dependencies dependencies);
    ~AutomaticProfileSwitchingController();
    AutomaticProfileSwitchingController(const AutomaticProfileSwitchingController&) = delete;
    AutomaticProfileSwitchingController& operator=(const AutomaticProfileSwitchingController&) = delete;

    const AutomaticProfileSwitchingConfiguration& configuration() const { return configuration_.value(); }
    bool isEnabled() const { return configuration().isEnabled; }
    bool isPortableMac() const { return isPortableMac_.value(); }
    // Absent until a reconciliation could tell the set-up; then the last one seen.
    std::optional<AutomaticProfileDisplaySetup> currentDisplaySetup() const { return currentDisplaySetup_.value(); }
    Subscription observeConfiguration(std::function<void(const AutomaticProfileSwitchingConfiguration&)> handler) {
        return configuration_.subscribe(std::move(handler));
    }
    Subscription observeIsPortableMac(std::function<void(const bool&)> handler) { return isPortableMac_.subscribe(std::move(handler)); }
    Subscription observeCurrentDisplaySetup(std::function<void(const std::optional<AutomaticProfileDisplaySetup>&)> handler) {
        return currentDisplaySetup_.subscribe(std::move(handler));
    }
    // Whether screen changes are watched (started on a portable machine).
    bool isWatchingDisplays() const { return displayObserver_.isActive(); }
    bool hasPendingReconciliation() const { return reconciliationTask_.isValid() && !reconciliationTask_.isDone(); }

    // At launch: reads the power sources again and, on a portable machine, switches to the profile
    // of the current set-up and watches the screens. Nothing while already watching.
    void start();
    // At quit: no watching, no pending look. `start` works again afterwards.
    void stop();
    // Looks again after the settle delay, replacing a look still pending. Portable machines only.
    void scheduleReconciliation();
    void setEnabled(bool enabled);
    // The profile for one set-up; switches at once when that set-up is the current one and
    // switching is on.
    void setProfileID(const std::string& profileID, AutomaticProfileDisplaySetup setup);

private:
    void reconcile(bool forced);
    void saveConfiguration();
    Task<void> delayedReconciliation(std::weak_ptr<AutomaticProfileSwitchingController*> alive);

    SettingsStore& settingsStore_;
    os::UserDefaults& userDefaults_;
    DisplayEnvironmentClient displayEnvironment_;
    os::Screens& screens_;
    TaskContext context_;
    std::function<bool(const std::string&)> switchProfile_;
    std::function<void(bool)> recordEnabledChange_;
    Duration settleDelay_;

    Observable<AutomaticProfileSwitchingConfiguration> configuration_;
    Observable<bool> isPortableMac_;
    Observable<std::optional<AutomaticProfileDisplaySetup>> currentDisplaySetup_;
    Subscription displayObserver_;
    TaskHandle<void> reconciliationTask_;
    std::shared_ptr<AutomaticProfileSwitchingController*> alive_;
};

}  // namespace torvane
