#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "OS/ApplicationFolders.hpp"
#include "OS/BundleReader.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"

namespace torvane {

// The snapshot of the bundle at `location`: its display name, else its bundle name, else its file
// name without extension (each trimmed; the untrimmed file name when all are blank); named by its
// location when it lies inside another app's "Contents/Applications" folder.
InstalledAppSnapshot installedAppSnapshot(const std::filesystem::path& location, const os::BundleInfo& bundle);

// Sorts by name as the user's language orders names, ignoring case; names that compare equal go
// by their identity keys in plain text order.
void sortInstalledApps(std::vector<InstalledAppSnapshot>& apps);

// Finds the installed apps: every app bundle below the application folders (the user's, the
// local and the system ones, the home folder's "Applications", "/Applications" and
// "/System/Applications"), the apps nested in the "Contents/Applications" folders of bundles under
// "/Applications", and the file manager and the device simulator where the workspace knows them.
// Copies of one app at several places are all listed, each named by its location and its bundle
// file name; apps without a bundle identifier that share a name collapse to the one found last.
//
// Slow (it walks whole folder trees) and stateless: it only reads the stand-ins, all of which may
// be used from any thread, so it runs on a worker thread as well. The stand-ins must outlive it.
class InstalledApplicationScanner {
public:
    InstalledApplicationScanner(const os::ApplicationFolders& folders, const os::BundleReader& bundles,
                                os::Workspace& workspace)
        : folders_(&folders), bundles_(&bundles), workspace_(&workspace) {}

    std::vector<InstalledAppSnapshot> scan() const;

    // The existing folders the scan walks, in order, without repeats.
    std::vector<std::filesystem::path> searchRoots() const;

private:
    const os::ApplicationFolders* folders_;
    const os::BundleReader* bundles_;
    os::Workspace* workspace_;
};

}  // namespace torvane
