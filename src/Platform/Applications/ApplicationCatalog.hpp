#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Signal.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"

namespace torvane {

// The running and installed apps as views and features read and observe them: one per program (the
// container's), which switching refreshes and the views read, so every reader sees the same list.
// The installed list
// is refreshed on request by a scan off the main thread, at most once per refresh interval unless
// forced; a forced refresh supersedes a running one, whose result is then dropped, so an older scan
// never overwrites a newer result.
//
// Main thread. Destroying it cancels a running refresh.
class ApplicationCatalog {
public:
    static constexpr Duration defaultInstalledAppsRefreshInterval = std::chrono::seconds(60);

    // `provider` and the task context must outlive the catalog; `now` gives the current date.
    ApplicationCatalog(ApplicationProvider& provider, TaskContext context, std::function<WallTime()> now,
                       Duration installedAppsRefreshInterval = defaultInstalledAppsRefreshInterval);
    ~ApplicationCatalog();
    ApplicationCatalog(const ApplicationCatalog&) = delete;
    ApplicationCatalog& operator=(const ApplicationCatalog&) = delete;

    // Read from the provider at the first use after a refresh.
    const std::vector<RunningAppSnapshot>& runningApps() const;
    // The first app of `runningApps` when it is active. After a refresh nobody has read the list
    // since, it is asked of the provider alone: a provider's list lays out every app, and finding
    // the active one needs none of that.
    std::optional<RunningAppSnapshot> firstActiveRunningApp() const;
    const std::vector<InstalledAppSnapshot>& installedApps() const { return installedApps_.value(); }
    // The refresh under way, if any.
    TaskHandle<void> installedAppsRefreshTask() const;
    bool isRefreshingInstalledApps() const { return refreshTask_.has_value(); }
    const std::optional<WallTime>& installedAppsLastRefreshDate() const { return lastRefreshDate_.value(); }

    // Running snapshots have no equality, so every assignment notifies.
    Subscription observeRunningApps(std::function<void(const std::vector<RunningAppSnapshot>&)> handler);
    // Notified only when the list differs.
    Subscription observeInstalledApps(std::function<void(const std::vector<InstalledAppSnapshot>&)> handler);
    // Notified when a refresh starts, is superseded or ends.
    Subscription observeInstalledAppsRefreshTask(std::function<void()> handler);
    Subscription observeInstalledAppsLastRefreshDate(std::function<void(const std::optional<WallTime>&)> handler);

    // The running apps are read from the provider again: at once while someone observes them,
    // else when they are next read.
    void refreshRunningApps();
    // Not while a refresh runs; then when nothing was scanned yet or the interval has passed.
    bool isInstalledAppsRefreshDue() const;
    // Starts a scan when one is due, or always when forced (cancelling the one under way).
    void refreshInstalledApplications(bool force = false);

    void setInstalledApps(std::vector<InstalledAppSnapshot> apps) { installedApps_.set(std::move(apps)); }

private:
    struct RefreshTask {
        std::uint64_t id = 0;
        TaskHandle<void> handle;
    };

    void setInstalledAppsRefreshTask(std::optional<RefreshTask> task);

    ApplicationProvider& provider_;
    TaskContext context_;
    std::function<WallTime()> now_;
    Duration installedAppsRefreshInterval_;

    void readRunningApps() const;

    mutable RunningAppList runningApps_ = std::make_shared<const std::vector<RunningAppSnapshot>>();
    mutable bool runningAppsStale_ = false;
    Signal<std::vector<RunningAppSnapshot>> runningAppsChanged_;
    Observable<std::vector<InstalledAppSnapshot>> installedApps_;
    std::optional<RefreshTask> refreshTask_;
    std::uint64_t nextRefreshID_ = 1;
    Signal<> refreshTaskChanged_;
    Observable<std::optional<WallTime>> lastRefreshDate_;
};

}  // namespace torvane
