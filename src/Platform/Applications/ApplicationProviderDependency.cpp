/*
 * Builds the two ready-made tables of application operations, one backed by a provider and one
 * that answers with fixed values. Callers use the fields the same way whichever table they hold,
 * so the asynchronous ones hand back a task in both. The live closures share one provider, and
 * with it the state it keeps, while the inert closures capture nothing.
 */
#include "Platform/Applications/ApplicationProviderDependency.hpp"

#include "Platform/Applications/AppIcon.hpp"
#include "Platform/Applications/LiveApplicationProvider.hpp"

namespace torvane {
namespace {

// Coroutines with nothing captured, so that no closure has to outlive the task it makes.
Task<std::vector<InstalledAppSnapshot>> noInstalledApplications() { co_return std::vector<InstalledAppSnapshot>{}; }
Task<void> noWait() { co_return; }
// The result is taken by value, so the coroutine frame holds its own copy and does not refer back
// to the lambda that made the task.
Task<bool> answer(bool result) { co_return result; }

}  // namespace

// Each closure copies the shared pointer, so the provider lives until the last copy of the table,
// or of a single operation taken from it, is gone. The pointer must not be null: it is first
// dereferenced when an operation is called, not here.
ApplicationProviderDependency ApplicationProviderDependency::live(std::shared_ptr<LiveApplicationProvider> provider) {
    // Designated initializers must follow the order in which the fields are declared, and a field
    // left out becomes an empty function that throws std::bad_function_call when called.
    return ApplicationProviderDependency{
        .runningApplications = [provider] { return provider->runningApplications(); },
        .firstActiveRunningApplication = [provider] { return provider->firstActiveRunningApplication(); },
        .runningApplicationMatching =
            [provider](const AppIdentity& identity) { return provider->runningApplicationMatching(identity); },
        .activeApplication = [provider] { return provider->activeApplication(); },
        .runningApplicationForPID = [provider](os::ProcessID pid) { return provider->runningApplicationForPID(pid); },
        .installedApplications = [provider] { return provider->installedApplications(); },
        .installedApplicationsAsync = [provider] { return provider->installedApplicationsAsync(); },
        .activate = [provider](const RunningAppSnapshot& app,
                               bool allWindows) { return provider->activate(app, allWindows); },
        .waitForLaunchModifiersRelease = [provider] { return provider->waitForLaunchModifiersRelease(); },
        .launchOrActivate = [provider](AppIdentity identity,
                                       AppOpenActivation activation) {
            // The lambda only returns the provider's task and is no coroutine itself; a coroutine
            // lambda would reach its captured pointer through the closure, which may be gone by
            // then.
            return provider->launchOrActivate(std::move(identity), activation);
        },
        .reopen = [provider](RunningAppSnapshot app, AppIdentity fallback,
                             AppOpenActivation activation) {
            return provider->reopen(std::move(app), std::move(fallback), activation);
        },
        .openURLs = [provider](std::vector<std::string> urls, AppIdentity identity,
                               AppOpenActivation activation) {
            return provider->openURLs(std::move(urls), std::move(identity), activation);
        },
        .appIcon = [provider](const AppIdentity& identity) { return provider->appIcon(identity); },
        .cachedAppIcon = [provider](const AppIdentity& identity) { return provider->cachedAppIcon(identity); },
        .fileManagerIdentity = [provider] { return provider->fileManagerIdentity(); },
    };
}

ApplicationProviderDependency ApplicationProviderDependency::inert() {
    // A new empty list for each call, rather than a null pointer, keeps the promise that the
    // running list is never null.
    return ApplicationProviderDependency{
        .runningApplications = [] { return std::make_shared<const std::vector<RunningAppSnapshot>>(); },
        .firstActiveRunningApplication = [] { return std::optional<RunningAppSnapshot>{}; },
        .runningApplicationMatching = [](const AppIdentity&) { return std::optional<RunningAppSnapshot>{}; },
        .activeApplication = [] { return std::optional<RunningAppSnapshot>{}; },
        .runningApplicationForPID = [](os::ProcessID) { return std::optional<RunningAppSnapshot>{}; },
        .installedApplications = [] { return std::vector<InstalledAppSnapshot>{}; },
        .installedApplicationsAsync = [] { return noInstalledApplications(); },
        .activate = [](const RunningAppSnapshot&, bool) { return true; },
        .waitForLaunchModifiersRelease = [] { return noWait(); },
        .launchOrActivate = [](AppIdentity, AppOpenActivation) { return answer(true); },
        .reopen = [](RunningAppSnapshot, AppIdentity, AppOpenActivation) { return answer(false); },
        .openURLs = [](std::vector<std::string>, AppIdentity, AppOpenActivation) { return answer(false); },
        .appIcon = [](const AppIdentity&) { return std::string(placeholderAppIcon); },
        .cachedAppIcon = [](const AppIdentity&) { return std::optional<std::string>{}; },
        .fileManagerIdentity = [] { return std::optional<AppIdentity>{}; },
    };
}

}  // namespace torvane
