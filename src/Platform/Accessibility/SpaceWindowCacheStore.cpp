/*
 * Remembers windows seen on other Spaces, in memory and in a JSON file that is honoured only
 * within the same boot session and for a day per entry. Lookups go through two indexes of
 * positions in the entry list, by process and by process and window, so a change to the list must
 * keep these and the oldest sighting in step. The list is changed under a mutex because the queued
 * write reads it through shared state. Changes end in commit, which queues a write at once or
 * leaves it to the end of the batch.
 */
#include "Platform/Accessibility/SpaceWindowCacheStore.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <map>
#include <tuple>
#include <system_error>

#include <fmt/format.h>

#include "Foundation/AtomicFile.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Foundation/RegularFile.hpp"

namespace torvane {

namespace {

// Far more than a day of windows seen on other Spaces; anything larger is not our file.
constexpr std::size_t maximumFileSize = 16 * 1024 * 1024;

// Lets faults in the file's outer shape be caught together with those thrown while an entry is
// read.
struct LoadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One entry per window (owner and window number). A file written by hand or by an older copy of the
// program may hold a window twice; discovery would then list it twice under two ids. The newest
// sighting stands, in the place of the window's first entry; on a tie the later one.
std::vector<SpaceWindowCacheEntry> withoutDuplicateWindows(std::vector<SpaceWindowCacheEntry> entries) {
    using WindowKey = std::tuple<std::optional<std::string>, os::ProcessID, os::WindowID>;
    // Maps each window to its index in the kept list. Sightings A at 10, B at 5 and A at 12 come
    // out as A at 12, then B at 5.
    std::map<WindowKey, std::size_t> placeOf;
    std::vector<SpaceWindowCacheEntry> kept;
    kept.reserve(entries.size());
    for (auto& entry : entries) {
        // The current size of the kept list is the index a new entry is about to get. The key
        // copies the bundle identifier, so moving the entry afterwards does not disturb it.
        const auto [place, isNew] =
            placeOf.try_emplace(WindowKey{entry.bundleIdentifier, entry.processIdentifier, entry.cgWindowID}, kept.size());
        if (isNew) {
            kept.push_back(std::move(entry));
        } else if (entry.lastSeenAt >= kept[place->second].lastSeenAt) {
            kept[place->second] = std::move(entry);
        }
    }
    return kept;
}

}  // namespace

SpaceWindowCacheStore::SpaceWindowCacheStore(std::filesystem::path fileURL, WorkQueue& persistenceQueue,
                                             std::function<void()> waitForPersistence, const Clock& clock,
                                             const os::ProcessInfo& processInfo, Logger spaceDiagnostics)
    : fileURL_(std::move(fileURL)),
      persistenceQueue_(persistenceQueue),
      waitForPersistence_(std::move(waitForPersistence)),
      clock_(clock),
      log_(std::move(spaceDiagnostics)),
      bootSessionID_(currentBootSessionID(processInfo, clock)) {
    // The boot session id must already be set, because loading compares the file against it. No
    // lock is taken, as no write that could read the entries has been queued yet.
    shared_->entries = loadEntries();
    // Has to precede the expiry pass, which does nothing until the oldest sighting is known.
    reindex();
    removeExpiredEntries();
}

std::filesystem::path SpaceWindowCacheStore::defaultFileURL(const std::filesystem::path& settingsFileURL) {
    return settingsFileURL.parent_path() / fileName;
}

// Without a system identifier, the wall clock minus the uptime gives the moment of boot, which
// stays the same while both clocks advance together. A wall time of 1700000500.7 s with 500.2 s of
// uptime gives "1700000000" once the fraction is cut off.
std::string SpaceWindowCacheStore::currentBootSessionID(const os::ProcessInfo& processInfo, const Clock& clock) {
    if (auto identifier = processInfo.bootSessionIdentifier()) return std::move(*identifier);
    const double now = std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count();
    const double uptime = std::chrono::duration<double>(clock.systemUptime()).count();
    return fmt::format("{}", static_cast<std::int64_t>(now - uptime));
}

std::vector<SpaceWindowCacheEntry> SpaceWindowCacheStore::loadEntries() {
    // Many starts find no cache (nothing was kept last time): one look says so without the failed
    // read's exception, whose unwinding touches code and tables the start needs nowhere else.
    // Whatever stands at the path, a link that leads nowhere included, is read and judged as before.
    std::error_code lookError;
    if (std::filesystem::symlink_status(fileURL_, lookError).type() == std::filesystem::file_type::not_found) return {};
    nlohmann::json file;
    try {
        file = parseJson(readFile(fileURL_, maximumFileSize));
    } catch (const FileReadError& error) {
        // The file can still vanish between the look above and the read, and that too counts as an
        // ordinary start without a cache.
        if (error.isMissing()) return {};
        log_.error("SpaceCycleDiagnostics cache-load-failed error=\"{}\"", error.what());
        return {};
    } catch (const std::exception& error) {
        log_.error("SpaceCycleDiagnostics cache-load-failed error=\"{}\"", error.what());
        return {};
    }

    std::vector<SpaceWindowCacheEntry> entries;
    std::int64_t version = 0;
    std::string bootSessionID;
    try {
        if (!file.is_object()) throw LoadFailure("The cache file does not hold an object.");
        const auto versionValue = file.find("schemaVersion");
        const auto bootValue = file.find("bootSessionID");
        const auto entriesValue = file.find("entries");
        if (versionValue == file.end() || !versionValue->is_number_integer()) {
            throw LoadFailure("The cache file has no whole-number \"schemaVersion\".");
        }
        if (bootValue == file.end() || !bootValue->is_string()) {
            throw LoadFailure("The cache file has no text \"bootSessionID\".");
        }
        if (entriesValue == file.end() || !entriesValue->is_array()) {
            throw LoadFailure("The cache file has no list of \"entries\".");
        }
        version = versionValue->get<std::int64_t>();
        bootSessionID = bootValue->get<std::string>();
        // One invalid entry throws and discards the whole file, not just itself. Entries are read
        // before the version and boot session are compared, so a malformed one is logged even when
        // the file would have been ignored anyway.
        for (const auto& entry : *entriesValue) entries.push_back(spaceWindowCacheEntryFromJson(entry));
    } catch (const std::exception& error) {
        log_.error("SpaceCycleDiagnostics cache-load-failed error=\"{}\"", error.what());
        return {};
    }
    // Window numbers and element ids mean nothing after a restart of the machine.
    if (version != schemaVersion || bootSessionID != bootSessionID_) return {};
    std::erase_if(entries, [this](const SpaceWindowCacheEntry& entry) { return isExpired(entry); });
    return withoutDuplicateWindows(std::move(entries));
}

// Negative when the sighting lies ahead of the clock, for instance after the clock was set back;
// such an entry does not count as expired.
double SpaceWindowCacheStore::ageSeconds(const SpaceWindowCacheEntry& entry) const {
    return std::chrono::duration<double>(clock_.wallNow() - entry.lastSeenAt).count();
}

bool SpaceWindowCacheStore::isExpired(const SpaceWindowCacheEntry& entry) const {
    // An entry exactly at the limit is still kept, which agrees with the "<=" tests in
    // removeExpiredEntries and entriesForApp.
    return ageSeconds(entry) > entryLifetimeSeconds;
}

// Positions are plain indexes, so erasing an entry shifts those behind it: dropping B from A, B, C
// moves C from 2 to 1. Rebuilding everything after a removal avoids patching them, and leaves the
// positions under each key ascending.
void SpaceWindowCacheStore::reindex() {
    positionsByPID_.clear();
    positionsByWindow_.clear();
    oldestSighting_.reset();
    const auto& entries = shared_->entries;
    for (std::size_t position = 0; position < entries.size(); ++position) {
        const auto& entry = entries[position];
        positionsByPID_[entry.processIdentifier].push_back(position);
        // One key can hold several positions, since entries with the same process and window
        // number may differ in bundle identifier. That is why entryPosition also asks belongsTo.
        positionsByWindow_[WindowKey{entry.processIdentifier, entry.cgWindowID}].push_back(position);
        if (!oldestSighting_ || entry.lastSeenAt < *oldestSighting_) oldestSighting_ = entry.lastSeenAt;
    }
}

// The predicate runs while the mutex is held, so it must not lock it again. The indexes are
// rebuilt outside the lock because the queued write reads only the entries. Saving is left to the
// caller.
template <typename Predicate>
bool SpaceWindowCacheStore::dropEntries(Predicate&& shouldDrop) {
    std::size_t dropped = 0;
    {
        const std::lock_guard lock(shared_->mutex);
        dropped = std::erase_if(shared_->entries, shouldDrop);
    }
    if (dropped > 0) reindex();
    return dropped > 0;
}

void SpaceWindowCacheStore::removeExpiredEntries() {
    // Asked on every read and record: free while the oldest sighting is younger than a day.
    if (!oldestSighting_ || std::chrono::duration<double>(clock_.wallNow() - *oldestSighting_).count() <= entryLifetimeSeconds) {
        return;
    }
    // The oldest sighting is only a lower bound, since recordWindow refreshes an entry without
    // raising it, so this pass may find nothing to drop.
    dropEntries([this](const SpaceWindowCacheEntry& entry) { return isExpired(entry); });
}

// Inside a batch only a flag is set, and endBatch turns any number of these commits into one save.
void SpaceWindowCacheStore::commit() {
    if (batchedWriteDepth_ < 1) {
        save();
    } else {
        needsSave_ = true;
    }
}

std::vector<SpaceWindowCacheEntry> SpaceWindowCacheStore::entriesForApp(const RunningAppSnapshot& app) {
    // The removal returns nothing, so the size before and after tells whether it changed the list.
    // A plain read can therefore queue a write.
    const auto count = shared_->entries.size();
    removeExpiredEntries();
    if (shared_->entries.size() != count) commit();
    std::vector<SpaceWindowCacheEntry> result;
    const auto positions = positionsByPID_.find(app.processIdentifier);
    if (positions == positionsByPID_.end()) return result;
    for (const auto position : positions->second) {
        const auto& entry = shared_->entries[position];
        // The process id alone is not enough, as it may have been reused by an app with another
        // bundle identifier.
        if (entry.belongsTo(app) && ageSeconds(entry) <= entryLifetimeSeconds) result.push_back(entry);
    }
    return result;
}

std::vector<SpaceWindowCacheEntry> SpaceWindowCacheStore::entriesForWindowIDs(const RunningAppSnapshot& app,
                                                                              const std::set<os::WindowID>& windowIDs) {
    if (windowIDs.empty()) return {};
    auto result = entriesForApp(app);
    std::erase_if(result, [&](const SpaceWindowCacheEntry& entry) { return !windowIDs.contains(entry.cgWindowID); });
    return result;
}

// The position holds only until entries are next dropped, because a removal moves the ones behind
// it.
std::optional<std::size_t> SpaceWindowCacheStore::entryPosition(const RunningAppSnapshot& app,
                                                                 os::WindowID windowID) const {
    const auto positions = positionsByWindow_.find(WindowKey{app.processIdentifier, windowID});
    if (positions == positionsByWindow_.end()) return std::nullopt;
    for (const auto position : positions->second) {
        if (shared_->entries[position].belongsTo(app)) return position;
    }
    return std::nullopt;
}

// Puts the same question recordWindow starts with, so true means that recording this sighting now
// would change nothing.
bool SpaceWindowCacheStore::holdsCurrentEntry(const RunningAppSnapshot& app, os::WindowID windowID,
                                              std::uint64_t remoteElementID,
                                              std::span<const os::SpaceID> spaceIDs) const {
    const auto position = entryPosition(app, windowID);
    return position && isCurrent(shared_->entries[*position], remoteElementID, spaceIDs);
}

bool SpaceWindowCacheStore::isCurrent(const SpaceWindowCacheEntry& entry, std::uint64_t remoteElementID,
                                      std::span<const os::SpaceID> spaceIDs) const {
    // Space lists must match in order: [3, 5] against [5, 3] counts as a change. The age limit
    // lets a window that is seen again and again unchanged be stored anew only once the refresh
    // interval has passed.
    return entry.remoteAXElementID == remoteElementID && std::ranges::equal(entry.spaceIDs, spaceIDs) &&
           ageSeconds(entry) < refreshIntervalSeconds;
}

void SpaceWindowCacheStore::recordWindow(const RunningAppSnapshot& app, os::WindowID windowID,
                                         std::uint64_t remoteElementID, const std::vector<os::SpaceID>& spaceIDs) {
    auto& entries = shared_->entries;
    const auto existing = entryPosition(app, windowID);
    if (existing && isCurrent(entries[*existing], remoteElementID, spaceIDs)) return;
    SpaceWindowCacheEntry entry{app.bundleIdentifier, app.processIdentifier, windowID, remoteElementID,
                                spaceIDs, clock_.wallNow()};
    if (existing) {
        // The oldest sighting stays a bound: this entry only gets younger (or the clock went back,
        // and then it is the oldest).
        if (oldestSighting_ && entry.lastSeenAt < *oldestSighting_) oldestSighting_ = entry.lastSeenAt;
        // The queued write may be walking the list on the persistence queue, so the replacement
        // needs the lock. Process and window number stay the same, so both indexes remain right
        // without a rebuild.
        const std::lock_guard lock(shared_->mutex);
        entries[*existing] = std::move(entry);
    } else {
        // Taken before the append, so it is the index the new entry will have. The index updates
        // must also read the entry before it is moved away.
        const std::size_t position = entries.size();
        positionsByPID_[entry.processIdentifier].push_back(position);
        positionsByWindow_[WindowKey{entry.processIdentifier, entry.cgWindowID}].push_back(position);
        if (!oldestSighting_ || entry.lastSeenAt < *oldestSighting_) oldestSighting_ = entry.lastSeenAt;
        const std::lock_guard lock(shared_->mutex);
        entries.push_back(std::move(entry));
    }
    // Runs after the new entry is in place, so that a rebuild caused by expired entries takes it
    // in as well.
    removeExpiredEntries();
    commit();
}

void SpaceWindowCacheStore::pruneEntries(const RunningAppSnapshot& app, const WindowNumberSet& liveWindowIDs) {
    const auto positions = positionsByPID_.find(app.processIdentifier);
    if (positions == positionsByPID_.end()) return;
    const auto& entries = shared_->entries;
    // While the oldest sighting is younger than a day no entry has expired, and none is asked.
    const bool mayHaveExpired = oldestSighting_ && std::chrono::duration<double>(clock_.wallNow() - *oldestSighting_).count() >
                                                       entryLifetimeSeconds;
    // The number first: most entries name a listed window, and their owner need not be compared.
    const auto goes = [&](const SpaceWindowCacheEntry& entry) {
        // An entry goes when its window is no longer listed or its day is over. The owner test is
        // essential because dropEntries walks the entries of all apps, and without it other apps'
        // windows, absent from this list, would go too.
        return (!liveWindowIDs.contains(entry.cgWindowID) || (mayHaveExpired && isExpired(entry))) && entry.belongsTo(app);
    };
    // Looked at through the app's own entries first: most passes prune nothing.
    if (std::ranges::none_of(positions->second, [&](std::size_t position) { return goes(entries[position]); })) return;
    if (dropEntries(goes)) commit();
}

void SpaceWindowCacheStore::removeEntry(const SpaceWindowCacheEntry& entry) {
    // Compares every field, the time of sighting included, so a copy taken before the entry was
    // refreshed removes nothing. A save is requested either way.
    dropEntries([&entry](const SpaceWindowCacheEntry& candidate) { return candidate == entry; });
    commit();
}

void SpaceWindowCacheStore::save() {
    auto shared = shared_;
    {
        const std::lock_guard lock(shared->mutex);
        // A write that is still waiting reads the entries when it runs, not when it was queued, so
        // it will carry this change too and a second one would be wasted.
        if (shared->writeQueued) return;
        shared->writeQueued = true;
    }
    // Captures copies and the shared state instead of the store itself, so the write does not
    // depend on the store still existing when it runs.
    persistenceQueue_.async([shared = std::move(shared), version = schemaVersion, bootSessionID = bootSessionID_,
                             file = fileURL_, log = log_] {
        nlohmann::json record = {
            {"schemaVersion", version},
            {"bootSessionID", bootSessionID},
            {"entries", nlohmann::json::array()},
        };
        {
            // Saves from here on queue a write of their own.
            const std::lock_guard lock(shared->mutex);
            // Cleared under the same lock that covers the copying. Clearing it after the file was
            // written would lose a change made in between, since its save would see a write still
            // queued and return.
            shared->writeQueued = false;
            auto& entries = record["entries"];
            for (const auto& entry : shared->entries) entries.push_back(toJson(entry));
        }
        // Encoding and disk access happen after the lock is released, so recording a window does
        // not wait for the disk. A failed write is only logged; the entries stay in memory and go
        // out with the next save.
        try {
            writeFileAtomically(file, encodeJson(record, JsonStyle::prettySortedKeys) + "\n");
        } catch (const std::exception& error) {
            log.error("SpaceCycleDiagnostics cache-save-failed error=\"{}\"", error.what());
        }
    });
}

void SpaceWindowCacheStore::endBatch() {
    // Batches nest, and only the outermost end saves, and only if something was committed
    // meanwhile. Each call must match one earlier increase of the depth.
    --batchedWriteDepth_;
    if (batchedWriteDepth_ == 0 && needsSave_) {
        needsSave_ = false;
        save();
    }
}

// Waits through the callback given at construction and does nothing without one. It does not queue
// changes that an open batch is still holding back.
void SpaceWindowCacheStore::flush() {
    if (waitForPersistence_) waitForPersistence_();
}

}  // namespace torvane
