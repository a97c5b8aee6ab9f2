#pragma once

#include <functional>
#include <memory>

#include "App/SoftwareUpdater.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Observable.hpp"
#include "OS/BundleReader.hpp"

namespace torvane {

namespace os {
class ProcessInfo;
}

// Makes the updater for a bundle that carries the update configuration; may give none.
using SoftwareUpdaterFactory = std::function<std::unique_ptr<SoftwareUpdater>(const os::BundleInfo& bundle)>;

// Connects the program to software updates: starts the updater at launch when the bundle carries
// the update signing key, publishes whether a check can be started now, and starts a check when
// the user asks. Without the key (or in previews) updates are off for the whole run: checks cannot
// be started and asking only records the request. Main thread.
class SoftwareUpdateController {
public:
    // `processInfo`, `telemetry` and `executor` must outlive it.
    SoftwareUpdateController(const os::BundleInfo& bundle, const os::ProcessInfo& processInfo, TelemetryRecorder& telemetry,
                             MainExecutor& executor, const SoftwareUpdaterFactory& makeUpdater = {});
    ~SoftwareUpdateController();
    SoftwareUpdateController(const SoftwareUpdateController&) = delete;
    SoftwareUpdateController& operator=(const SoftwareUpdateController&) = delete;

    // True when the bundle's information holds the update signing key as text that is not empty
    // once white space and line breaks are trimmed.
    static bool hasUpdateConfiguration(const os::BundleInfo& bundle);

    // Whether a user-initiated check can start now; false for as long as there is no updater.
    bool canCheckForUpdates() const { return canCheckForUpdates_.value(); }
    // Tells of real changes only.
    Subscription observeCanCheckForUpdates(std::function<void(bool)> handler);
    bool hasUpdater() const { return updater_ != nullptr; }

    // Asks the updater for a check when there is one, and records "updates.checkRequested" either way.
    void checkForUpdates();

private:
    TelemetryRecorder& telemetry_;
    Observable<bool> canCheckForUpdates_{false};
    std::unique_ptr<SoftwareUpdater> updater_;
    // Readiness values already posted to the main thread land only while the controller lives.
    std::shared_ptr<SoftwareUpdateController*> self_;
};

}  // namespace torvane
