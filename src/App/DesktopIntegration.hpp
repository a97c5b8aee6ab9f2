#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "Foundation/Logger.hpp"
#include "OS/Linux/DesktopEntry.hpp"

namespace torvane {

namespace os {
class ProcessInfo;
}

// "<bundle identifier>.desktop": desktop entries are named by reverse domain names, and the
// desktop pairs an entry with the program that holds the same name on the session bus.
std::string desktopEntryFileName(std::string_view bundleIdentifier);

// The entry the session starts at login.
os::DesktopEntry autostartDesktopEntry(std::string displayName, std::filesystem::path executable);
// The entry that lists the program among the desktop's applications and hands it URLs of its scheme.
os::DesktopEntry urlHandlerDesktopEntry(std::string displayName, std::filesystem::path executable, const std::string& scheme);

// Installs the URL handler entry of the variant's scheme (none for an identifier without one) in
// "applications" of the user's data folder and, when the entry
// changed, refreshes the desktop's application database and makes it the scheme's default handler
// (with "update-desktop-database" and "xdg-mime", when installed). Logs in "App" what it could not
// do; never fails.
void installURLSchemeHandler(const os::ProcessInfo& processInfo, std::string_view bundleIdentifier,
                             const std::filesystem::path& executable, const Logger& appLogger);

// Opens a web address in the user's default browser through the desktop's opener ("xdg-open").
// Only "https:" and "http:" addresses are handed on; false when nothing could be started.
bool openInDefaultBrowser(std::string_view url);

// Opens a folder in the desktop's file manager ("xdg-open"); false when nothing could be started.
bool openFolderInFileManager(const std::filesystem::path& folder);

// Opens a file with the application the desktop assigns to its type ("xdg-open"); false when
// nothing could be started.
bool openWithDefaultApplication(const std::filesystem::path& file);

// Shows a file selected in the desktop's file manager (its freedesktop.org interface), else opens
// its folder; false when nothing could be started.
bool revealInFileManager(const std::filesystem::path& file);

}  // namespace torvane

namespace torvane {

// Whether the desktop asks for reduced motion: GNOME's "enable-animations" set to false, read
// once with gsettings (where it exists) and remembered for the run.
bool desktopReducesMotion();

}  // namespace torvane
