#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace torvane::os {

struct FolderReferenceResolution {
    std::filesystem::path path;
    // The folder was found elsewhere than the reference says, or by its path alone: the
    // reference should be made again from `path`.
    bool isStale = false;

    bool operator==(const FolderReferenceResolution&) const = default;
};

// References to folders that find them again after they moved or were renamed.
class FolderReferences {
public:
    virtual ~FolderReferences() = default;

    // Access to a folder outside what the program may read by default. True when access was
    // started; the caller then ends it with `stopAccessing`.
    virtual bool startAccessing(const std::filesystem::path& folder) const = 0;
    virtual void stopAccessing(const std::filesystem::path& folder) const = 0;

    // Opaque reference data for an existing folder; nothing when none can be made.
    virtual std::optional<std::vector<std::uint8_t>> makeReferenceData(const std::filesystem::path& folder) const = 0;
    // Where the folder is now, found without asking the user; nothing when it cannot be found.
    virtual std::optional<FolderReferenceResolution> resolveReferenceData(std::span<const std::uint8_t> data) const = 0;

    // Whether a folder (not a file, nor nothing) is at the path now; links are followed.
    virtual bool isFolder(const std::filesystem::path& path) const = 0;
    // The absolute path with "." and ".." folded and every symbolic link on the way resolved, as far
    // as the path exists; the rest is kept as given.
    virtual std::filesystem::path resolvingSymbolicLinks(const std::filesystem::path& path) const = 0;
};

}  // namespace torvane::os
