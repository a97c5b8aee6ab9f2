#pragma once

#include <cstddef>
#include <filesystem>

#include "OS/FolderReferences.hpp"

namespace torvane::os {

// Folder references for Linux: the folder's path together with its device and inode. A folder
// that is no longer at its path is looked for by its inode, within bounds: the folders below the
// recorded parent (two levels) and below the home folder (three levels), at most a few thousand
// folders in all. Found elsewhere, or only a different folder at the old path, it is reported
// stale. Access needs no scoping here.
class LinuxFolderReferences final : public FolderReferences {
public:
    explicit LinuxFolderReferences(std::filesystem::path homeDirectory, std::size_t searchBudget = 5000)
        : homeDirectory_(std::move(homeDirectory)), searchBudget_(searchBudget) {}

    bool startAccessing(const std::filesystem::path& folder) const override;
    void stopAccessing(const std::filesystem::path& folder) const override;
    std::optional<std::vector<std::uint8_t>> makeReferenceData(const std::filesystem::path& folder) const override;
    std::optional<FolderReferenceResolution> resolveReferenceData(std::span<const std::uint8_t> data) const override;
    bool isFolder(const std::filesystem::path& path) const override;
    std::filesystem::path resolvingSymbolicLinks(const std::filesystem::path& path) const override;

private:
    std::filesystem::path homeDirectory_;
    std::size_t searchBudget_;
};

}  // namespace torvane::os
