#pragma once

// Other apps are reached only through `ApplicationProviderDependency`, a table of replaceable
// operations: `ApplicationProviderDependency::live` forwards to one `LiveApplicationProvider` (over
// the workspace, the private window server, the application folders, the bundle reader and the
// keyboard stand-ins), `inert()` touches nothing. `ApplicationCatalog` is the observable list of
// running and installed apps; the installed-app scan (`InstalledApplicationScanner`) reads only
// stand-ins that are safe off the main thread and runs on the container's "installed-applications"
// queue, where a superseded refresh is cancelled and its result dropped. Launching, reopening and
// opening documents take an `AppOpenActivation`: a switch that a newer press may overtake opens the
// app behind the one in front (`staysBehind`) and activates it itself once it is still the newest.
// Asynchronous operations hold the provider by `shared_ptr` and workspace completions hold only
// copies, so a late completion meets nothing freed. The running apps are kept by `RunningAppsCache`.

#include <vector>

#include "Platform/Applications/ApplicationProviderDependency.hpp"
#include "Platform/Applications/CommandRoutingApplicationProviding.hpp"

namespace torvane {

// Holds the application operations, so that long-lived services are handed one provider rather
// than the table itself. Main thread.
class ApplicationProvider final : public CommandRoutingApplicationProviding {
public:
    explicit ApplicationProvider(ApplicationProviderDependency applicationProvider)
        : applicationProvider_(std::move(applicationProvider)) {}

    const ApplicationProviderDependency& applicationProvider() const { return applicationProvider_; }

    // For the command that lists apps: a full scan, on the calling thread.
    std::vector<InstalledAppSnapshot> installedApplications() override {
        return applicationProvider_.installedApplications();
    }

private:
    ApplicationProviderDependency applicationProvider_;
};

}  // namespace torvane
