#pragma once

#include <filesystem>
#include <memory>

#include "OS/ApplicationFolders.hpp"
#include "OS/BundleReader.hpp"
#include "OS/Linux/XdgApplicationIndex.hpp"

namespace torvane::os {

// The installed apps of a Linux desktop: the XDG applications folders, in which every launchable
// desktop entry shows as an app at its location ("<folder>/<id>.app", see `XdgApplication`).
// Every other path is the real file system: walks skip hidden items and never enter a folder
// ending in ".app". Safe from any thread.
class XdgApplicationFolders final : public ApplicationFolders {
public:
    XdgApplicationFolders(std::shared_ptr<XdgApplicationIndex> index, std::filesystem::path homeDirectory);

    std::vector<std::filesystem::path> applicationDirectories() const override;
    std::filesystem::path homeDirectory() const override { return homeDirectory_; }
    bool fileExists(const std::filesystem::path& location) const override;
    bool isDirectory(const std::filesystem::path& location) const override;
    // An applications folder shows its apps (at any depth of the folder, shadowed ones left out) in
    // the order of their ids; other folders are walked as they are.
    bool walk(const std::filesystem::path& root,
              const std::function<FolderWalkStep(const FolderItem& item)>& visit) const override;

private:
    bool isApplicationDirectory(const std::filesystem::path& folder) const;

    std::shared_ptr<XdgApplicationIndex> index_;
    std::filesystem::path homeDirectory_;
};

// Reads the app at a location of `XdgApplicationFolders`: its identifier is the desktop-file id,
// its names are the entry's "Name"; the information dictionary also holds the entry's own keys.
class XdgBundleReader final : public BundleReader {
public:
    explicit XdgBundleReader(std::shared_ptr<XdgApplicationIndex> index) : index_(std::move(index)) {}

    std::optional<BundleInfo> readBundle(const std::filesystem::path& location) const override;

private:
    std::shared_ptr<XdgApplicationIndex> index_;
};

}  // namespace torvane::os
