#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Features/Switching/AppSwitchCoordinatorActivity.hpp"
#include "Foundation/Localization.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// What switching tells the user and its observers: the one-line action summary and the numbered
// activity feed. Storing an equal value notifies nobody.
//
// Main thread. The switching coordinator owns it; its collaborators write the summary through it.
class AppSwitchActivityFeed {
public:
    AppSwitchActivityFeed() : lastActionSummary_(localized("Ready")) {}
    AppSwitchActivityFeed(const AppSwitchActivityFeed&) = delete;
    AppSwitchActivityFeed& operator=(const AppSwitchActivityFeed&) = delete;

    const std::string& lastActionSummary() const { return lastActionSummary_.value(); }
    void setLastActionSummary(std::string summary) { lastActionSummary_.set(std::move(summary)); }
    Subscription observeLastActionSummary(std::function<void(const std::string&)> handler) {
        return lastActionSummary_.subscribe(std::move(handler));
    }

    const std::optional<AppSwitchCoordinatorActivity>& latestActivity() const { return latestActivity_.value(); }
    void setLatestActivity(std::optional<AppSwitchCoordinatorActivity> activity) { latestActivity_.set(std::move(activity)); }
    Subscription observeLatestActivity(std::function<void(const std::optional<AppSwitchCoordinatorActivity>&)> handler) {
        return latestActivity_.subscribe(std::move(handler));
    }
    // The last sequence number given to an activity; 0 before the first.
    std::uint64_t activitySequence() const { return activitySequence_; }
    // Numbers the activity with the next sequence and makes it the latest.
    void publishActivity(AppSwitchCoordinatorActivity::Kind kind) {
        // Unsigned arithmetic wraps at the top of the range.
        ++activitySequence_;
        setLatestActivity(AppSwitchCoordinatorActivity{activitySequence_, std::move(kind)});
    }

private:
    Observable<std::string> lastActionSummary_;
    Observable<std::optional<AppSwitchCoordinatorActivity>> latestActivity_;
    std::uint64_t activitySequence_ = 0;
};

}  // namespace torvane
