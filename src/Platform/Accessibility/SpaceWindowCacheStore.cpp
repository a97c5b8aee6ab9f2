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

struct LoadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One entry per window (owner and window number). A file written by hand or by an older copy of the
// program may hold a window twice; discovery would then list it twice under two ids. The newest
// sighting stands, in the place of the window's first entry; on a tie the later one.
std::vector<SpaceWindowCacheEntry> withoutDuplicateWindows(std::vector<SpaceWindowCacheEntry> entries) {
    using WindowKey = std::tuple<std::optional<std::string>, os::ProcessID, os::WindowID>;
    std::map<WindowKey, std::size_t> placeOf;
    std::vector<SpaceWindowCacheEntry> kept;
    kept.reserve(entries.size());
    for (auto& entry : entries) {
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
    entries_ = loadEntries();
    removeExpiredEntries();
}

std::filesystem::path SpaceWindowCacheStore::defaultFileURL(const std::filesystem::path& settingsFileURL) {
    return settingsFileURL.parent_path() / fileName;
}

std::string SpaceWindowCacheStore::currentBootSessionID(const os::ProcessInfo& processInfo, const Clock& clock) {
    if (auto identifier = processInfo.bootSessionIdentifier()) return std::move(*identifier);
    const double now = std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count();
    const double uptime = std::chrono::duration<double>(clock.systemUptime()).count();
    return fmt::format("{}", static_cast<std::int64_t>(now - uptime));
}

std::vector<SpaceWindowCacheEntry> SpaceWindowCacheStore::loadEntries() {
    nlohmann::json file;
    try {
        file = parseJson(readFile(fileURL_, maximumFileSize));
    } catch (const FileReadError& error) {
        if (error.isMissing()) return {};
        log_.error(fmt::format("SpaceCycleDiagnostics cache-load-failed error=\"{}\"", error.what()));
        return {};
    } catch (const std::exception& error) {
        log_.error(fmt::format("SpaceCycleDiagnostics cache-load-failed error=\"{}\"", error.what()));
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
        for (const auto& entry : *entriesValue) entries.push_back(spaceWindowCacheEntryFromJson(entry));
    } catch (const std::exception& error) {
        log_.error(fmt::format("SpaceCycleDiagnostics cache-load-failed error=\"{}\"", error.what()));
        return {};
    }
    // Window numbers and element ids mean nothing after a restart of the machine.
    if (version != schemaVersion || bootSessionID != bootSessionID_) return {};
    std::erase_if(entries, [this](const SpaceWindowCacheEntry& entry) { return isExpired(entry); });
    return withoutDuplicateWindows(std::move(entries));
}

double SpaceWindowCacheStore::ageSeconds(const SpaceWindowCacheEntry& entry) const {
    return std::chrono::duration<double>(clock_.wallNow() - entry.lastSeenAt).count();
}

bool SpaceWindowCacheStore::isExpired(const SpaceWindowCacheEntry& entry) const {
    return ageSeconds(entry) > entryLifetimeSeconds;
}

void SpaceWindowCacheStore::removeExpiredEntries() {
    std::erase_if(entries_, [this](const SpaceWindowCacheEntry& entry) { return isExpired(entry); });
}

void SpaceWindowCacheStore::commit() {
    if (batchedWriteDepth_ < 1) {
        save();
    } else {
        needsSave_ = true;
    }
}

std::vector<SpaceWindowCacheEntry> SpaceWindowCacheStore::entriesForApp(const RunningAppSnapshot& app) {
    const auto count = entries_.size();
    removeExpiredEntries();
    if (entries_.size() != count) commit();
    std::vector<SpaceWindowCacheEntry> result;
    for (const auto& entry : entries_) {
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

void SpaceWindowCacheStore::recordWindow(const RunningAppSnapshot& app, os::WindowID windowID,
                                         std::uint64_t remoteElementID, std::vector<os::SpaceID> spaceIDs) {
    SpaceWindowCacheEntry entry{app.bundleIdentifier, app.processIdentifier, windowID, remoteElementID,
                                std::move(spaceIDs), clock_.wallNow()};
    const auto existing = std::ranges::find_if(entries_, [&](const SpaceWindowCacheEntry& candidate) {
        return candidate.belongsTo(app) && candidate.cgWindowID == windowID;
    });
    if (existing != entries_.end()) {
        if (existing->remoteAXElementID == entry.remoteAXElementID && existing->spaceIDs == entry.spaceIDs &&
            ageSeconds(*existing) < refreshIntervalSeconds) {
            return;
        }
        *existing = std::move(entry);
    } else {
        entries_.push_back(std::move(entry));
    }
    removeExpiredEntries();
    commit();
}

void SpaceWindowCacheStore::pruneEntries(const RunningAppSnapshot& app, const std::set<os::WindowID>& liveWindowIDs) {
    const auto count = entries_.size();
    std::erase_if(entries_, [&](const SpaceWindowCacheEntry& entry) {
        return entry.belongsTo(app) && (!liveWindowIDs.contains(entry.cgWindowID) || isExpired(entry));
    });
    if (entries_.size() != count) commit();
}

void SpaceWindowCacheStore::removeEntry(const SpaceWindowCacheEntry& entry) {
    std::erase(entries_, entry);
    commit();
}

void SpaceWindowCacheStore::save() {
    nlohmann::json record = {
        {"schemaVersion", schemaVersion},
        {"bootSessionID", bootSessionID_},
        {"entries", nlohmann::json::array()},
    };
    for (const auto& entry : entries_) record["entries"].push_back(toJson(entry));
    persistenceQueue_.async([record = std::move(record), file = fileURL_, log = log_] {
        try {
            writeFileAtomically(file, encodeJson(record, JsonStyle::prettySortedKeys) + "\n");
        } catch (const std::exception& error) {
            log.error(fmt::format("SpaceCycleDiagnostics cache-save-failed error=\"{}\"", error.what()));
        }
    });
}

void SpaceWindowCacheStore::endBatch() {
    --batchedWriteDepth_;
    if (batchedWriteDepth_ == 0 && needsSave_) {
        needsSave_ = false;
        save();
    }
}

void SpaceWindowCacheStore::flush() {
    if (waitForPersistence_) waitForPersistence_();
}

}  // namespace torvane
