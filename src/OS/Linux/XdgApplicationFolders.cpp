/*
 * Presents the apps of an XdgApplicationIndex as folders and leaves other paths to the disk. The
 * existence and folder checks ask the index first, then the file system. A walk chooses by its
 * root instead: indexed apps for an applications folder, real entries elsewhere. XdgBundleReader
 * turns an app's location back into its details, so both classes need the same index to agree.
 */
#include "OS/Linux/XdgApplicationFolders.hpp"

#include <algorithm>
#include <system_error>

namespace torvane::os {

namespace fs = std::filesystem;

namespace {

// Works on the text alone, so links are not resolved and the path need not exist. "/a/./b/"
// becomes "/a/b", while "/" keeps its only slash.
std::string normalized(const fs::path& path) {
    std::string text = path.lexically_normal().generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool isPackage(const fs::path& path) {
    std::string extension = path.extension().string();
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the unsigned parameter.
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".app";
}

// Depth first in name order, hidden items left out, packages never entered.
bool walkFileSystem(const fs::path& folder, const std::function<FolderWalkStep(const FolderItem& item)>& visit) {
    std::error_code error;
    std::vector<fs::path> items;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with('.')) continue;
        items.push_back(it->path());
    }
    // Nothing has been visited yet, so a folder whose listing breaks off fails without showing a
    // part of itself.
    if (error) return false;
    std::ranges::sort(items);
    for (const auto& item : items) {
        // The error is not looked at: an item whose kind cannot be told is still visited, as a
        // non-directory.
        const bool directory = fs::is_directory(item, error);
        const auto step = visit(FolderItem{item, directory});
        // The inner result is dropped, so a subfolder that cannot be listed does not fail the walk
        // around it.
        if (directory && step == FolderWalkStep::descend && !isPackage(item)) walkFileSystem(item, visit);
    }
    return true;
}

}  // namespace

XdgApplicationFolders::XdgApplicationFolders(std::shared_ptr<XdgApplicationIndex> index, fs::path homeDirectory)
    : index_(std::move(index)), homeDirectory_(std::move(homeDirectory)) {}

std::vector<fs::path> XdgApplicationFolders::applicationDirectories() const { return index_->applicationDirectories(); }

bool XdgApplicationFolders::isApplicationDirectory(const fs::path& folder) const {
    const std::string wanted = normalized(folder);
    // Both sides are normalized, so a trailing slash or a "." in either spelling does not hide a
    // match.
    return std::ranges::any_of(index_->applicationDirectories(),
                               [&](const fs::path& candidate) { return normalized(candidate) == wanted; });
}

bool XdgApplicationFolders::fileExists(const fs::path& location) const {
    // An app's location is made up from its id and need not exist on disk, so the index has to be
    // asked first.
    if (index_->applicationAt(location)) return true;
    std::error_code error;
    return fs::exists(location, error);
}

bool XdgApplicationFolders::isDirectory(const fs::path& location) const {
    // An app stands as a folder, the way a bundle does.
    if (index_->applicationAt(location)) return true;
    std::error_code error;
    return fs::is_directory(location, error);
}

bool XdgApplicationFolders::walk(const fs::path& root,
                                 const std::function<FolderWalkStep(const FolderItem& item)>& visit) const {
    std::error_code error;
    // This holds for applications folders too: one that is missing on disk gives false, whatever
    // the index lists.
    if (!fs::is_directory(root, error)) return false;
    if (!isApplicationDirectory(root)) return walkFileSystem(root, visit);
    const std::string folder = normalized(root);
    std::vector<XdgApplication> apps;
    for (auto& app : index_->applications()) {
        // The app's location decides where it shows, not the depth at which its desktop entry
        // lies. Entries marked noDisplay are skipped here, though readBundle does not filter them.
        if (!app.noDisplay && normalized(app.location.parent_path()) == folder) apps.push_back(std::move(app));
    }
    std::ranges::sort(apps, {}, &XdgApplication::desktopID);
    // The visitor's answer is ignored because an app has nothing below it to descend into.
    for (const auto& app : apps) static_cast<void>(visit(FolderItem{app.location, true}));
    return true;
}

std::optional<BundleInfo> XdgBundleReader::readBundle(const fs::path& location) const {
    const auto app = index_->applicationAt(location);
    if (!app) return std::nullopt;
    BundleInfo info;
    info.bundleIdentifier = app->desktopID;
    // The entry's own keys go in first, so the identifier and names set below win if an entry uses
    // the same key.
    for (const auto& [key, value] : app->keys) info.infoDictionary[key] = value;
    info.infoDictionary[std::string(BundleInfoKey::identifier)] = app->desktopID;
    info.infoDictionary[std::string(BundleInfoKey::name)] = app->name;
    info.infoDictionary[std::string(BundleInfoKey::displayName)] = app->name;
    return info;
}

}  // namespace torvane::os
