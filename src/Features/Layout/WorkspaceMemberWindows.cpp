/*
 * Keeps one resolved window per member and hands it out only while its owner's change count equals
 * the stored one, so an outdated entry looks the same as a missing one.
 */
#include "Features/Layout/WorkspaceMemberWindows.hpp"

#include <utility>

namespace torvane {

const WorkspaceMemberWindows::Entry* WorkspaceMemberWindows::current(const Uuid& memberID,
                                                                     const std::optional<std::uint64_t>& changeCount) const {
    const auto found = entries_.find(memberID);
    // The empty count needs its own test: two empty optionals compare equal, so an entry made
    // without a count would otherwise pass as current.
    if (found == entries_.end() || !changeCount || found->second.changeCount != changeCount) return nullptr;
    return &found->second;
}

WorkspaceMemberWindows::Entry* WorkspaceMemberWindows::current(const Uuid& memberID,
                                                               const std::optional<std::uint64_t>& changeCount) {
    return const_cast<Entry*>(std::as_const(*this).current(memberID, changeCount));
}

WorkspaceMemberWindows::Entry& WorkspaceMemberWindows::remember(const Uuid& memberID, Entry entry) {
    return entries_.insert_or_assign(memberID, std::move(entry)).first->second;
}

void WorkspaceMemberWindows::adoptOwnWrites(const std::map<Uuid, Rect>& frames,
                                            const std::function<std::optional<std::uint64_t>(os::ProcessID)>& changeCount) {
    for (auto& [memberID, entry] : entries_) {
        if (!entry.changeCount) continue;
        if (const auto frame = frames.find(memberID); entry.window && frame != frames.end()) {
            entry.window->window.bounds = frame->second;
            entry.frame = std::optional<Rect>(frame->second);
        }
        // Done for unmoved members too: if moving one window takes its owner's count from 7 to 8,
        // entries for that owner's other windows would otherwise go stale.
        entry.changeCount = changeCount(entry.ownerPID);
    }
}

}  // namespace torvane
