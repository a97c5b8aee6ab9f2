#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "OS/ActivationPolicy.hpp"
#include "OS/Workspace.hpp"

namespace torvane::os {

// The part of an app's record that can change while it runs. Its name, identifier and entry are
// taken once, when it is first tracked, and an app tracked anew gets a new launch sequence, so
// comparing these tells every change of the record without making it (strings and all).
struct X11AppState {
    ProcessID pid = 0;
    std::uint64_t launchSequence = 0;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool isActive = false;
    bool isHidden = false;
    bool operator==(const X11AppState&) const = default;
};

// Which of the X11 desktop's apps changed, for readers that keep the running apps and read
// again only those (`Workspace::runningApplicationChangesSince`). The desktop does not mark each
// change of an app where it happens (its record is made from the windows, the active window and
// the program's own policy): the apps' states are compared with those kept from the last look,
// and every app whose state differs, or that came or went, is counted then.
class X11AppChangeJournal {
public:
    // Takes in the apps as they are now (each once, in any order; cheapest by ascending process
    // number); the apps changed since `count`.
    RunningApplicationChanges update(const std::vector<X11AppState>& now, std::uint64_t since);
    // The answer from the states as last taken in, when nothing they are made from has changed.
    RunningApplicationChanges changesSince(std::uint64_t since) const;

private:
    void noteChanged(ProcessID pid);
    // Takes in the apps listed by ascending process number, each once.
    void takeIn(const std::vector<X11AppState>& now);
    // Lets go of the apps gone longest ago once too many are remembered; the answer for `since`.
    RunningApplicationChanges forgetGoneAppsAndAnswer(std::uint64_t since);

    // The apps as last taken in, by ascending process number: a look that finds them all as they
    // were compares two flat lists and searches nothing.
    std::vector<X11AppState> kept_;
    // The count at each app's last change, also for apps gone since (until pruned).
    std::map<ProcessID, std::uint64_t> changedAt_;
    std::uint64_t count_ = 0;
    // Readers behind this count are told that anything may have changed: the apps gone before it
    // are no longer remembered.
    std::uint64_t forgottenBefore_ = 0;
};

}  // namespace torvane::os
