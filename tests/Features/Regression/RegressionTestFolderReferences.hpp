/*
 * Stands in for the system's folder references in tests, without touching the disk. Making a
 * reference turns the folder's path into bytes, and resolving turns those bytes back into the same
 * path. One public set of path strings, filled by the test, decides which folders fail.
 */
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "OS/FolderReferences.hpp"

namespace torvane::testing {

// Folder references whose data is the folder's path; the folders in `unreadable` give none.
class RegressionTestFolderReferences final : public os::FolderReferences {
public:
    bool startAccessing(const std::filesystem::path&) const override { return true; }
    void stopAccessing(const std::filesystem::path&) const override {}
    std::optional<std::vector<std::uint8_t>> makeReferenceData(const std::filesystem::path& folder) const override {
        if (unreadable.contains(folder.string())) return std::nullopt;
        const std::string text = folder.string();
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    // The set of unreadable folders is not consulted here, so data made before a folder was added
    // to it still resolves.
    std::optional<os::FolderReferenceResolution> resolveReferenceData(std::span<const std::uint8_t> data) const override {
        return os::FolderReferenceResolution{std::string(data.begin(), data.end()), false};
    }
    bool isFolder(const std::filesystem::path& path) const override { return !unreadable.contains(path.string()); }
    std::filesystem::path resolvingSymbolicLinks(const std::filesystem::path& path) const override {
        return path.lexically_normal();
    }

    // Compared as exact strings: an entry "/a" covers neither "/a/" nor "/a/b".
    std::set<std::string> unreadable;
};

}  // namespace torvane::testing
