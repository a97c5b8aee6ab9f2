/*
 * Turns a folder into a small JSON record of its path, device and inode, and later turns such a
 * record back into a folder path. Resolving checks the recorded path first, then searches near the
 * old place and under the home folder for the same device and inode. Both searches draw on one
 * budget of visited folders, so a lost folder costs a bounded amount of disk work. No state
 * changes between calls: the object holds just the home folder and the budget's starting value.
 */
#include "OS/Linux/LinuxFolderReferences.hpp"

#include <sys/stat.h>

#include <deque>
#include <string>

#include <nlohmann/json.hpp>

namespace torvane::os {
namespace fs = std::filesystem;

namespace {

// An inode number is unique only within one file system, so the device has to match as well.
struct DirectoryIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const DirectoryIdentity&) const = default;
};

// `stat` follows links, so a link to a folder gives the identity of its target. A missing path, a
// file and a failed call all give nothing.
std::optional<DirectoryIdentity> directoryIdentity(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return DirectoryIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

struct StoredReference {
    fs::path path;
    DirectoryIdentity identity;
};

std::optional<StoredReference> parseReference(std::span<const std::uint8_t> data) {
    // With exceptions turned off, broken text gives a discarded value, which is no object and is
    // refused by the next test.
    const auto json = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto path = json.find("path");
    const auto device = json.find("device");
    const auto inode = json.find("inode");
    if (path == json.end() || !path->is_string() || device == json.end() || !device->is_number_unsigned() ||
        inode == json.end() || !inode->is_number_unsigned()) {
        return std::nullopt;
    }
    // The data comes from the settings file: a relative path would be looked up against whatever
    // the working folder happens to be, and a NUL would cut the path short at the system call.
    const fs::path stored = path->get<std::string>();
    if (!stored.is_absolute() || stored.native().find('\0') != std::string::npos) return std::nullopt;
    return StoredReference{stored, {device->get<std::uint64_t>(), inode->get<std::uint64_t>()}};
}

// Breadth first below `root`, not following symbolic links, visiting at most `budget` folders.
std::optional<fs::path> findDirectory(const fs::path& root, int maximumDepth, const DirectoryIdentity& wanted, std::size_t& budget) {
    // Each entry carries its depth below `root`, which itself is not compared. With `maximumDepth`
    // 2, the children of `root` are compared and queued at depth 1; their children are compared
    // too, but 1 + 1 < 2 fails, so nothing deeper is opened.
    std::deque<std::pair<fs::path, int>> queue{{root, 0}};
    while (!queue.empty() && budget > 0) {
        auto [folder, depth] = std::move(queue.front());
        queue.pop_front();
        std::error_code ec;
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (budget == 0) return std::nullopt;
            std::error_code entryError;
            if (it->is_symlink(entryError) || !it->is_directory(entryError)) continue;
            // Counts in the caller's variable, so a second search gets what the first one left.
            --budget;
            if (directoryIdentity(it->path()) == wanted) return it->path();
            if (depth + 1 < maximumDepth) queue.emplace_back(it->path(), depth + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

bool LinuxFolderReferences::startAccessing(const fs::path&) const { return false; }

void LinuxFolderReferences::stopAccessing(const fs::path&) const {}

std::optional<std::vector<std::uint8_t>> LinuxFolderReferences::makeReferenceData(const fs::path& folder) const {
    // `parseReference` refuses relative paths, so a record of one could not be resolved later.
    if (!folder.is_absolute()) return std::nullopt;
    const auto identity = directoryIdentity(folder);
    if (!identity) return std::nullopt;
    const nlohmann::json json{{"path", folder.string()}, {"device", identity->device}, {"inode", identity->inode}};
    const std::string text = json.dump();
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::optional<FolderReferenceResolution> LinuxFolderReferences::resolveReferenceData(std::span<const std::uint8_t> data) const {
    const auto reference = parseReference(data);
    if (!reference) return std::nullopt;
    const auto atPath = directoryIdentity(reference->path);
    // An empty `atPath` equals no identity, so a missing folder goes on to the search.
    if (atPath == reference->identity) return FolderReferenceResolution{reference->path, false};

    std::size_t budget = searchBudget_;
    const fs::path parent = reference->path.parent_path();
    // The root folder is its own parent, which the second test catches.
    if (!parent.empty() && parent != reference->path) {
        if (auto found = findDirectory(parent, 2, reference->identity, budget)) return FolderReferenceResolution{*found, true};
    }
    if (!homeDirectory_.empty()) {
        if (auto found = findDirectory(homeDirectory_, 3, reference->identity, budget)) return FolderReferenceResolution{*found, true};
    }
    // Another folder now stands at the old path: use it, but the reference no longer fits it.
    if (atPath) return FolderReferenceResolution{reference->path, true};
    return std::nullopt;
}

bool LinuxFolderReferences::isFolder(const fs::path& path) const {
    // The system call would stop at a NUL and answer for a shorter path.
    if (!path.is_absolute() || path.native().find('\0') != std::string::npos) return false;
    return directoryIdentity(path).has_value();
}

fs::path LinuxFolderReferences::resolvingSymbolicLinks(const fs::path& path) const {
    std::error_code error;
    // Links are resolved in the leading part that exists and the rest is kept, so a path not made
    // yet works too. On an error, such as a loop of links, dots are tidied by text alone.
    auto resolved = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved;
}

}  // namespace torvane::os
