#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "OS/PlatformIdentifiers.hpp"
#include "OS/Workspace.hpp"

namespace torvane::os {

struct SimulatedApp;

// The counts that let the simulated desktop's readers hand out what changed instead of building it
// anew. Three of them move on independently:
// - the window list's generation, on every change of what the window list shows;
// - the running-app count, on every change of an app's running-app record (the app keeps the count
//   of its last change, so a reader asks which apps changed since its count); apps going marks all;
// - each owner's window count, on every change of what a reader sees of that owner's windows
//   besides the Space shown, the focus and the stacking order; a change that may touch any app's
//   windows marks all.
class SimulatedChangeCounts {
public:
    void windowListChanged() { ++windowListGeneration_; }
    std::uint64_t windowListGeneration() const { return windowListGeneration_; }

    // The new running-app count, for the changed app to keep.
    std::uint64_t appRecordChanged() { return ++appsChangeCount_; }
    void everyAppRecordChanged() { appsChangedWhole_ = ++appsChangeCount_; }
    // Which of `apps` changed since `count`; no list when the reader missed apps going.
    RunningApplicationChanges appChangesSince(std::uint64_t count, const std::vector<SimulatedApp>& apps) const;

    void ownerWindowsChanged(ProcessID pid) { ownerWindowChanges_[pid] = ++ownerWindowChangeCount_; }
    void everyOwnerWindowsChanged() { everyOwnerWindowsChangedAt_ = ++ownerWindowChangeCount_; }
    // An owner that left: its number may come back, so every count moves on as well.
    void ownerLeft(ProcessID pid);
    std::uint64_t windowChangeCount(ProcessID pid) const;

private:
    std::uint64_t windowListGeneration_ = 0;
    std::uint64_t appsChangeCount_ = 0;
    // The count when apps last went: a reader from before it reads every app again.
    std::uint64_t appsChangedWhole_ = 0;
    std::unordered_map<ProcessID, std::uint64_t> ownerWindowChanges_;
    std::uint64_t ownerWindowChangeCount_ = 0;
    std::uint64_t everyOwnerWindowsChangedAt_ = 0;
};

}  // namespace torvane::os
