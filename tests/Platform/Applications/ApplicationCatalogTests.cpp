/*
 * Checks how a catalog of applications refreshes its installed and running lists, when a refresh
 * is due and whom it notifies. Most tests run a real catalog over a live provider on a simulated
 * desktop. There a refresh passes through two stages that the test drives separately: the executor
 * starts the task and queues the scan, then the scan queue runs it and the executor delivers the
 * result. Two tests instead replace the scan entry of an inert provider table, to end scans in a
 * chosen order or to make one throw. Time comes from a manual clock, so the due interval is
 * stepped through exactly.
 */
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/Completion.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Platform/Applications/ApplicationTestSupport.hpp"

using namespace std::chrono_literals;

namespace torvane::application_catalog_tests {
namespace {

// Derives the identifier from the name, so "Notes" becomes "org.example.Notes". The app is marked
// as not running, so that only a scan of the folders can bring it in.
os::AppDescription installed(std::string name, std::string location) {
    os::AppDescription app;
    app.name = name;
    app.bundleIdentifier = "org.example." + name;
    app.location = std::move(location);
    app.running = false;
    return app;
}

std::vector<std::string> names(const std::vector<InstalledAppSnapshot>& apps) {
    std::vector<std::string> result;
    for (const auto& app : apps) result.push_back(app.localizedName);
    return result;
}

// A catalog over the live provider; scans wait on the world's scan queue until the test runs them.
class ApplicationCatalogTest : public ::testing::Test {
protected:
    // The observers are registered before any refresh, so each counter covers the whole life of
    // the catalog. They capture this, which is sound because the subscriptions are members of the
    // same fixture.
    ApplicationCatalogTest() {
        subscriptions.push_back(catalog->observeInstalledApps([this](const auto&) { ++installedNotifications; }));
        subscriptions.push_back(
            catalog->observeInstalledAppsLastRefreshDate([this](const auto&) { ++dateNotifications; }));
        subscriptions.push_back(catalog->observeInstalledAppsRefreshTask([this] { ++taskNotifications; }));
    }

    // Starts the refresh's task, so that its scan is queued.
    void request(bool force = false) {
        // Only the executor runs here and the scan queue stays untouched, which lets a test look
        // at the catalog while a refresh is still in progress.
        catalog->refreshInstalledApplications(force);
        world.world.runUntilIdle();
    }
    // Runs the queued scans and hands their results back.
    void finishScans() { world.settle(); }

    // Declaration order matters: the provider is built from the world and the catalog from both,
    // and destruction runs the other way round, with the subscriptions released first.
    testing::ApplicationProviderWorld world{
        os::DesktopBuilder().display(Rect(0, 0, 1440, 900)).app("Files", "org.example.files", 301).installedApp(
            "Mail", "org.example.mail", "/Applications/Mail.app")};
    ApplicationProvider provider{ApplicationProviderDependency::live(world.provider)};
    // Held by pointer so that a test can destroy the catalog in the middle of a scan.
    std::unique_ptr<ApplicationCatalog> catalog = std::make_unique<ApplicationCatalog>(
        provider, world.context, [this] { return world.world.clock.wallNow(); });
    std::vector<Subscription> subscriptions;
    int installedNotifications = 0;
    int dateNotifications = 0;
    int taskNotifications = 0;
};

TEST_F(ApplicationCatalogTest, TwoUnforcedRequestsInARowStartOneScan) {
    EXPECT_TRUE(catalog->isInstalledAppsRefreshDue());
    request();
    request();
    // The second request finds the first refresh still running and joins no further scan to the
    // queue.
    EXPECT_EQ(world.scanQueue.pendingCount(), 1U);
    EXPECT_TRUE(catalog->isRefreshingInstalledApps());
    // No refresh date exists yet, but a refresh in progress is enough to make another one not due.
    EXPECT_FALSE(catalog->isInstalledAppsRefreshDue());

    finishScans();
    EXPECT_EQ(names(catalog->installedApps()), (std::vector<std::string>{"Mail"}));
    EXPECT_EQ(catalog->installedAppsLastRefreshDate(), world.world.clock.wallNow());
    EXPECT_FALSE(catalog->isRefreshingInstalledApps());
    // One notification for the start of the task and one for its end; the second request adds
    // none.
    EXPECT_EQ(taskNotifications, 2);
}

// Scans that end when the test says, in any order.
struct ScriptedScans {
    // Holds one completion per started scan, in starting order, so index 0 is the oldest scan.
    std::vector<Completion<std::vector<InstalledAppSnapshot>>> waiting;
};

// The shared pointer is taken by value, so the coroutine keeps the script alive for as long as it
// is suspended.
Task<std::vector<InstalledAppSnapshot>> scriptedScan(std::shared_ptr<ScriptedScans> scans) {
    // Named: g++ 12 destroys a lambda written inside a co_await expression twice.
    auto wait = [scans](Completion<std::vector<InstalledAppSnapshot>> done) { scans->waiting.push_back(done); };
    co_return co_await withCompletion<std::vector<InstalledAppSnapshot>>(std::move(wait));
}

// Two scans overlap and the test ends them in reverse order. Only the forced, newer one may
// publish its list and date.
TEST(ApplicationCatalogSupersedingTests, AForcedRefreshSupersedesTheRunningScanWhicheverEndsFirst) {
    ManualExecutor executor;
    ManualClock clock{executor};
    const auto scans = std::make_shared<ScriptedScans>();
    auto table = ApplicationProviderDependency::inert();
    // This entry alone is replaced; the rest of the table stays inert.
    table.installedApplicationsAsync = [scans] { return scriptedScan(scans); };
    ApplicationProvider provider(std::move(table));
    ApplicationCatalog catalog(provider, TaskContext{executor, clock}, [&] { return clock.wallNow(); });
    int dates = 0;
    int lists = 0;
    const auto dateSubscription = catalog.observeInstalledAppsLastRefreshDate([&](const auto&) { ++dates; });
    const auto listSubscription = catalog.observeInstalledApps([&](const auto&) { ++lists; });

    catalog.refreshInstalledApplications();
    // The first scan must reach the waiting list before the forced refresh starts, or the indexes
    // below would not tell old from new.
    executor.runUntilIdle();
    catalog.refreshInstalledApplications(true);
    executor.runUntilIdle();
    // Stops the test here on failure, because the indexing below needs both entries.
    ASSERT_EQ(scans->waiting.size(), 2U);

    // The newer scan ends first; the older one, ending later, must not overwrite its result.
    const InstalledAppSnapshot mail{"Mail", "org.example.mail", std::nullopt, false};
    const InstalledAppSnapshot notes{"Notes", "org.example.notes", std::nullopt, false};
    scans->waiting[1]({mail, notes});
    executor.runUntilIdle();
    scans->waiting[0]({mail});
    executor.runUntilIdle();
    EXPECT_EQ(catalog.installedApps(), (std::vector<InstalledAppSnapshot>{mail, notes}));
    // One date and one list in total: the late end of the older scan publishes neither.
    EXPECT_EQ(dates, 1);
    EXPECT_EQ(lists, 1);
    EXPECT_FALSE(catalog.isRefreshingInstalledApps());
}

// The co_return is never reached, but it makes this function a coroutine. Without it the exception
// would leave the plain call instead of being raised inside the task that the catalog awaits.
Task<std::vector<InstalledAppSnapshot>> failingScan() {
    throw std::runtime_error("The folder cannot be read.");
    co_return std::vector<InstalledAppSnapshot>{};
}

TEST(ApplicationCatalogFailureTests, AScanThatFailsLeavesTheListsAndAllowsTheNextRefresh) {
    ManualExecutor executor;
    ManualClock clock{executor};
    auto table = ApplicationProviderDependency::inert();
    table.installedApplicationsAsync = [] { return failingScan(); };
    ApplicationProvider provider(std::move(table));
    ApplicationCatalog catalog(provider, TaskContext{executor, clock}, [&] { return clock.wallNow(); });
    catalog.refreshInstalledApplications();
    executor.runUntilIdle();
    // A failure must clear the running state too, since a refresh that still counted as running
    // would block later unforced ones.
    EXPECT_FALSE(catalog.isRefreshingInstalledApps());
    // No date is recorded for a failed scan, so the next refresh is due at once and need not wait
    // for the interval.
    EXPECT_FALSE(catalog.installedAppsLastRefreshDate());
    EXPECT_TRUE(catalog.isInstalledAppsRefreshDue());
}

TEST_F(ApplicationCatalogTest, AForcedRefreshDropsTheOlderScansResult) {
    request();
    // The first scan sees only Mail; by the time the forced one runs, Notes is installed too.
    world.scanQueue.runOne();
    world.desktop.addApp(installed("Notes", "/Applications/Notes.app"));
    // The executor has not run since the first scan ended, so that scan's result is still
    // undelivered when the forced refresh replaces it. The next step brings both results back, and
    // only the newer is kept.
    catalog->refreshInstalledApplications(true);
    finishScans();
    EXPECT_EQ(names(catalog->installedApps()), (std::vector<std::string>{"Mail", "Notes"}));
    EXPECT_EQ(dateNotifications, 1);
    EXPECT_EQ(installedNotifications, 1);
    // Started, replaced, finished.
    EXPECT_EQ(taskNotifications, 3);
}

// Walks to the edge of a 60 second interval. At 59s a refresh is not due and an unforced request
// queues nothing. The forced refresh restarts the interval, so 59.9s later it is still not due,
// and 100ms after that, at exactly 60s, it is.
TEST_F(ApplicationCatalogTest, RefreshesAreDueOncePerIntervalUnlessForced) {
    request();
    finishScans();
    world.world.advance(59s);
    EXPECT_FALSE(catalog->isInstalledAppsRefreshDue());
    request();
    EXPECT_EQ(world.scanQueue.pendingCount(), 0U);

    // The same list again: a new date, and no notification of the list.
    request(true);
    finishScans();
    EXPECT_EQ(installedNotifications, 1);
    EXPECT_EQ(dateNotifications, 2);
    EXPECT_EQ(catalog->installedAppsLastRefreshDate(), world.world.clock.wallNow());

    world.world.advance(59900ms);
    EXPECT_FALSE(catalog->isInstalledAppsRefreshDue());
    world.world.advance(100ms);
    EXPECT_TRUE(catalog->isInstalledAppsRefreshDue());
}

TEST_F(ApplicationCatalogTest, AWallClockSetBackMakesARefreshDue) {
    request();
    finishScans();
    // The last refresh date now lies an hour in the future. If the age of -1h were merely compared
    // with the interval, no refresh would be due for over an hour.
    world.world.clock.setWallNow(world.world.clock.wallNow() - 1h);
    EXPECT_TRUE(catalog->isInstalledAppsRefreshDue());
}

TEST_F(ApplicationCatalogTest, AnEmptyListIsAlwaysDue) {
    catalog->setInstalledApps({});
    EXPECT_TRUE(catalog->isInstalledAppsRefreshDue());
    testing::ApplicationProviderWorld empty{os::DesktopBuilder().display(Rect(0, 0, 1440, 900))};
    ApplicationProvider emptyProvider{ApplicationProviderDependency::live(empty.provider)};
    ApplicationCatalog emptyCatalog(emptyProvider, empty.context, [&] { return empty.world.clock.wallNow(); });
    emptyCatalog.refreshInstalledApplications();
    empty.settle();
    // This scan succeeded and recorded a date at the current time, yet the refresh is still due,
    // because an empty list outweighs a fresh date.
    EXPECT_TRUE(emptyCatalog.installedAppsLastRefreshDate());
    EXPECT_TRUE(emptyCatalog.isInstalledAppsRefreshDue());
}

TEST_F(ApplicationCatalogTest, ACatalogGoneDuringAScanDropsTheResult) {
    request();
    // The scan is queued but has not run, so its result comes back after the catalog is gone. The
    // fixture's subscriptions also outlive the catalog here, so releasing them must not depend on
    // it.
    catalog.reset();
    finishScans();
    EXPECT_EQ(world.scanQueue.pendingCount(), 0U);
}

TEST_F(ApplicationCatalogTest, EveryReadingOfTheRunningAppsNotifies) {
    int notifications = 0;
    const auto subscription = catalog->observeRunningApps([&](const auto&) { ++notifications; });
    catalog->refreshRunningApps();
    catalog->refreshRunningApps();
    // Both readings give the same list and both notify, unlike the installed list, which stays
    // silent when a refresh finds no change.
    EXPECT_EQ(notifications, 2);
    ASSERT_EQ(catalog->runningApps().size(), 1U);
    EXPECT_EQ(catalog->runningApps().front().localizedName, "Files");
}

// A refresh nobody observes reads nothing: the list, which copies every app, is laid out when it
// is next read, and the app in front is found without it.
TEST_F(ApplicationCatalogTest, ARefreshNobodyObservesLaysOutNoListUntilItIsRead) {
    int listReads = 0;
    auto table = ApplicationProviderDependency::live(world.provider);
    // The capture copies the original entry before the assignment replaces it. Calling the entry
    // through the table instead would make the wrapper call itself.
    table.runningApplications = [&, read = table.runningApplications] {
        ++listReads;
        return read();
    };
    ApplicationProvider counting{std::move(table)};
    ApplicationCatalog lazy(counting, world.context, [this] { return world.world.clock.wallNow(); });
    world.desktop.activateApp(301);
    for (int refresh = 0; refresh < 3; ++refresh) lazy.refreshRunningApps();
    const auto front = lazy.firstActiveRunningApp();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->localizedName, "Files");
    EXPECT_EQ(listReads, 0);
    ASSERT_EQ(lazy.runningApps().size(), 1U);
    EXPECT_EQ(lazy.runningApps().front().localizedName, "Files");
    // The two reads above share one layout of the list, and the three refreshes before them cost a
    // single reading in total.
    EXPECT_EQ(listReads, 1);

    // Observed, every refresh reads and tells at once.
    int notifications = 0;
    const auto subscription = lazy.observeRunningApps([&](const auto&) { ++notifications; });
    lazy.refreshRunningApps();
    EXPECT_EQ(listReads, 2);
    EXPECT_EQ(notifications, 1);
}

}  // namespace
}  // namespace torvane::application_catalog_tests
