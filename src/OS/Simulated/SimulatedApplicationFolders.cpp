/*
 * Keeps a folder tree in memory as a flat, sorted map from path text to a folder flag, with a
 * second map from the same kind of key to the app installed there. There are no links between
 * nodes: parents are found by cutting the text at its last slash, children by scanning the keys
 * that share a prefix. Lookups bring their path to normal form first, so that different spellings
 * of a path meet the same key. One non-recursive mutex guards all of it, so a method that holds it
 * may call only helpers that do not lock, and a walk gives it up before calling its visitor.
 */
#include "OS/Simulated/SimulatedApplicationFolders.hpp"

#include <algorithm>
#include <cctype>

#include "OS/Simulated/SimulatedBundleInfo.hpp"

namespace torvane::os {

// Works on the text alone and follows no links on disk. Normalizing keeps a trailing slash, which
// the loop then strips: "/a/b/../c/" becomes "/a/c/" and then "/a/c". The size test keeps the root
// as "/".
std::string normalizedPathText(const std::filesystem::path& path) {
    std::string text = path.lexically_normal().generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

namespace {

// Looks at the last component only: "/a/.b" is hidden, "/.a/b" is not.
bool isHidden(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.starts_with('.');
}

bool isPackage(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Lowercased so that "Foo.APP" counts too. The parameter is unsigned because std::tolower is
    // undefined for negative char values.
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".app";
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives an empty text, which ends
// the climb in addFolderLocked.
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

SimulatedApplicationFolders::SimulatedApplicationFolders() { items_["/"] = true; }

void SimulatedApplicationFolders::setHomeDirectory(const std::filesystem::path& home) {
    const std::lock_guard lock(mutex_);
    home_ = normalizedPathText(home);
    // The locked helper is used because the mutex is already held here. A home set earlier stays
    // in the tree as a folder.
    addFolderLocked(home_.generic_string());
}

// Only stores the list as given: the directories are not created in the tree.
void SimulatedApplicationFolders::setApplicationDirectories(std::vector<std::filesystem::path> directories) {
    const std::lock_guard lock(mutex_);
    applicationDirectories_ = std::move(directories);
}

void SimulatedApplicationFolders::addFolder(const std::filesystem::path& folder) {
    const std::lock_guard lock(mutex_);
    const auto path = normalizedPathText(folder);
    addFolderLocked(path);
    // Naming a folder twice keeps one entry, at its first position.
    if (std::ranges::find(namedFolders_, path) == namedFolders_.end()) namedFolders_.push_back(path);
}

// The caller holds mutex_. Climbs from the folder to the root, so "/a/b" marks "/a/b", "/a" and
// "/". The break is needed because the parent of "/" is "/" again.
void SimulatedApplicationFolders::addFolderLocked(const std::string& folder) {
    for (std::string path = folder; !path.empty(); path = parentOf(path)) {
        items_[path] = true;
        if (path == "/") break;
    }
}

void SimulatedApplicationFolders::installBundle(const AppDescription& app) {
    if (!app.location) return;
    const std::lock_guard lock(mutex_);
    const auto path = normalizedPathText(*app.location);
    addFolderLocked(path);
    // A bundle holds its contents folder, so that nested apps can be found below it.
    items_[path + "/Contents"] = true;
    bundles_[path] = app;
}

void SimulatedApplicationFolders::removeItem(const std::filesystem::path& location) {
    const std::lock_guard lock(mutex_);
    const auto path = normalizedPathText(location);
    // The added slash limits the match to real descendants: removing "/A/Foo.app" takes
    // "/A/Foo.app/Contents" along but leaves "/A/Foo.app2".
    std::erase_if(items_, [&](const auto& item) { return item.first == path || item.first.starts_with(path + "/"); });
    std::erase_if(bundles_, [&](const auto& item) { return item.first == path || item.first.starts_with(path + "/"); });
}

std::optional<AppDescription> SimulatedApplicationFolders::bundle(const std::filesystem::path& location) const {
    const std::lock_guard lock(mutex_);
    const auto found = bundles_.find(normalizedPathText(location));
    if (found == bundles_.end()) return std::nullopt;
    return found->second;
}

std::vector<AppDescription> SimulatedApplicationFolders::bundles() const {
    const std::lock_guard lock(mutex_);
    std::vector<AppDescription> result;
    for (const auto& [path, app] : bundles_) result.push_back(app);
    return result;
}

std::vector<std::string> SimulatedApplicationFolders::folders() const {
    const std::lock_guard lock(mutex_);
    return namedFolders_;
}

// Takes no lock itself, as bundle() does and hands back a copy.
std::optional<BundleInfo> SimulatedApplicationFolders::readBundle(const std::filesystem::path& location) const {
    const auto app = bundle(location);
    if (!app) return std::nullopt;
    return bundleInfo(*app);
}

std::vector<std::filesystem::path> SimulatedApplicationFolders::applicationDirectories() const {
    const std::lock_guard lock(mutex_);
    return applicationDirectories_;
}

std::filesystem::path SimulatedApplicationFolders::homeDirectory() const {
    const std::lock_guard lock(mutex_);
    return home_;
}

bool SimulatedApplicationFolders::fileExists(const std::filesystem::path& location) const {
    const std::lock_guard lock(mutex_);
    return items_.contains(normalizedPathText(location));
}

bool SimulatedApplicationFolders::isDirectory(const std::filesystem::path& location) const {
    const std::lock_guard lock(mutex_);
    const auto found = items_.find(normalizedPathText(location));
    return found != items_.end() && found->second;
}

bool SimulatedApplicationFolders::walk(const std::filesystem::path& root,
                                       const std::function<FolderWalkStep(const FolderItem& item)>& visit) const {
    std::unique_lock lock(mutex_);
    const auto path = normalizedPathText(root);
    const auto found = items_.find(path);
    if (found == items_.end() || !found->second) return false;
    // Released first because walkFolder locks again for each folder and would deadlock on a mutex
    // still held by this thread.
    lock.unlock();
    walkFolder(path, visit);
    return true;
}

bool SimulatedApplicationFolders::walkFolder(const std::string& folder,
                                             const std::function<FolderWalkStep(const FolderItem& item)>& visit) const {
    // The children are copied out so that `visit` runs without the lock held.
    std::vector<std::pair<std::string, bool>> children;
    {
        const std::lock_guard lock(mutex_);
        // The root already ends in a slash; adding another would match no key.
        const std::string prefix = folder == "/" ? "/" : folder + "/";
        // Keys with a common prefix stand together in the sorted map, so the scan can stop at the
        // first one without it.
        for (auto it = items_.lower_bound(prefix); it != items_.end() && it->first.starts_with(prefix); ++it) {
            const auto rest = std::string_view(it->first).substr(prefix.size());
            // Keeps direct children only: below "/Applications", "Foo.app" stays and
            // "Foo.app/Contents" is skipped. The empty rest is the root's own key.
            if (rest.empty() || rest.find('/') != std::string_view::npos) continue;
            children.emplace_back(it->first, it->second);
        }
    }
    for (const auto& [path, isFolder] : children) {
        if (isHidden(path)) continue;
        const auto step = visit(FolderItem{path, isFolder});
        // A package is shown to the visitor but not entered. The root of a walk is not tested, so
        // a walk started at a package does list its contents.
        if (isFolder && step == FolderWalkStep::descend && !isPackage(path)) walkFolder(path, visit);
    }
    return true;
}

}  // namespace torvane::os
