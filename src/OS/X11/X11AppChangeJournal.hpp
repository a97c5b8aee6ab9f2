#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "OS/Workspace.hpp"

namespace torvane::os {

// Which of the X11 desktop's apps changed, for readers that keep the running apps and read
// again only those (`Workspace::runningApplicationChangesSince`). The desktop does not mark each
// change of an app where it happens (its record is made from the windows, the active window and
// the program's own policy): the records are compared with those kept from the last look, and
// every app whose record differs, or that came or went, is counted then.
class X11AppChangeJournal {
public:
    // Takes in the records as they are now (each app once); the apps changed since `count`.
    RunningApplicationChanges update(const std::vector<RunningApplication>& now, std::uint64_t since);
    // The answer from the records as last taken in, when nothing they are made from has changed.
    RunningApplicationChanges changesSince(std::uint64_t since) const;

private:
    void noteChanged(ProcessID pid);

    std::map<ProcessID, RunningApplication> kept_;
    // The count at each app's last change, also for apps gone since (until pruned).
    std::map<ProcessID, std::uint64_t> changedAt_;
    std::uint64_t count_ = 0;
    // Readers behind this count are told that anything may have changed: the apps gone before it
    // are no longer remembered.
    std::uint64_t forgottenBefore_ = 0;
};

}  // namespace torvane::os
