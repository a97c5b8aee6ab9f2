#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "Settings/FileURL.hpp"

namespace torvane {

namespace os {
class FolderReferences;
}
class SettingsValue;

// Where a stored folder reference leads now. Not stored.
struct FinderFolderResolution {
    // Standardized.
    FileURL url;
    // The reference should be made again from `url`.
    bool isStale = false;

    bool operator==(const FinderFolderResolution&) const = default;
};

// A folder of a Finder destination: reference data that follows the folder when it moves or is
// renamed, and the URL at which it was last found.
struct FinderFolderReference {
    std::vector<std::uint8_t> bookmarkData;
    // Standardized when made.
    FileURL lastKnownURL = FileURL::fromPath("/", true);

    bool operator==(const FinderFolderReference&) const = default;

    // Nothing when no reference can be made (the caller reports its own failure).
    static std::optional<FinderFolderReference> make(const FileURL& folder, const os::FolderReferences& references);
    // Nothing when the reference no longer leads anywhere.
    std::optional<FinderFolderResolution> resolve(const os::FolderReferences& references) const;

    // Both keys required; the data as Base64 text (or YAML binary), the URL as its text.
    static FinderFolderReference decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
