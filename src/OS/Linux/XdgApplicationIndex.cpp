/*
 * Builds an in-memory list of launchable apps from the desktop entries below the applications
 * folders and answers lookups in it by id, location or running process. A query takes the mutex,
 * lets the refresh step compare recorded folder times with those on disk, and searches the list; a
 * new walk happens only on the first query or after a difference. The walk turns files into ids,
 * ids and keys into apps, and keeps folder precedence by remembering ids already met. Queries
 * return copies, so a result stays valid when a later refresh replaces the list.
 */
#include "OS/Linux/XdgApplicationIndex.hpp"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "Foundation/Utf8.hpp"
#include "OS/Linux/DesktopEntry.hpp"
#include "OS/ProcessInfo.hpp"
#include "OS/XdgBaseDirectories.hpp"

namespace torvane::os {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view entryExtension = ".desktop";
// Desktop entries are small; a bigger file is not one.
constexpr std::size_t entrySizeLimit = 256 * 1024;

std::string lowercased(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char holds for non-ASCII bytes where char is signed.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Two empty names do not match, so a process without a window class is not taken for an app whose
// name came out empty. Comparing sizes first is sound because folding works byte by byte and keeps
// the length.
bool sameName(std::string_view left, std::string_view right) {
    return !left.empty() && left.size() == right.size() && lowercased(left) == lowercased(right);
}

// An empty value counts as an absent key: "Exec=" drops the entry, and "Icon=" leaves the app
// without an icon.
std::optional<std::string> value(const std::map<std::string, std::string, std::less<>>& keys, std::string_view key) {
    const auto found = keys.find(key);
    if (found == keys.end() || found->second.empty()) return std::nullopt;
    return found->second;
}

// Nothing stands for a missing folder as well as an unreadable time. Since two absent values
// compare equal, a folder that stays missing is not seen as a change.
std::optional<fs::file_time_type> modificationTime(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return std::nullopt;
    const auto time = fs::last_write_time(folder, error);
    if (error) return std::nullopt;
    return time;
}

// The entry files below one applications folder, each with its id, in name order so that two
// reads of the same folder agree.
std::vector<std::pair<std::string, fs::path>> entryFiles(const fs::path& folder, std::vector<fs::path>& folders) {
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return files;
    folders.push_back(folder);
    // A walk that fails midway ends here and keeps the files found so far.
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        const auto& path = it->path();
        if (it->is_directory(error)) {
            // Subfolders are recorded too, because adding or removing a file changes the time of
            // the folder directly holding it, not that of the folders above.
            folders.push_back(path);
            continue;
        }
        const std::string fileName = path.filename().string();
        if (!fileName.ends_with(entryExtension)) continue;
        // The id comes from the path relative to the applications folder: "a/b/c.desktop" has 13
        // characters, loses the 8 of the extension to give "a/b/c", and becomes "a-b-c".
        std::string id = path.lexically_relative(folder).generic_string();
        id.resize(id.size() - entryExtension.size());
        std::ranges::replace(id, '/', '-');
        files.emplace_back(std::move(id), path);
    }
    std::ranges::sort(files);
    return files;
}

// A program without a slash is returned whole; one that ends in a slash gives an empty name, which
// `sameName` never matches.
std::string fileNameOf(std::string_view program) {
    const auto slash = program.find_last_of('/');
    return std::string(slash == std::string_view::npos ? program : program.substr(slash + 1));
}

// "org.gnome.Calculator" gives "Calculator"; an id without a dot is returned unchanged.
std::string lastDottedPart(std::string_view id) {
    const auto dot = id.find_last_of('.');
    return std::string(dot == std::string_view::npos ? id : id.substr(dot + 1));
}

}  // namespace

std::optional<XdgApplication> applicationFromEntry(const std::string& id, const fs::path& folder, const fs::path& file,
                                                   std::map<std::string, std::string, std::less<>> keys,
                                                   std::string_view searchPath) {
    // An absent "Type" differs from "Application" as well, so an entry without one is left out.
    if (value(keys, "Type") != "Application" || desktopEntryKeyIsTrue(keys, "Hidden")) return std::nullopt;
    const auto exec = value(keys, "Exec");
    if (!exec) return std::nullopt;
    // Without a "TryExec" value there is no condition to meet, and the entry goes on.
    if (const auto tryExec = value(keys, "TryExec"); tryExec && !isInstalledProgram(*tryExec, searchPath)) return std::nullopt;
    XdgApplication app;
    app.desktopID = id;
    app.entryFile = file;
    app.location = folder / (id + ".app");
    // The name is shown and answered to commands: an entry that is not UTF-8, as it should be,
    // still names its app in valid text.
    app.name = utf8::repaired(value(keys, "Name").value_or(id));
    app.exec = *exec;
    app.icon = value(keys, "Icon");
    app.startupWMClass = value(keys, "StartupWMClass");
    app.noDisplay = desktopEntryKeyIsTrue(keys, "NoDisplay");
    // The keys are moved last, since the lines above still read from them.
    app.keys = std::move(keys);
    return app;
}

XdgApplicationIndex::XdgApplicationIndex(std::vector<fs::path> dataDirectories)
    : dataDirectories_(std::move(dataDirectories)) {}

std::vector<fs::path> XdgApplicationIndex::dataDirectories(const ProcessInfo& processInfo) {
    std::vector<fs::path> folders{xdgDataHome(processInfo)};
    std::string systemFolders = processInfo.environmentValue("XDG_DATA_DIRS").value_or("");
    // An unset variable and an empty one both lead to the default folders.
    if (systemFolders.empty()) systemFolders = "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // Splits at colons; the last piece ends at the text's size. "/a::b:/c" gives "/a", "", "b" and
    // "/c", of which only "/a" and "/c" are absolute and kept. After the last piece `start` is
    // size + 1, which ends the loop.
    while (start <= systemFolders.size()) {
        const auto end = std::min(systemFolders.find(':', start), systemFolders.size());
        const fs::path folder = systemFolders.substr(start, end - start);
        if (folder.is_absolute()) folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

std::vector<fs::path> XdgApplicationIndex::applicationDirectories() const {
    std::vector<fs::path> folders;
    for (const auto& data : dataDirectories_) folders.push_back(data / "applications");
    return folders;
}

// Call with `mutex_` held, as this may replace the list and the folder times. The first call reads
// unconditionally.
void XdgApplicationIndex::refreshIfChanged() {
    if (hasRead_) {
        bool changed = false;
        for (const auto& folder : applicationDirectories()) {
            if (!folderTimes_.contains(folder)) changed = true;
        }
        for (const auto& [folder, time] : folderTimes_) {
            // The comparison also catches a folder that appeared or vanished since the read,
            // because an absent time differs from a present one.
            if (modificationTime(folder) != time) changed = true;
        }
        if (!changed) return;
    }
    read();
}

// Call with `mutex_` held: the list is emptied and rebuilt in place.
void XdgApplicationIndex::read() {
    hasRead_ = true;
    applications_.clear();
    folderTimes_.clear();
    std::set<std::string> seen;
    const std::string searchPath = [] {
        const char* path = std::getenv("PATH");
        // Only an unset PATH gets the default. An empty one stays empty, and then no bare
        // "TryExec" name is found.
        return std::string(path ? path : "/usr/local/bin:/usr/bin:/bin");
    }();
    for (const auto& folder : applicationDirectories()) {
        std::vector<fs::path> folders;
        // Times are taken before the files are read, so a change during the read shows next time.
        folderTimes_[folder] = modificationTime(folder);
        const auto files = entryFiles(folder, folders);
        // `folders` starts with the applications folder itself; `try_emplace` keeps the time
        // recorded for it before the walk, so a file added during the walk still counts as a
        // change.
        for (const auto& subfolder : folders) folderTimes_.try_emplace(subfolder, modificationTime(subfolder));
        for (const auto& [id, file] : files) {
            // The id is claimed before the file is read, so an unreadable, hidden or unlaunchable
            // entry still hides the same id in later folders. Within one folder, "a/b.desktop" and
            // "a-b.desktop" share the id "a-b", and the first in sorted order claims it.
            if (!seen.insert(id).second) continue;
            auto keys = readDesktopEntryFile(file, entrySizeLimit);
            if (!keys) continue;
            if (auto app = applicationFromEntry(id, folder, file, std::move(*keys), searchPath)) {
                applications_.push_back(std::move(*app));
            }
        }
    }
}

std::vector<XdgApplication> XdgApplicationIndex::applications() {
    const std::lock_guard lock(mutex_);
    refreshIfChanged();
    return applications_;
}

std::optional<XdgApplication> XdgApplicationIndex::applicationWithID(std::string_view desktopID) {
    const std::lock_guard lock(mutex_);
    refreshIfChanged();
    for (const auto& app : applications_) {
        if (app.desktopID == desktopID) return app;
    }
    return std::nullopt;
}

std::optional<XdgApplication> XdgApplicationIndex::applicationNamedBy(std::string_view identifier) {
    if (identifier.empty()) return std::nullopt;
    const std::lock_guard lock(mutex_);
    refreshIfChanged();
    return matchRunningApplication(applications_, identifier, identifier, {std::string(identifier)});
}

std::optional<XdgApplication> XdgApplicationIndex::applicationAt(const fs::path& location) {
    // The path is tidied as text only ("x/../y.app" becomes "y.app"), since an app's location does
    // not exist on disk and cannot be resolved there.
    const std::string wanted = location.lexically_normal().generic_string();
    const std::lock_guard lock(mutex_);
    refreshIfChanged();
    for (const auto& app : applications_) {
        if (app.location.generic_string() == wanted) return app;
    }
    return std::nullopt;
}

bool isInstalledProgram(std::string_view program, std::string_view searchPath) {
    if (program.empty()) return false;
    const auto executable = [](const fs::path& path) {
        std::error_code error;
        // The file type is checked as well because a folder with search permission also passes
        // `access` with X_OK.
        return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
    };
    // A name with a slash is not searched for: "bin/tool" is refused, whatever the working
    // directory.
    if (program.find('/') != std::string_view::npos) return fs::path(program).is_absolute() && executable(program);
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        const auto end = std::min(searchPath.find(':', start), searchPath.size());
        const fs::path folder = searchPath.substr(start, end - start);
        // Empty and relative pieces of the search path are skipped, so the working directory does
        // not influence the result.
        if (folder.is_absolute() && executable(folder / program)) return true;
        start = end + 1;
    }
    return false;
}

// Each rule gets its own pass so that a weak match early in the list cannot beat a stronger one
// later. For class "code", an app with "StartupWMClass" "code" wins over an earlier app whose id
// is "code".
std::optional<XdgApplication> matchRunningApplication(const std::vector<XdgApplication>& applications,
                                                      std::string_view instanceName, std::string_view className,
                                                      const std::vector<std::string>& executableNames) {
    for (const auto& app : applications) {
        if (app.startupWMClass &&
            (sameName(*app.startupWMClass, className) || sameName(*app.startupWMClass, instanceName))) {
            return app;
        }
    }
    for (const auto& app : applications) {
        for (const auto& name : {app.desktopID, lastDottedPart(app.desktopID)}) {
            if (sameName(name, className) || sameName(name, instanceName)) return app;
        }
    }
    for (const auto& app : applications) {
        // An entry that names its window class is that class's only: another program started from
        // the same executable (an interpreter, a shared runtime) is not this app.
        if (app.startupWMClass) continue;
        // An "Exec" line that yields no program cannot be matched by executable, so the app is
        // passed over.
        const auto program = desktopEntryExecProgram(app.exec);
        if (!program) continue;
        const std::string file = fileNameOf(*program);
        for (const auto& executable : executableNames) {
            if (sameName(file, executable)) return app;
        }
    }
    return std::nullopt;
}

}  // namespace torvane::os
