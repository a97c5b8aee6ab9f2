#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace torvane::os {

// One item met while walking a folder.
struct FolderItem {
    std::filesystem::path location;
    bool isDirectory = false;
    bool operator==(const FolderItem&) const = default;
};

enum class FolderWalkStep {
    descend,             // go on, and enter the item when it is a folder
    skipDescendants,     // go on, but leave the item's contents alone
};

// The part of the file system where apps are installed: the application folders of the user,
// local and system domains, and walks through folder trees. Safe to call from any thread (the
// installed-app scan runs off the main thread).
class ApplicationFolders {
public:
    virtual ~ApplicationFolders() = default;

    // The application folders of the user, local and system domains, in the order the system
    // reports them; they need not exist.
    virtual std::vector<std::filesystem::path> applicationDirectories() const = 0;
    virtual std::filesystem::path homeDirectory() const = 0;

    virtual bool fileExists(const std::filesystem::path& location) const = 0;
    virtual bool isDirectory(const std::filesystem::path& location) const = 0;

    // Walks the tree below `root` depth first, in name order, leaving out hidden items and never
    // entering packages (app bundles). `visit` decides whether a folder is entered. False when
    // the root cannot be walked (missing, not a folder, unreadable).
    virtual bool walk(const std::filesystem::path& root,
                      const std::function<FolderWalkStep(const FolderItem& item)>& visit) const = 0;
};

}  // namespace torvane::os
