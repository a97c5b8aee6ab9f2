#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "OS/ApplicationFolders.hpp"
#include "OS/BundleReader.hpp"
#include "OS/Simulated/DesktopDescription.hpp"

namespace torvane::os {

// An in-memory folder tree holding the installed app bundles (and any other folders the
// description names). Thread-safe: the installed-app scan reads it off the main thread.
class SimulatedApplicationFolders final : public ApplicationFolders {
public:
    SimulatedApplicationFolders();

    void setHomeDirectory(const std::filesystem::path& home);
    void setApplicationDirectories(std::vector<std::filesystem::path> directories);
    // Creates the folder and every missing parent.
    void addFolder(const std::filesystem::path& folder);
    // Installs the app's bundle at its location (which must be set), replacing one there before.
    void installBundle(const AppDescription& app);
    void removeItem(const std::filesystem::path& location);
    // The description of the bundle installed at `location`, if any.
    std::optional<AppDescription> bundle(const std::filesystem::path& location) const;
    // Every installed bundle, in location order.
    std::vector<AppDescription> bundles() const;
    std::vector<std::string> folders() const;
    std::optional<BundleInfo> readBundle(const std::filesystem::path& location) const;

    std::vector<std::filesystem::path> applicationDirectories() const override;
    std::filesystem::path homeDirectory() const override;
    bool fileExists(const std::filesystem::path& location) const override;
    bool isDirectory(const std::filesystem::path& location) const override;
    bool walk(const std::filesystem::path& root,
              const std::function<FolderWalkStep(const FolderItem& item)>& visit) const override;

private:
    void addFolderLocked(const std::string& folder);
    bool walkFolder(const std::string& folder,
                    const std::function<FolderWalkStep(const FolderItem& item)>& visit) const;

    mutable std::mutex mutex_;
    std::filesystem::path home_;
    std::vector<std::filesystem::path> applicationDirectories_;
    // Normalized path to whether it is a folder.
    std::map<std::string, bool> items_;
    std::map<std::string, AppDescription> bundles_;
    // Folders named explicitly (not only created as parents), for the description.
    std::vector<std::string> namedFolders_;
};

// Reads the bundles of the simulated folder tree.
class SimulatedBundleReader final : public BundleReader {
public:
    explicit SimulatedBundleReader(const SimulatedApplicationFolders& folders) : folders_(folders) {}
    std::optional<BundleInfo> readBundle(const std::filesystem::path& location) const override {
        return folders_.readBundle(location);
    }

private:
    const SimulatedApplicationFolders& folders_;
};

// The normal text form of a path: "." and ".." resolved, no trailing separator.
std::string normalizedPathText(const std::filesystem::path& path);

}  // namespace torvane::os
