/*
 * Checks the feed on its own, without a coordinator. Published activities are numbered from 1, and
 * a summary reaches observers only when its text differs from the current one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/Switching/AppSwitchActivityFeed.hpp"

namespace torvane::app_switch_activity_feed_tests {
namespace {

using Activity = AppSwitchCoordinatorActivity;

TEST(AppSwitchActivityFeedTest, EqualActivitiesInARowAreToldApartByTheirSequence) {
    AppSwitchActivityFeed feed;
    std::vector<std::uint64_t> sequences;
    // The activity is optional because there is none until the first publish.
    auto subscription = feed.observeLatestActivity([&](const std::optional<Activity>& activity) {
        if (activity) sequences.push_back(activity->sequence);
    });
    EXPECT_EQ(feed.activitySequence(), 0u);
    EXPECT_FALSE(feed.latestActivity());
    const Uuid id = Uuid::random();
    feed.publishActivity(Activity::AppShortcutTriggered{id});
    feed.publishActivity(Activity::AppShortcutTriggered{id});
    // The same id published twice arrives as 1 and 2, so a repeated press is still a change of its
    // own.
    EXPECT_EQ(sequences, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(feed.activitySequence(), 2u);
    EXPECT_EQ(feed.latestActivity()->kind, Activity::Kind(Activity::AppShortcutTriggered{id}));
}

TEST(AppSwitchActivityFeedTest, TheSummaryStartsReadyAndAnEqualSummaryNotifiesNobody) {
    AppSwitchActivityFeed feed;
    EXPECT_EQ(feed.lastActionSummary(), "Ready");
    std::vector<std::string> seen;
    auto subscription = feed.observeLastActionSummary([&](const std::string& summary) { seen.push_back(summary); });
    feed.setLastActionSummary("Focused Inbox");
    feed.setLastActionSummary("Focused Inbox");
    // "Ready" is missing too: subscribing does not replay the current summary.
    EXPECT_EQ(seen, (std::vector<std::string>{"Focused Inbox"}));
}

}  // namespace
}  // namespace torvane::app_switch_activity_feed_tests
