#include "OS/X11/X11AppChangeJournal.hpp"

#include <algorithm>

namespace torvane::os {

namespace {

// Apps gone are remembered this long past the running ones before the oldest are let go.
constexpr std::size_t rememberedGoneApps = 256;

}  // namespace

void X11AppChangeJournal::noteChanged(ProcessID pid) { changedAt_[pid] = ++count_; }

RunningApplicationChanges X11AppChangeJournal::update(const std::vector<X11AppState>& now, std::uint64_t since) {
    const auto unordered = std::ranges::adjacent_find(
        now, [](const X11AppState& left, const X11AppState& right) { return left.pid >= right.pid; });
    if (unordered == now.end()) {
        takeIn(now);
    } else {
        // Listed otherwise than by process, or a process twice (its last state counts).
        std::vector<X11AppState> byProcess(now.rbegin(), now.rend());
        std::ranges::stable_sort(byProcess, {}, &X11AppState::pid);
        const auto [first, last] = std::ranges::unique(byProcess, {}, &X11AppState::pid);
        byProcess.erase(first, last);
        takeIn(byProcess);
    }
    return forgetGoneAppsAndAnswer(since);
}

void X11AppChangeJournal::takeIn(const std::vector<X11AppState>& now) {
    // The same apps in the same states (most looks): nothing to note.
    if (now == kept_) return;
    // Both lists by process, walked side by side: each app is found without a search, and those
    // gone are the kept ones the walk steps over, noted after the apps taken in.
    std::vector<ProcessID> gone;
    auto kept = kept_.begin();
    for (const auto& state : now) {
        for (; kept != kept_.end() && kept->pid < state.pid; ++kept) gone.push_back(kept->pid);
        if (kept != kept_.end() && kept->pid == state.pid) {
            if (*kept != state) noteChanged(state.pid);
            ++kept;
            continue;
        }
        noteChanged(state.pid);
    }
    for (; kept != kept_.end(); ++kept) gone.push_back(kept->pid);
    for (const auto pid : gone) noteChanged(pid);
    kept_ = now;
}

RunningApplicationChanges X11AppChangeJournal::forgetGoneAppsAndAnswer(std::uint64_t since) {
    if (changedAt_.size() > kept_.size() + rememberedGoneApps) {
        // The gone apps that changed longest ago are let go; readers from before then read all.
        std::vector<std::pair<std::uint64_t, ProcessID>> gone;
        for (const auto& [pid, at] : changedAt_) {
            if (!std::ranges::binary_search(kept_, pid, {}, &X11AppState::pid)) gone.emplace_back(at, pid);
        }
        std::ranges::sort(gone);
        const auto drop = gone.size() - rememberedGoneApps / 2;
        for (std::size_t i = 0; i < drop; ++i) {
            forgottenBefore_ = std::max(forgottenBefore_, gone[i].first);
            changedAt_.erase(gone[i].second);
        }
    }
    return changesSince(since);
}

RunningApplicationChanges X11AppChangeJournal::changesSince(std::uint64_t since) const {
    RunningApplicationChanges changes{count_, std::nullopt};
    if (since > count_ || since < forgottenBefore_) return changes;
    changes.apps.emplace();
    // Nothing changed since the reader's count: no app to look at.
    if (since == count_) return changes;
    for (const auto& [pid, at] : changedAt_) {
        if (at > since) changes.apps->push_back(pid);
    }
    return changes;
}

}  // namespace torvane::os
