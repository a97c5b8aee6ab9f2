#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::os {

class ProcessInfo;

// One app as a desktop entry of the XDG data folders describes it.
//
// An app is named by its desktop-file id without the ".desktop" ending ("org.gnome.Calculator",
// "kde-konsole" for "kde/konsole.desktop"): that is the app identifier the system keeps in its
// settings. Its location is "<applications folder>/<id>.app": a path that exists for the
// application folders and bundle reader of this layer (which read the entry behind it), not on
// disk, so that installed apps keep the shape of bundles with a location and an identifier.
struct XdgApplication {
    std::string desktopID{};
    std::filesystem::path entryFile{};
    std::filesystem::path location{};
    std::string name{};
    std::string exec{};
    std::optional<std::string> icon{};
    std::optional<std::string> startupWMClass{};
    // The entry asks not to be shown in menus; it still names a running app.
    bool noDisplay = false;
    // Every key of the entry's main group, unlocalized.
    std::map<std::string, std::string, std::less<>> keys{};

    bool operator==(const XdgApplication&) const = default;
};

// The launchable desktop entries of the XDG data folders, in their order of precedence: an id met
// in an earlier folder hides the same id later (also when the earlier entry is "Hidden").
// Entries that are no application, have no "Exec", are hidden, or whose "TryExec" program is not
// installed are left out. Re-read whenever one of the folders read changed. Safe from any thread.
class XdgApplicationIndex {
public:
    // Data folders in order of precedence: the user's first.
    explicit XdgApplicationIndex(std::vector<std::filesystem::path> dataDirectories);

    // "XDG_DATA_HOME" (else "~/.local/share"), then each of "XDG_DATA_DIRS" (else
    // "/usr/local/share:/usr/share"); relative entries are ignored.
    static std::vector<std::filesystem::path> dataDirectories(const ProcessInfo& processInfo);

    // "<data folder>/applications" for each data folder, in order; they need not exist.
    std::vector<std::filesystem::path> applicationDirectories() const;

    std::vector<XdgApplication> applications();
    std::optional<XdgApplication> applicationWithID(std::string_view desktopID);
    // The app an identifier written by hand names when it is no desktop-file id: the entry a
    // process whose executable and window class were that identifier would be matched to
    // (`matchRunningApplication`), as users name an app by its program or class ("xterm" for
    // "debian-xterm").
    std::optional<XdgApplication> applicationNamedBy(std::string_view identifier);
    // The app whose location this is (see `XdgApplication`).
    std::optional<XdgApplication> applicationAt(const std::filesystem::path& location);

private:
    void refreshIfChanged();
    void read();

    const std::vector<std::filesystem::path> dataDirectories_;
    std::mutex mutex_;
    bool hasRead_ = false;
    std::vector<XdgApplication> applications_;
    // Every folder read, with its modification time then (absent: it did not exist).
    std::map<std::filesystem::path, std::optional<std::filesystem::file_time_type>> folderTimes_;
};

// The app the main group of the entry file `file` (id `id`, in the applications folder `folder`)
// describes; nothing for an entry that is no application, has no "Exec", is hidden, or whose
// "TryExec" program is not installed (found on `searchPath`).
std::optional<XdgApplication> applicationFromEntry(const std::string& id, const std::filesystem::path& folder,
                                                   const std::filesystem::path& file,
                                                   std::map<std::string, std::string, std::less<>> keys,
                                                   std::string_view searchPath);

// Whether the program "TryExec" names is installed: an absolute path to an executable file, or a
// name found on `searchPath` ("PATH").
bool isInstalledProgram(std::string_view program, std::string_view searchPath);

// The app a running process stands for, by its window class (ICCCM "WM_CLASS": instance and class
// name) and the names of its executable (most telling first), in this order of rules, each over
// every app in the index's order: "StartupWMClass" equal to the class or instance name; the
// desktop-file id (or its last dotted part) equal to the class or instance name; the "Exec"
// program's file name equal to one of the executable names, for entries that name no window class.
// Names compare without regard to case.
std::optional<XdgApplication> matchRunningApplication(const std::vector<XdgApplication>& applications,
                                                      std::string_view instanceName, std::string_view className,
                                                      const std::vector<std::string>& executableNames);

}  // namespace torvane::os
