/*
 * Collects app bundles from folder walks into one sorted list of snapshots. A scan walks the
 * search roots in turn and hands each bundle to a collector, which groups it by bundle identifier,
 * or files it by identity key when it has none. After the walks the scan asks the workspace for
 * special apps they did not find. Finishing the collector decides which copies are named by
 * location and sorts last, because the sort reads the names and keys that this step changes.
 */
#include "Platform/Applications/InstalledApplicationScanner.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "Foundation/LocalizedComparison.hpp"
#include "Foundation/Text.hpp"

namespace torvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view deviceSimulatorBundleIdentifier = "com.apple.iphonesimulator";

// "." and ".." resolved, no trailing separator: how two locations are compared.
std::string standardizedPath(const fs::path& location) {
    // Works on the text alone, without reading the disk, so symbolic links are not resolved:
    // "/Applications/./Tools/" becomes "/Applications/Tools".
    std::string text = location.lexically_normal().generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::optional<std::string> standardizedPath(const std::optional<FileURL>& url) {
    if (!url) return std::nullopt;
    return url->standardized().path().generic_string();
}

fs::path withoutTrailingSeparator(const fs::path& location) {
    std::string text = location.generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool isAppBundle(const fs::path& location) {
    // A path ending in a separator has an empty file name and so no extension;
    // "/Applications/Mail.app/" counts as a bundle only once the separator is cut off.
    std::string extension = withoutTrailingSeparator(location).extension().string();
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char.
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".app";
}

// The working state of one scan.
class ScanCollector {
public:
    ScanCollector(const os::BundleReader& bundles) : bundles_(bundles) {}

    void insert(const fs::path& location) {
        const auto bundle = bundles_.readBundle(location);
        if (!bundle) return;
        auto app = installedAppSnapshot(location, *bundle);
        if (!app.bundleIdentifier) {
            // The key is built before the snapshot is emptied, since std::move is only a cast and
            // the move happens inside the call.
            byIdentityKey_.insert_or_assign(app.id(), std::move(app));
            return;
        }
        auto& group = byBundleIdentifier_[*app.bundleIdentifier];
        const auto path = standardizedPath(app.bundleURL);
        // The same bundle can be reached twice, for example when one root lies inside another;
        // keeping both would make a single app look like several copies.
        if (std::ranges::any_of(group, [&](const auto& other) { return standardizedPath(other.bundleURL) == path; })) return;
        group.push_back(std::move(app));
    }

    bool hasBundleIdentifier(std::string_view identifier) const {
        return byBundleIdentifier_.contains(std::string(identifier));
    }

    std::vector<InstalledAppSnapshot> finish() && {
        std::vector<InstalledAppSnapshot> result;
        for (auto& [identifier, group] : byBundleIdentifier_) {
            if (group.size() > 1) {
                // Copies of one app are told apart by their locations and their bundle file names.
                for (auto& app : group) {
                    app.usesBundleURLForIdentity = app.bundleURL.has_value();
                    if (!app.bundleURL) continue;
                    const auto fileName = app.bundleURL->path().stem().string();
                    // Two bundles "Notes.app" and "Notes Beta.app" that both call themselves
                    // "Notes" are listed as "Notes" and "Notes Beta".
                    if (!fileName.empty() && fileName != app.localizedName) app.localizedName = fileName;
                }
            }
            std::ranges::move(group, std::back_inserter(result));
        }
        for (auto& [key, app] : byIdentityKey_) result.push_back(std::move(app));
        sortInstalledApps(result);
        return result;
    }

private:
    const os::BundleReader& bundles_;
    std::map<std::string, std::vector<InstalledAppSnapshot>> byBundleIdentifier_;
    std::map<std::string, InstalledAppSnapshot> byIdentityKey_;
};

}  // namespace

InstalledAppSnapshot installedAppSnapshot(const fs::path& location, const os::BundleInfo& bundle) {
    const fs::path bundlePath = withoutTrailingSeparator(location);
    const std::string fileName = bundlePath.stem().string();
    std::optional<std::string> name;
    for (const auto& candidate : {bundle.text(os::BundleInfoKey::displayName), bundle.text(os::BundleInfoKey::name),
                                  std::optional<std::string>(fileName)}) {
        // A blank candidate leaves the name empty and the loop goes on: a display name of spaces
        // and a bundle name " Mail " give "Mail".
        if (candidate && (name = trimmedNonEmpty(*candidate))) break;
    }
    InstalledAppSnapshot app;
    app.localizedName = name.value_or(fileName);
    app.bundleIdentifier = bundle.bundleIdentifier;
    app.bundleURL = FileURL::fromPath(location, true);
    // "/Applications/Outer.app/Contents/Applications/Inner.app" contains this marker,
    // "/Applications/Inner.app" does not.
    app.usesBundleURLForIdentity =
        standardizedPath(location).find(".app/Contents/Applications/") != std::string::npos;
    return app;
}

void sortInstalledApps(std::vector<InstalledAppSnapshot>& apps) {
    std::ranges::stable_sort(apps, [](const InstalledAppSnapshot& left, const InstalledAppSnapshot& right) {
        const int order = localizedCaseInsensitiveCompare(left.localizedName, right.localizedName);
        if (order != 0) return order < 0;
        // Entries whose keys are equal too keep the order they came in, as the sort is stable.
        return left.id() < right.id();
    });
}

std::vector<fs::path> InstalledApplicationScanner::searchRoots() const {
    std::vector<fs::path> candidates = folders_->applicationDirectories();
    candidates.push_back(folders_->homeDirectory() / "Applications");
    candidates.emplace_back("/Applications");
    candidates.emplace_back("/System/Applications");
    std::vector<fs::path> roots;
    std::set<std::string> kept;
    for (const auto& candidate : candidates) {
        if (!folders_->fileExists(candidate) || !folders_->isDirectory(candidate)) continue;
        // The first spelling of a folder wins, so a repeat later in the candidates neither moves
        // it nor has it walked twice.
        if (kept.insert(standardizedPath(candidate)).second) roots.push_back(candidate);
    }
    return roots;
}

std::vector<InstalledAppSnapshot> InstalledApplicationScanner::scan() const {
    ScanCollector collector(*bundles_);
    const auto insertNestedApps = [&](const fs::path& bundle) {
        const auto nested = bundle / "Contents" / "Applications";
        if (!folders_->fileExists(nested) || !folders_->isDirectory(nested)) return;
        folders_->walk(nested, [&](const os::FolderItem& item) {
            if (!isAppBundle(item.location)) return os::FolderWalkStep::descend;
            collector.insert(item.location);
            // Nothing below a nested bundle is visited, so this walk does not list apps nested one
            // level deeper.
            return os::FolderWalkStep::skipDescendants;
        });
    };
    for (const auto& root : searchRoots()) {
        // Only bundles under "/Applications" are searched for the apps they carry inside.
        const bool isSharedApplications = standardizedPath(root) == "/Applications";
        folders_->walk(root, [&](const os::FolderItem& item) {
            if (!isAppBundle(item.location)) return os::FolderWalkStep::descend;
            collector.insert(item.location);
            if (isSharedApplications) insertNestedApps(item.location);
            return os::FolderWalkStep::skipDescendants;
        });
    }
    std::vector<std::string> identifiers;
    if (const auto fileManager = workspace_->fileManager()) identifiers.push_back(fileManager->bundleIdentifier);
    identifiers.emplace_back(deviceSimulatorBundleIdentifier);
    for (const auto& identifier : identifiers) {
        // Looking up only what the walks did not find keeps a second location of the app from
        // turning it into a group of copies.
        if (collector.hasBundleIdentifier(identifier)) continue;
        if (const auto location = workspace_->urlForApplication(identifier)) collector.insert(*location);
    }
    return std::move(collector).finish();
}

}  // namespace torvane
