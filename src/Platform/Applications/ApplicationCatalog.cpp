#include "Platform/Applications/ApplicationCatalog.hpp"

#include <algorithm>

#include "Foundation/TaskHandle.hpp"

namespace torvane {

ApplicationCatalog::ApplicationCatalog(ApplicationProvider& provider, TaskContext context,
                                       std::function<WallTime()> now, Duration installedAppsRefreshInterval)
    : provider_(provider),
      context_(context),
      now_(std::move(now)),
      installedAppsRefreshInterval_(installedAppsRefreshInterval) {}

ApplicationCatalog::~ApplicationCatalog() {
    // The task touches the catalog only after a wait that this cancellation ends first.
    if (refreshTask_) refreshTask_->handle.cancel();
}

TaskHandle<void> ApplicationCatalog::installedAppsRefreshTask() const {
    return refreshTask_ ? refreshTask_->handle : TaskHandle<void>{};
}

Subscription ApplicationCatalog::observeRunningApps(std::function<void(const std::vector<RunningAppSnapshot>&)> handler) {
    return runningAppsChanged_.subscribe(std::move(handler));
}

Subscription ApplicationCatalog::observeInstalledApps(
    std::function<void(const std::vector<InstalledAppSnapshot>&)> handler) {
    return installedApps_.subscribe(std::move(handler));
}

Subscription ApplicationCatalog::observeInstalledAppsRefreshTask(std::function<void()> handler) {
    return refreshTaskChanged_.subscribe(std::move(handler));
}

Subscription ApplicationCatalog::observeInstalledAppsLastRefreshDate(
    std::function<void(const std::optional<WallTime>&)> handler) {
    return lastRefreshDate_.subscribe(std::move(handler));
}

void ApplicationCatalog::refreshRunningApps() {
    // Let go of the list first: a provider that keeps it can then bring it up to date in place.
    runningApps_ = nullptr;
    runningAppsStale_ = true;
    if (runningAppsChanged_.subscriberCount() == 0) return;
    readRunningApps();
    runningAppsChanged_.emit(*runningApps_);
}

void ApplicationCatalog::readRunningApps() const {
    runningAppsStale_ = false;
    runningApps_ = provider_.applicationProvider().runningApplications();
    if (!runningApps_) runningApps_ = std::make_shared<const std::vector<RunningAppSnapshot>>();
}

const std::vector<RunningAppSnapshot>& ApplicationCatalog::runningApps() const {
    if (runningAppsStale_) readRunningApps();
    return *runningApps_;
}

std::optional<RunningAppSnapshot> ApplicationCatalog::firstActiveRunningApp() const {
    const auto& provider = provider_.applicationProvider();
    if (runningAppsStale_ && provider.firstActiveRunningApplication) return provider.firstActiveRunningApplication();
    const auto& apps = runningApps();
    const auto active = std::ranges::find_if(apps, &RunningAppSnapshot::isActive);
    if (active == apps.end()) return std::nullopt;
    return *active;
}

bool ApplicationCatalog::isInstalledAppsRefreshDue() const {
    if (refreshTask_) return false;
    if (installedApps_.value().empty()) return true;
    const auto& last = lastRefreshDate_.value();
    if (!last) return true;
    const auto elapsed = now_() - *last;
    // A last refresh "in the future" means the wall clock was set back: scan rather than wait for
    // the clock to catch up.
    return elapsed < WallTime::duration::zero() || elapsed >= installedAppsRefreshInterval_;
}

void ApplicationCatalog::refreshInstalledApplications(bool force) {
    if (!force && !isInstalledAppsRefreshDue()) return;
    if (refreshTask_) refreshTask_->handle.cancel();
    const std::uint64_t id = nextRefreshID_++;
    auto handle = spawn(context_, [this, id]() -> Task<void> {
        // A copy of the operation, which may be swapped while the scan runs.
        const auto scan = provider_.applicationProvider().installedApplicationsAsync;
        std::optional<std::vector<InstalledAppSnapshot>> apps;
        try {
            apps = co_await scan();
        } catch (const CancellationError&) {
            co_return;
        } catch (...) {
            // A scan that failed leaves the lists as they were; the next request may scan again.
        }
        // A cancelled refresh has been superseded (or the catalog is going): the newer one owns
        // the fields now.
        if (co_await isCancelled()) co_return;
        if (apps) {
            setInstalledApps(std::move(*apps));
            lastRefreshDate_.set(now_());
        }
        if (refreshTask_ && refreshTask_->id == id) setInstalledAppsRefreshTask(std::nullopt);
    });
    setInstalledAppsRefreshTask(RefreshTask{id, std::move(handle)});
}

void ApplicationCatalog::setInstalledAppsRefreshTask(std::optional<RefreshTask> task) {
    const bool same = task.has_value() == refreshTask_.has_value() && (!task || task->id == refreshTask_->id);
    refreshTask_ = std::move(task);
    if (!same) refreshTaskChanged_.emit();
}

}  // namespace torvane
