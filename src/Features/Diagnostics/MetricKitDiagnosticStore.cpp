/*
 * Writes report payloads to one JSON file apiece and reads them back for the log export. The file
 * name carries the kind and the time in milliseconds, so the listing rebuilds both from the name
 * and no index is kept; a name without a usable time falls back on the file's modification time.
 * Storing creates the folder, writes, then prunes, under one lock, and logs the counts once the
 * lock is released. Reading takes the same lock but removes nothing. The listing and the pruning
 * take no lock themselves, so their caller must hold it.
 */
#include "Features/Diagnostics/MetricKitDiagnosticStore.hpp"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "Foundation/AtomicFile.hpp"
#include "Foundation/PrivateFolder.hpp"
#include "Foundation/RegularFile.hpp"
#include "Foundation/Uuid.hpp"

namespace torvane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view filePrefix = "metric-kit-";

// The name after "metric-kit-" and its kind segment, or nothing without the prefix.
std::optional<std::string_view> afterKind(std::string_view stem) {
    if (!stem.starts_with(filePrefix)) return std::nullopt;
    // The prefix must go before the kind is looked for, because it begins with "metric-" itself. A
    // name with no kind segment is returned from its number on, so "metric-kit-1700000000000-X"
    // still yields its time.
    stem.remove_prefix(filePrefix.size());
    for (const std::string_view kind : {"diagnostic-", "metric-"}) {
        if (stem.starts_with(kind)) return stem.substr(kind.size());
    }
    return stem;
}

bool isPayloadName(const fs::path& url) {
    return url.extension() == ".json" && url.filename().string().starts_with(filePrefix);
}

// Newest first; equal times by name, the greater first.
bool isNewer(const fs::path& a, WallTime aTime, const fs::path& b, WallTime bTime) {
    // Payloads of one batch share a time, so ties are common; comparing names gives them a fixed
    // order whatever order the folder is listed in.
    if (aTime != bTime) return aTime > bTime;
    return a.filename().string() > b.filename().string();
}

}  // namespace

// These words become part of the file names that the parsing here matches literally: changing one
// would make files already stored lose their kind.
std::string_view rawValue(MetricKitReportKind kind) {
    return kind == MetricKitReportKind::metric ? "metric" : "diagnostic";
}

std::optional<MetricKitReportKind> metricKitReportKindFromRawValue(std::string_view text) {
    if (text == "diagnostic") return MetricKitReportKind::diagnostic;
    if (text == "metric") return MetricKitReportKind::metric;
    return std::nullopt;
}

// For "metric-kit-diagnostic-1700000000000-X.json" the rest after the kind is "1700000000000-X",
// and the digits before its first dash are the milliseconds since the clock's epoch. Nothing is
// returned when there is no dash or no number before it; the listing then uses the modification
// time.
std::optional<WallTime> metricKitFileTime(const fs::path& url) {
    const std::string stem = url.stem().string();
    const auto rest = afterKind(stem);
    if (!rest) return std::nullopt;
    const auto dash = rest->find('-');
    if (dash == std::string_view::npos || dash == 0) return std::nullopt;
    std::string_view digits = rest->substr(0, dash);
    // std::from_chars takes no leading plus sign, so one is dropped first; a second one makes the
    // parse fail.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::int64_t count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    // The whole segment must be a number: "12a" stops early and is refused, and so is a number too
    // large for 64 bits.
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    // The clock counts finer than milliseconds, so it reaches less far: a name (anyone's file) from
    // beyond its range is taken as its farthest time rather than wrapping round to another.
    using Milliseconds = std::chrono::milliseconds;
    constexpr auto latest = std::chrono::duration_cast<Milliseconds>(WallTime::duration::max()).count();
    constexpr auto earliest = std::chrono::duration_cast<Milliseconds>(WallTime::duration::min()).count();
    // Below this bound the conversion to the clock's finer unit cannot overflow upwards.
    if (count >= latest) return WallTime::max();
    if (count <= earliest) return WallTime::min();
    return WallTime(std::chrono::duration_cast<WallTime::duration>(Milliseconds(count)));
}

MetricKitReportKind metricKitFileKind(const fs::path& url) {
    const std::string stem = url.stem().string();
    // Names without a kind segment count as diagnostic, and so do names without the prefix.
    if (!stem.starts_with(filePrefix)) return MetricKitReportKind::diagnostic;
    return std::string_view(stem).substr(filePrefix.size()).starts_with("metric-") ? MetricKitReportKind::metric
                                                                                    : MetricKitReportKind::diagnostic;
}

MetricKitDiagnosticStore::MetricKitDiagnosticStore(fs::path directory, Logger logger, std::function<WallTime()> now,
                                                   MetricKitDiagnosticRetentionPolicy retentionPolicy)
    : directoryURL_(std::move(directory)), logger_(std::move(logger)), now_(std::move(now)), retentionPolicy_(retentionPolicy) {}

fs::path MetricKitDiagnosticStore::directoryIn(const fs::path& supportFolder) {
    return supportFolder / "Diagnostics" / "MetricKit";
}

fs::path MetricKitDiagnosticStore::fileURL(MetricKitReportKind kind, WallTime date) const {
    // Rounds down to a whole millisecond, so a time read back from the name can be slightly
    // earlier than the one passed in. The UUID keeps payloads of the same millisecond from
    // overwriting one another.
    const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch()).count();
    return directoryURL_ / fmt::format("{}{}-{}-{}.json", filePrefix, rawValue(kind), milliseconds, Uuid::random().text());
}

MetricKitDiagnosticStore::Listing MetricKitDiagnosticStore::listFiles() const {
    Listing listing;
    std::error_code error;
    // A folder that does not exist yet is an empty listing, not a failure; one that exists but
    // cannot be opened counts as one failure.
    if (!fs::exists(fs::symlink_status(directoryURL_, error))) return listing;
    fs::directory_iterator entries(directoryURL_, error);
    if (error) {
        listing.failures = 1;
        return listing;
    }
    for (const auto& entry : entries) {
        const fs::path& url = entry.path();
        if (url.filename().string().starts_with('.') || !isPayloadName(url)) continue;
        std::error_code statusError;
        // The entry itself, not what a link leads to: only the store's own files count.
        const auto status = entry.symlink_status(statusError);
        if (statusError) {
            ++listing.failures;
            continue;
        }
        if (!fs::is_regular_file(status)) continue;
        // If neither the name nor the file system gives a time, the file keeps the earliest one
        // and so sorts as the oldest.
        WallTime receivedAt = WallTime::min();
        if (const auto named = metricKitFileTime(url)) {
            receivedAt = *named;
        } else if (const auto modified = fs::last_write_time(url, statusError); !statusError) {
            receivedAt = std::chrono::time_point_cast<WallTime::duration>(fs::file_time_type::clock::to_sys(modified));
        }
        listing.files.push_back({url, receivedAt, metricKitFileKind(url)});
    }
    return listing;
}

// Removes by age first, then by count among the files left. The result adds failed removals to the
// listing's own failures.
int MetricKitDiagnosticStore::prune(WallTime now) {
    auto [files, failures] = listFiles();
    const WallTime cutOff = now - std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(retentionPolicy_.maximumAge));
    std::vector<DiagnosticFileMetadata> kept;
    for (const auto& file : files) {
        // A file exactly at the cut-off is kept. One that is too old but cannot be removed is
        // counted as a failure and takes up no place among the kept files.
        if (file.receivedAt < cutOff) {
            std::error_code error;
            if (!fs::remove(file.url, error) || error) ++failures;
        } else {
            kept.push_back(file);
        }
    }
    std::ranges::stable_sort(kept, [](const auto& a, const auto& b) { return isNewer(a.url, a.receivedAt, b.url, b.receivedAt); });
    // After sorting newest first, whatever lies from the maximum count on is surplus: with a limit
    // of 20 and 23 files, indexes 20 to 22 go. A negative limit is raised to 0, since casting it
    // unsigned would give a huge index and remove nothing.
    for (std::size_t index = static_cast<std::size_t>(std::max(retentionPolicy_.maximumPayloadCount, 0)); index < kept.size(); ++index) {
        std::error_code error;
        if (!fs::remove(kept[index].url, error) || error) ++failures;
    }
    return failures;
}

bool MetricKitDiagnosticStore::createDirectory() const {
    // The reports may name what the user was doing: kept in the support folder's owner-only way.
    std::error_code error;
    return makePrivateFolder(directoryURL_, error);
}

// Turns a write error into false, so one failed payload does not stop the rest of its batch.
bool MetricKitDiagnosticStore::writePayload(const std::string& data, MetricKitReportKind kind, WallTime now) const {
    try {
        writeFileAtomically(fileURL(kind, now), data);
        return true;
    } catch (const FileWriteError&) {
        return false;
    }
}

void MetricKitDiagnosticStore::storePayloads(const std::vector<std::string>& payloads, MetricKitReportKind kind) {
    // Read once, so the whole batch carries one time and is pruned against that same time.
    const WallTime now = now_();
    long stored = 0;
    long failures = 0;
    {
        std::lock_guard guard(lock_);
        // An empty batch neither creates the folder nor prunes.
        if (!payloads.empty()) {
            if (!createDirectory()) {
                failures = static_cast<long>(payloads.size());
            } else {
                // The conditional picks which counter to raise. Pruning follows the writes, so the
                // new files count towards the limit: 25 payloads written to an empty folder are
                // logged as 25 stored, yet with a limit of 20 only 20 remain.
                for (const auto& payload : payloads) (writePayload(payload, kind, now) ? stored : failures) += 1;
                failures += prune(now);
            }
        }
    }
    if (stored > 0) logger_.info("Stored {} legacy MetricKit diagnostic payloads", stored);
    if (failures > 0) logger_.error("MetricKit diagnostic storage had {} failures", failures);
}

void MetricKitDiagnosticStore::storeReport(const std::string& data, MetricKitReportKind kind) {
    const WallTime now = now_();
    bool stored = false;
    long failures = 0;
    {
        std::lock_guard guard(lock_);
        if (!createDirectory()) {
            failures = 1;
        } else {
            stored = writePayload(data, kind, now);
            if (!stored) failures = 1;
            // Pruning runs even when the write failed, and its failures are added to that one.
            failures += prune(now);
        }
    }
    if (stored) logger_.info("Stored MetricKit {} report", rawValue(kind));
    if (failures > 0) logger_.error("MetricKit {} report storage had {} failures", rawValue(kind), failures);
}

MetricKitDiagnosticStore::Contents MetricKitDiagnosticStore::readStoredPayloads() const {
    Contents contents;
    // Held from listing to reading, so a store on another thread cannot prune a listed file in
    // between. The mutex is not recursive: a caller already holding `lock()` would deadlock here.
    std::lock_guard guard(lock_);
    const auto listing = listFiles();
    contents.unreadableCount = listing.failures;
    for (const auto& file : listing.files) {
        try {
            contents.payloads.push_back({file.url.filename().string(), file.receivedAt, readFile(file.url, maximumPayloadSize), file.kind});
        } catch (const FileReadError&) {
            ++contents.unreadableCount;
        }
    }
    // The same order as pruning uses, so the payloads come first that pruning would keep longest.
    std::ranges::stable_sort(contents.payloads, [](const auto& a, const auto& b) {
        if (a.receivedAt != b.receivedAt) return a.receivedAt > b.receivedAt;
        return a.fileName > b.fileName;
    });
    return contents;
}

}  // namespace torvane
