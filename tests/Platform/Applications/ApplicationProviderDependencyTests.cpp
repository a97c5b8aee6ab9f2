/*
 * Checks the inert table of application functions and the provider that wraps such a table. The
 * inert table is called directly, first its synchronous entries and then its asynchronous ones as
 * spawned tasks, which finish once the manual executor has run. The provider is then given a table
 * with one counting entry and is called through its command routing interface, to show that each
 * call reaches the table.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/TaskHandle.hpp"
#include "Platform/Applications/AppIcon.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"

namespace torvane::application_provider_dependency_tests {
namespace {

TEST(ApplicationProviderDependencyTests, TheInertTableTouchesNothingAndAnswersAsPreviewsExpect) {
    ManualExecutor executor;
    ManualClock clock{executor};
    const TaskContext context{executor, clock};
    const auto table = ApplicationProviderDependency::inert();
    const AppIdentity mail{"com.example.mail", std::nullopt, "Mail"};
    RunningAppSnapshot running;
    running.localizedName = "Mail";
    // The identifier 42 is also looked up below, where the table still finds nothing: it does not
    // consult the snapshots passed to it.
    running.processIdentifier = 42;

    EXPECT_TRUE(table.runningApplications()->empty());
    EXPECT_FALSE(table.runningApplicationMatching(mail));
    EXPECT_FALSE(table.activeApplication());
    EXPECT_FALSE(table.runningApplicationForPID(42));
    EXPECT_TRUE(table.installedApplications().empty());
    EXPECT_TRUE(table.activate(running, true));
    EXPECT_EQ(table.appIcon(mail), placeholderAppIcon);
    EXPECT_FALSE(table.cachedAppIcon(mail));

    // Launching reports success without starting anything; reopening and opening report failure.
    auto installed = spawn(context, table.installedApplicationsAsync());
    auto wait = spawn(context, table.waitForLaunchModifiersRelease());
    auto launch = spawn(context, table.launchOrActivate(mail, AppOpenActivation::bringsForward));
    auto reopen = spawn(context, table.reopen(running, mail, AppOpenActivation::bringsForward));
    auto open = spawn(context, table.openURLs({"file:///tmp/"}, mail, AppOpenActivation::bringsForward));
    // One run brings all five tasks to their end without the clock being moved, so no inert entry
    // may wait for time to pass. The results are read only afterwards.
    executor.runUntilIdle();
    EXPECT_TRUE(installed.result().empty());
    EXPECT_NO_THROW(wait.result());
    EXPECT_TRUE(launch.result());
    EXPECT_FALSE(reopen.result());
    EXPECT_FALSE(open.result());
}

TEST(ApplicationProviderDependencyTests, TheProviderAnswersTheRoutersListingWithTheTablesScan) {
    auto table = ApplicationProviderDependency::inert();
    int scans = 0;
    // The counter is captured by reference, so it keeps counting after the table has been moved
    // into the provider.
    table.installedApplications = [&scans] {
        ++scans;
        return std::vector<InstalledAppSnapshot>{{"Mail", "com.example.mail", std::nullopt, false}};
    };
    ApplicationProvider provider(std::move(table));
    // Calling through the base reference tests the override that command routing uses, not merely
    // a function of the same name.
    CommandRoutingApplicationProviding& router = provider;
    EXPECT_EQ(router.installedApplications().front().localizedName, "Mail");
    EXPECT_EQ(router.installedApplications().size(), 1U);
    // Read afresh at every call.
    EXPECT_EQ(scans, 2);
}

}  // namespace
}  // namespace torvane::application_provider_dependency_tests
