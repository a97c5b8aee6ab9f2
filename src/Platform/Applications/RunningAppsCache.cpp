#include "Platform/Applications/RunningAppsCache.hpp"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "Foundation/LocalizedComparison.hpp"
#include "Platform/Applications/LiveApplicationProvider.hpp"
#include "Platform/Applications/RunningAppOrdering.hpp"

namespace torvane {
namespace {

// Puts `value` at `to` in place of the element at `from`, shifting those between by one.
template <typename T>
void moveWithin(std::vector<T>& items, std::size_t from, std::size_t to, T value) {
    const auto begin = items.begin();
    if (to < from) {
        std::move_backward(begin + static_cast<std::ptrdiff_t>(to), begin + static_cast<std::ptrdiff_t>(from),
                           begin + static_cast<std::ptrdiff_t>(from) + 1);
    } else if (to > from) {
        std::move(begin + static_cast<std::ptrdiff_t>(from) + 1, begin + static_cast<std::ptrdiff_t>(to) + 1,
                  begin + static_cast<std::ptrdiff_t>(from));
    }
    items[to] = std::move(value);
}

bool isListed(const os::RunningApplication& application) {
    return application.activationPolicy == os::ActivationPolicy::regular && !application.isTerminated &&
           application.localizedName.has_value();
}

// The keys of every identity that matches `identity` (see `AppIdentity::matches`): its
// standardized location, its bundle identifier, or its name when it has no bundle identifier.
std::vector<std::string> matchKeysOf(const AppIdentity& identity) {
    std::vector<std::string> keys;
    if (identity.bundleURL) {
        AppIdentity byLocation;
        byLocation.bundleURL = identity.bundleURL;
        keys.push_back(byLocation.identityKey());
    }
    AppIdentity byBundleOrName;
    byBundleOrName.bundleIdentifier = identity.bundleIdentifier;
    byBundleOrName.fallbackName = identity.fallbackName;
    keys.push_back(byBundleOrName.identityKey());
    return keys;
}

}  // namespace

RunningAppsCache::RunningAppsCache(os::Workspace& workspace)
    : workspace_(workspace), snapshots_(std::make_shared<std::vector<RunningAppSnapshot>>()) {}

bool RunningAppsCache::comesBefore(const Entry& left, const Entry& right) {
    if (left.record.isActive != right.record.isActive) return left.record.isActive;
    if (left.sortKey != right.sortKey) return left.sortKey < right.sortKey;
    return left.launchRank < right.launchRank;
}

RunningAppList RunningAppsCache::apps() {
    update();
    return snapshots_;
}

std::optional<RunningAppSnapshot> RunningAppsCache::matching(const AppIdentity& identity) {
    update();
    const auto candidates = byMatchKey_.find(identity.identityKey());
    if (candidates == byMatchKey_.end()) return std::nullopt;
    // The candidates in list order, which breaks ties among equal matches.
    std::vector<os::RunningApplication> matches;
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < entries_.size() && positions.size() < candidates->second.size(); ++i) {
        if (std::ranges::find(candidates->second, entries_[i].get()) == candidates->second.end()) continue;
        matches.push_back(entries_[i]->record);
        positions.push_back(i);
    }
    const auto best = bestMatchIndex(matches);
    if (!best) return std::nullopt;
    return (*snapshots_)[positions[*best]];
}

void RunningAppsCache::update() {
    const auto changes = workspace_.runningApplicationChangesSince(count_.value_or(0));
    if (!count_ || !changes.apps) {
        readAll();
        count_ = changes.count;
        return;
    }
    count_ = changes.count;
    if (changes.apps->empty()) return;
    // Someone still holds the list as it was: they keep it, and this one moves on from a copy.
    if (snapshots_.use_count() > 1) snapshots_ = std::make_shared<std::vector<RunningAppSnapshot>>(*snapshots_);
    for (const auto pid : *changes.apps) readAgain(pid);
#ifndef NDEBUG
    checkAgainstAFreshRead();
#endif
}

void RunningAppsCache::index(const Entry& entry) {
    for (const auto& key : entry.matchKeys) byMatchKey_[key].push_back(&entry);
}

void RunningAppsCache::unindex(const Entry& entry) {
    for (const auto& key : entry.matchKeys) {
        const auto found = byMatchKey_.find(key);
        if (found == byMatchKey_.end()) continue;
        std::erase(found->second, &entry);
        if (found->second.empty()) byMatchKey_.erase(found);
    }
}

void RunningAppsCache::readAll() {
    auto records = workspace_.runningApplications();
    launchRanks_.clear();
    nextLaunchRank_ = 0;
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<std::string_view> names;
    for (auto& record : records) {
        const auto rank = nextLaunchRank_++;
        launchRanks_[record.processIdentifier] = rank;
        if (!isListed(record)) continue;
        entries.push_back(std::make_unique<Entry>(Entry{{}, rank, std::move(record), {}, {}}));
    }
    byMatchKey_.clear();
    for (auto& entry : entries) {
        entry->identity = runningApplicationIdentity(entry->record);
        entry->matchKeys = matchKeysOf(entry->identity);
        index(*entry);
        names.emplace_back(*entry->record.localizedName);
    }
    auto keys = localizedCaseInsensitiveSortKeys(names);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i]->sortKey = std::move(keys[i]);
    std::ranges::sort(entries, comesBefore, [](const std::unique_ptr<Entry>& entry) -> const Entry& { return *entry; });
    auto snapshots = std::make_shared<std::vector<RunningAppSnapshot>>();
    snapshots->reserve(entries.size());
    for (const auto& entry : entries) snapshots->push_back(*LiveApplicationProvider::runningAppSnapshot(entry->record));
    entries_ = std::move(entries);
    snapshots_ = std::move(snapshots);
}

void RunningAppsCache::readAgain(os::ProcessID pid) {
    const auto listed =
        std::ranges::find_if(entries_, [&](const std::unique_ptr<Entry>& entry) { return entry->record.processIdentifier == pid; });
    const auto at = static_cast<std::size_t>(listed - entries_.begin());
    auto record = workspace_.runningApplication(pid);
    if (!record) launchRanks_.erase(pid);
    if (!record || !isListed(*record)) {
        if (listed != entries_.end()) {
            unindex(**listed);
            snapshots_->erase(snapshots_->begin() + static_cast<std::ptrdiff_t>(at));
            entries_.erase(listed);
        }
        return;
    }
    // An app launched since the last read comes after every app read before.
    const auto rank = launchRanks_.try_emplace(pid, nextLaunchRank_).first->second;
    if (rank == nextLaunchRank_) ++nextLaunchRank_;
    auto entry = std::make_unique<Entry>(Entry{localizedCaseInsensitiveSortKey(*record->localizedName), rank, std::move(*record), {}, {}});
    entry->identity = runningApplicationIdentity(entry->record);
    entry->matchKeys = matchKeysOf(entry->identity);
    if (listed != entries_.end()) unindex(**listed);
    index(*entry);
    auto snapshot = *LiveApplicationProvider::runningAppSnapshot(entry->record);
    const auto byEntry = [](const std::unique_ptr<Entry>& kept) -> const Entry& { return *kept; };
    if (listed == entries_.end()) {
        const auto place = std::ranges::lower_bound(entries_, *entry, comesBefore, byEntry);
        snapshots_->insert(snapshots_->begin() + (place - entries_.begin()), std::move(snapshot));
        entries_.insert(place, std::move(entry));
        return;
    }
    // A listed app moves only past the apps between its old and new places, each once.
    const auto first = entries_.begin();
    const auto lower = std::ranges::lower_bound(first, first + static_cast<std::ptrdiff_t>(at), *entry, comesBefore, byEntry);
    const auto upper =
        std::ranges::lower_bound(first + static_cast<std::ptrdiff_t>(at) + 1, entries_.end(), *entry, comesBefore, byEntry);
    const auto to = lower != first + static_cast<std::ptrdiff_t>(at) ? static_cast<std::size_t>(lower - first)
                                                                   : static_cast<std::size_t>(upper - first) - 1;
    moveWithin(entries_, at, to, std::move(entry));
    moveWithin(*snapshots_, at, to, std::move(snapshot));
}

void RunningAppsCache::checkAgainstAFreshRead() const {
    std::vector<RunningAppSnapshot> fresh;
    for (const auto& application : workspace_.runningApplications()) {
        if (!isListed(application)) continue;
        fresh.push_back(*LiveApplicationProvider::runningAppSnapshot(application));
    }
    sortRunningApps(fresh);
    if (fresh != *snapshots_) throw std::logic_error("The kept running apps no longer show the workspace as it is.");
}

}  // namespace torvane
