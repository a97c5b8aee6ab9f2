/*
 * Creates, resolves and codes a stored reference to a folder. A reference pairs opaque data, which
 * the system service turns back into a path, with the URL known when the reference was made.
 */
#include "Settings/FinderFolderReference.hpp"

#include "OS/FolderReferences.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

std::optional<FinderFolderReference> FinderFolderReference::make(const FileURL& folder, const os::FolderReferences& references) {
    const FileURL standardized = folder.standardized();
    const auto path = standardized.path();
    const bool isAccessing = references.startAccessing(path);
    auto data = references.makeReferenceData(path);
    // Access is ended only if it was started, and before the check for missing data, so the
    // failure return leaves none open.
    if (isAccessing) references.stopAccessing(path);
    if (!data) return std::nullopt;
    return FinderFolderReference{std::move(*data), standardized};
}

std::optional<FinderFolderResolution> FinderFolderReference::resolve(const os::FolderReferences& references) const {
    // Only the reference data is resolved; the last known URL is not used as a fallback.
    const auto resolution = references.resolveReferenceData(bookmarkData);
    if (!resolution) return std::nullopt;
    // The path is marked as a folder, so the URL ends in a slash. Staleness is passed on, and this
    // reference stays unchanged.
    return FinderFolderResolution{FileURL::fromPath(resolution->path, true).standardized(), resolution->isStale};
}

FinderFolderReference FinderFolderReference::decode(const SettingsValue& value) {
    FinderFolderReference reference;
    reference.bookmarkData = value.requiredMember("bookmarkData").bytes();
    reference.lastKnownURL = decodeRequired<FileURL>(value, "lastKnownURL");
    return reference;
}

nlohmann::ordered_json FinderFolderReference::encoded() const {
    nlohmann::ordered_json object = encodedRecord(2);
    object["bookmarkData"] = encodeBytes(bookmarkData);
    object["lastKnownURL"] = lastKnownURL.encoded();
    return object;
}

}  // namespace torvane
