#include "OS/X11/X11AppChangeJournal.hpp"

#include <algorithm>

namespace torvane::os {

namespace {

// Apps gone are remembered this long past the running ones before the oldest are let go.
constexpr std::size_t rememberedGoneApps = 256;

}  // namespace

void X11AppChangeJournal::noteChanged(ProcessID pid) { changedAt_[pid] = ++count_; }

RunningApplicationChanges X11AppChangeJournal::update(const std::vector<X11AppState>& now, std::uint64_t since) {
    for (const auto& state : now) {
        const auto [kept, added] = kept_.try_emplace(state.pid, state);
        if (added) {
            noteChanged(state.pid);
        } else if (kept->second != state) {
            kept->second = state;
            noteChanged(state.pid);
        }
    }
    // Every app taken in is kept now, each once: with as many kept as taken in, none went (the
    // common case, asked about at every press).
    if (kept_.size() != now.size()) {
        std::vector<ProcessID> present;
        present.reserve(now.size());
        for (const auto& state : now) present.push_back(state.pid);
        std::ranges::sort(present);
        for (auto kept = kept_.begin(); kept != kept_.end();) {
            if (std::ranges::binary_search(present, kept->first)) {
                ++kept;
                continue;
            }
            noteChanged(kept->first);
            kept = kept_.erase(kept);
        }
    }
    if (changedAt_.size() > kept_.size() + rememberedGoneApps) {
        // The gone apps that changed longest ago are let go; readers from before then read all.
        std::vector<std::pair<std::uint64_t, ProcessID>> gone;
        for (const auto& [pid, at] : changedAt_) {
            if (!kept_.contains(pid)) gone.emplace_back(at, pid);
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
    for (const auto& [pid, at] : changedAt_) {
        if (at > since) changes.apps->push_back(pid);
    }
    return changes;
}

}  // namespace torvane::os
