/*
 * Answers readers that come back with an earlier count, by comparing it with the counts kept at
 * each change.
 */
#include "OS/Simulated/SimulatedChangeCounts.hpp"

#include <algorithm>

#include "OS/Simulated/SimulatedDesktopState.hpp"

namespace torvane::os {

RunningApplicationChanges SimulatedChangeCounts::appChangesSince(std::uint64_t count,
                                                                 const std::vector<SimulatedApp>& apps) const {
    RunningApplicationChanges changes{appsChangeCount_, std::nullopt};
    // Without a list the reader must take every app anew. With the last whole change at 5 and the
    // count now 8, a reader at 4 or 9 gets no list, while one at 6 gets the apps changed at 7 or
    // 8.
    if (count > appsChangeCount_ || count < appsChangedWhole_) return changes;
    changes.apps.emplace();
    for (const auto& app : apps) {
        if (app.recordChanged > count) changes.apps->push_back(app.pid);
    }
    return changes;
}

void SimulatedChangeCounts::ownerLeft(ProcessID pid) {
    ownerWindowChanges_.erase(pid);
    everyOwnerWindowsChanged();
}

std::uint64_t SimulatedChangeCounts::windowChangeCount(ProcessID pid) const {
    const auto found = ownerWindowChanges_.find(pid);
    // The shared count acts as a floor, so an owner with no entry of its own still moves on when
    // all are marked.
    return std::max(found == ownerWindowChanges_.end() ? 0 : found->second, everyOwnerWindowsChangedAt_);
}

}  // namespace torvane::os
