// What groups, destinations and temporary shortcuts share: the running app that an identity names,
// and the summary of a focus that failed.

#include "Features/Switching/AppSwitchCoordinator.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

const RunningAppSnapshot* AppSwitchCoordinator::runningAppMatching(const AppIdentity& identity) const {
    for (const auto& app : applicationCatalog_.runningApps()) {
        if (identity.matches(app.identity())) return &app;
    }
    return nullptr;
}

void AppSwitchCoordinator::reportFocusFailure(std::uint64_t unreachableSpaceReportsBefore, std::string_view name) {
    // The unreachable-Space message says more than a plain failure, so it stays.
    if (unreachableSpaceReports_ == unreachableSpaceReportsBefore) setLastActionSummary(localizedFormat("Could not focus %@", {name}));
}

}  // namespace torvane
