#include "Platform/Applications/RunningAppsCache.hpp"

#include <algorithm>
#include <stdexcept>

#include "Foundation/LocalizedComparison.hpp"
#include "Platform/Applications/LiveApplicationProvider.hpp"
#include "Platform/Applications/RunningAppOrdering.hpp"

namespace torvane {
namespace {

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

bool RunningAppsCache::ListOrder::operator()(const Entry* left, const Entry* right) const {
    if (left->record.isActive != right->record.isActive) return left->record.isActive;
    if (left->sortKey != right->sortKey) return left->sortKey < right->sortKey;
    return left->launchRank < right->launchRank;
}

RunningAppList RunningAppsCache::apps() {
    update();
    if (!laidOut_) layOut();
    return snapshots_;
}

std::optional<RunningAppSnapshot> RunningAppsCache::matching(const AppIdentity& identity) {
    update();
    const auto found = byMatchKey_.find(identity.identityKey());
    if (found == byMatchKey_.end()) return std::nullopt;
    // One app of the identity (nearly always): the best of one needs no order and no records.
    if (found->second.size() == 1) return found->second.front()->snapshot;
    // The candidates in list order, which breaks ties among equal matches.
    auto candidates = found->second;
    std::ranges::sort(candidates, ListOrder{});
    std::vector<os::RunningApplication> matches;
    matches.reserve(candidates.size());
    for (const auto* candidate : candidates) matches.push_back(candidate->record);
    const auto best = bestMatchIndex(matches);
    if (!best) return std::nullopt;
    return candidates[*best]->snapshot;
}

std::optional<RunningAppSnapshot> RunningAppsCache::firstActive() {
    update();
    if (order_.empty() || !(*order_.begin())->record.isActive) return std::nullopt;
    return (*order_.begin())->snapshot;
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
    for (const auto pid : *changes.apps) readAgain(pid);
#ifndef NDEBUG
    checkAgainstAFreshRead();
#endif
}

RunningAppsCache::Entry RunningAppsCache::makeEntry(os::RunningApplication record, std::uint64_t launchRank) const {
    Entry entry{{}, launchRank, std::move(record), {}, {}};
    entry.snapshot = *LiveApplicationProvider::runningAppSnapshot(entry.record);
    entry.matchKeys = matchKeysOf(runningApplicationIdentity(entry.record));
    return entry;
}

void RunningAppsCache::list(std::unique_ptr<Entry> entry) {
    // One entry a process: a workspace that names a process twice keeps its later record.
    unlist(entry->record.processIdentifier);
    for (const auto& key : entry->matchKeys) byMatchKey_[key].push_back(entry.get());
    order_.insert(entry.get());
    const auto pid = entry->record.processIdentifier;
    entries_[pid] = std::move(entry);
    laidOut_ = false;
}

void RunningAppsCache::unlist(os::ProcessID pid) {
    const auto listed = entries_.find(pid);
    if (listed == entries_.end()) return;
    const Entry* entry = listed->second.get();
    for (const auto& key : entry->matchKeys) {
        const auto found = byMatchKey_.find(key);
        if (found == byMatchKey_.end()) continue;
        std::erase(found->second, entry);
        if (found->second.empty()) byMatchKey_.erase(found);
    }
    order_.erase(entry);
    entries_.erase(listed);
    laidOut_ = false;
}

void RunningAppsCache::readAll() {
    auto records = workspace_.runningApplications();
    launchRanks_.clear();
    nextLaunchRank_ = 0;
    entries_.clear();
    order_.clear();
    byMatchKey_.clear();
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<std::string_view> names;
    for (auto& record : records) {
        const auto rank = nextLaunchRank_++;
        launchRanks_[record.processIdentifier] = rank;
        if (!isListed(record)) continue;
        entries.push_back(std::make_unique<Entry>(makeEntry(std::move(record), rank)));
        names.emplace_back(*entries.back()->record.localizedName);
    }
    // One collator keys every name.
    auto keys = localizedCaseInsensitiveSortKeys(names);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i]->sortKey = std::move(keys[i]);
        list(std::move(entries[i]));
    }
    layOut();
}

void RunningAppsCache::readAgain(os::ProcessID pid) {
    auto record = workspace_.runningApplication(pid);
    if (!record) launchRanks_.erase(pid);
    const bool listable = record && isListed(*record);
    // The sort key comes from the name alone and the match keys from the name, bundle
    // identifier and location alone: unchanged, they are kept rather than made again.
    const auto listed = entries_.find(pid);
    const bool keysHold = listable && listed != entries_.end() &&
                          listed->second->record.localizedName == record->localizedName &&
                          listed->second->record.bundleIdentifier == record->bundleIdentifier &&
                          listed->second->record.bundleURL == record->bundleURL;
    // An app launched since the last read comes after every app read before.
    const auto rankOf = [&] {
        const auto rank = launchRanks_.try_emplace(pid, nextLaunchRank_).first->second;
        if (rank == nextLaunchRank_) ++nextLaunchRank_;
        return rank;
    };
    if (keysHold) {
        // Most often the app only became active or inactive: its entry changes where it lies,
        // filed under the same match keys, and only its place in the order moves. It leaves the
        // order before anything it is ordered by changes.
        Entry& entry = *listed->second;
        // Its node leaves the order and comes back, with no allocation.
        auto node = order_.extract(&entry);
        entry.launchRank = rankOf();
        // A snapshot is its record's name, identifier, location, icon and flags: with the same
        // icon, only the flags are written, and no text or location is made again.
        if (entry.record.icon == record->icon) {
            entry.snapshot.isActive = record->isActive;
            entry.snapshot.isHidden = record->isHidden;
            entry.record = std::move(*record);
        } else {
            entry.record = std::move(*record);
            entry.snapshot = *LiveApplicationProvider::runningAppSnapshot(entry.record);
        }
        order_.insert(std::move(node));
        laidOut_ = false;
        return;
    }
    unlist(pid);
    if (!listable) return;
    const auto rank = rankOf();
    auto entry = std::make_unique<Entry>(makeEntry(std::move(*record), rank));
    entry->sortKey = localizedCaseInsensitiveSortKey(*entry->record.localizedName);
    list(std::move(entry));
}

void RunningAppsCache::layOut() {
    // Someone still holds the list as it was: they keep it, and this one is laid out anew.
    if (snapshots_.use_count() > 1) snapshots_ = std::make_shared<std::vector<RunningAppSnapshot>>();
    auto& snapshots = *snapshots_;
    snapshots.resize(order_.size());
    auto at = snapshots.begin();
    for (const auto* entry : order_) *at++ = entry->snapshot;
    laidOut_ = true;
}

void RunningAppsCache::checkAgainstAFreshRead() const {
    std::vector<RunningAppSnapshot> fresh;
    for (const auto& application : workspace_.runningApplications()) {
        if (!isListed(application)) continue;
        fresh.push_back(*LiveApplicationProvider::runningAppSnapshot(application));
    }
    sortRunningApps(fresh);
    std::vector<RunningAppSnapshot> kept;
    for (const auto* entry : order_) kept.push_back(entry->snapshot);
    if (fresh != kept) throw std::logic_error("The kept running apps no longer show the workspace as it is.");
}

}  // namespace torvane
