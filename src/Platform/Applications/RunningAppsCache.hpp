#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "OS/Workspace.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Settings/AppIdentity.hpp"

namespace torvane {

// The running apps, shared as one list that readers keep while nothing changes.
using RunningAppList = std::shared_ptr<const std::vector<RunningAppSnapshot>>;

// The regular, running apps with a name as the workspace last answered, in the order lists show
// them. Each read first asks the workspace what changed since the last one and reads again only
// those apps, so a desktop of many apps costs what changed, and nothing is ever older than the
// workspace's own count of its changes. A workspace that keeps no count is read whole each time.
//
// The apps are kept by process and in one ordered set, so an activation, a launch or a quit moves
// one app in O(log n) and a match looks at the apps its identity names only; a key press that
// brings one app forward costs the same on a desktop of ten apps or of a thousand. The list
// `apps` hands out is laid out from that set only when someone asks for it after a change, which
// copies every app: readers that need one app (`matching`, `firstActive`) never cause it. An app
// read again under the same name and identity (most often it only became active or inactive)
// keeps its entry, with its sort key and match keys, the costly part of it: only its record and
// its place in the order change.
//
// Main thread.
class RunningAppsCache {
public:
    explicit RunningAppsCache(os::Workspace& workspace);

    // Active apps first, then by name as the user's language orders names; apps that compare
    // equal in launch order. Handed out again while nothing changes; laid out again in place
    // after a change when nobody else holds it.
    RunningAppList apps();
    // The running app the identity names; among several, an active one, else the first by name.
    std::optional<RunningAppSnapshot> matching(const AppIdentity& identity);
    // The first app of `apps` when it is active, read from the ordered set: a reader after a
    // change of the active app needs no list laid out for it.
    std::optional<RunningAppSnapshot> firstActive();

private:
    struct Entry {
        std::string sortKey;
        // The app's place in the workspace's launch order, which settles ties.
        std::uint64_t launchRank = 0;
        os::RunningApplication record;
        RunningAppSnapshot snapshot;
        // The identity keys an identity naming this app would have (`AppIdentity::identityKey`).
        std::vector<std::string> matchKeys;
    };
    struct ListOrder {
        bool operator()(const Entry* left, const Entry* right) const;
    };

    void update();
    // An entry for `record` with its match keys; the sort key is left empty (one collator keys
    // many names at once).
    Entry makeEntry(os::RunningApplication record, std::uint64_t launchRank) const;
    void list(std::unique_ptr<Entry> entry);
    // Takes the process's entry, if it had one, out of the cache.
    void unlist(os::ProcessID pid);
    void readAll();
    void readAgain(os::ProcessID pid);
    void layOut();
    void checkAgainstAFreshRead() const;

    os::Workspace& workspace_;
    // Nothing before the first read.
    std::optional<std::uint64_t> count_;
    // The listed apps by process.
    std::unordered_map<os::ProcessID, std::unique_ptr<Entry>> entries_;
    // The listed apps in list order.
    std::set<const Entry*, ListOrder> order_;
    // The list as last laid out; `laidOut_` is false after a change not yet in it.
    std::shared_ptr<std::vector<RunningAppSnapshot>> snapshots_;
    bool laidOut_ = true;
    // Every running app's launch rank, those left out of the list too (their policy may change).
    std::unordered_map<os::ProcessID, std::uint64_t> launchRanks_;
    // The listed apps by the identity keys that name them, so a match looks at those apps only.
    std::unordered_map<std::string, std::vector<const Entry*>> byMatchKey_;
    std::uint64_t nextLaunchRank_ = 0;
};

}  // namespace torvane
