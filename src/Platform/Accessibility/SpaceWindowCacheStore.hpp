#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/WorkQueue.hpp"
#include "OS/ProcessInfo.hpp"
#include "Platform/Accessibility/SpaceWindowCacheEntry.hpp"
#include "Platform/Accessibility/WindowNumberSet.hpp"

namespace torvane {

// Remembers, per boot of the machine, the windows seen on other Spaces (owner, window number and
// element id), so the window provider can rebuild their elements later without a scan. Entries
// live in memory on the main thread; every change is written to "space-window-cache.json" beside
// the settings file on the persistence queue. A file of another boot session or schema is
// ignored, and an entry lives at most a day after it was last recorded.
//
// Entries are indexed by app and by window, so recording or reading one app's windows costs what
// that app holds, not what the whole cache holds. Saves that come while a write is still queued
// join it: the queued write encodes the entries as they are when it runs.
class SpaceWindowCacheStore {
public:
    static constexpr int schemaVersion = 1;
    static constexpr const char* fileName = "space-window-cache.json";
    // Entries older than this are dropped.
    static constexpr double entryLifetimeSeconds = 86400.0;
    // Recording an unchanged window again within this time changes nothing.
    static constexpr double refreshIntervalSeconds = 60.0;

    // Reads the file once (an unreadable one is logged and ignored). Writes go to
    // `persistenceQueue`, and `waitForPersistence` blocks until everything queued on it has run.
    // Everything passed must outlive the store.
    SpaceWindowCacheStore(std::filesystem::path fileURL, WorkQueue& persistenceQueue,
                          std::function<void()> waitForPersistence, const Clock& clock,
                          const os::ProcessInfo& processInfo, Logger spaceDiagnostics);

    // The cache file beside the settings file (which need not exist).
    static std::filesystem::path defaultFileURL(const std::filesystem::path& settingsFileURL);
    // The machine's boot session; without one, the boot time in whole seconds since 1970, worked
    // out from the wall clock and the uptime.
    static std::string currentBootSessionID(const os::ProcessInfo& processInfo, const Clock& clock);

    const std::filesystem::path& fileURL() const { return fileURL_; }
    const std::string& bootSessionID() const { return bootSessionID_; }
    // In the order first recorded.
    const std::vector<SpaceWindowCacheEntry>& entries() const { return shared_->entries; }
    int batchedWriteDepth() const { return batchedWriteDepth_; }
    bool needsSave() const { return needsSave_; }

    // The app's unexpired entries, in store order (drops expired entries of every app first).
    std::vector<SpaceWindowCacheEntry> entriesForApp(const RunningAppSnapshot& app);
    std::vector<SpaceWindowCacheEntry> entriesForWindowIDs(const RunningAppSnapshot& app,
                                                           const std::set<os::WindowID>& windowIDs);
    // Whether recording the window with these values now would change nothing: its entry holds
    // them and is younger than the refresh interval.
    bool holdsCurrentEntry(const RunningAppSnapshot& app, os::WindowID windowID, std::uint64_t remoteElementID,
                           std::span<const os::SpaceID> spaceIDs) const;
    // Adds the window or refreshes its entry in place; the Spaces are copied only when they do.
    void recordWindow(const RunningAppSnapshot& app, os::WindowID windowID, std::uint64_t remoteElementID,
                      const std::vector<os::SpaceID>& spaceIDs);
    // Drops the app's entries for windows not in `liveWindowIDs`, and its expired ones.
    void pruneEntries(const RunningAppSnapshot& app, const WindowNumberSet& liveWindowIDs);
    // Drops every entry equal to `entry`; saves even when none was.
    void removeEntry(const SpaceWindowCacheEntry& entry);
    // Drops expired entries without saving.
    void removeExpiredEntries();
    // Queues a write of the current state, unless one is queued and not yet begun.
    void save();

    // Runs `body` with writes held back, then writes once if anything changed. Batches nest; the
    // outermost one writes. The batch ends even when `body` throws, so writes never stay held.
    template <typename Body>
    auto performBatchedWrites(Body&& body) -> std::invoke_result_t<Body&> {
        BatchScope scope(*this);
        return body();
    }

    // Waits until every write queued so far has finished. Called once at quit.
    void flush();

private:
    struct BatchScope {
        explicit BatchScope(SpaceWindowCacheStore& store) : store(store) { ++store.batchedWriteDepth_; }
        ~BatchScope() { store.endBatch(); }
        BatchScope(const BatchScope&) = delete;
        BatchScope& operator=(const BatchScope&) = delete;
        SpaceWindowCacheStore& store;
    };

    // Everything the persistence queue reads: the entries (written only on the main thread, under
    // `mutex`; read there without it) and whether a write is queued and not yet begun.
    struct Shared {
        std::mutex mutex;
        std::vector<SpaceWindowCacheEntry> entries;
        bool writeQueued = false;
    };
    using WindowKey = std::pair<os::ProcessID, os::WindowID>;
    struct WindowKeyHash {
        std::size_t operator()(const WindowKey& key) const noexcept {
            return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.first)) << 32) ^
                                              key.second);
        }
    };

    void endBatch();
    void commit();
    // The position of the app's entry for the window.
    std::optional<std::size_t> entryPosition(const RunningAppSnapshot& app, os::WindowID windowID) const;
    // Whether recording these values over the entry now would change nothing.
    bool isCurrent(const SpaceWindowCacheEntry& entry, std::uint64_t remoteElementID,
                   std::span<const os::SpaceID> spaceIDs) const;
    // Rebuilds the indices and the oldest sighting after entries were dropped.
    void reindex();
    // Drops the entries `shouldDrop` names; true when any was.
    template <typename Predicate>
    bool dropEntries(Predicate&& shouldDrop);
    bool isExpired(const SpaceWindowCacheEntry& entry) const;
    double ageSeconds(const SpaceWindowCacheEntry& entry) const;
    std::vector<SpaceWindowCacheEntry> loadEntries();

    std::filesystem::path fileURL_;
    WorkQueue& persistenceQueue_;
    std::function<void()> waitForPersistence_;
    const Clock& clock_;
    Logger log_;
    std::string bootSessionID_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    // Positions in `entries`, in store order: by owning process, and by process and window.
    std::unordered_map<os::ProcessID, std::vector<std::size_t>> positionsByPID_;
    std::unordered_map<WindowKey, std::vector<std::size_t>, WindowKeyHash> positionsByWindow_;
    // No entry was last seen before this, so none has expired while it has not.
    std::optional<WallTime> oldestSighting_;
    int batchedWriteDepth_ = 0;
    bool needsSave_ = false;
};

}  // namespace torvane
