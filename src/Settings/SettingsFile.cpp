#include "Settings/SettingsFile.hpp"

#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Foundation/Text.hpp"
#include "OS/ProcessInfo.hpp"
#include "Settings/AppVariant.hpp"
#include "Settings/ApplicationSupportDirectory.hpp"

namespace torvane {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> homeDirectoryOfUser(const std::string& user) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* result = nullptr;
    if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
        result->pw_dir == nullptr) {
        return std::nullopt;
    }
    return std::string(result->pw_dir);
}

// "~" alone or before "/" is the home folder, "~name" that user's home folder; a user that does
// not exist leaves the text as it is.
std::string expandingTilde(const std::string& text, const os::ProcessInfo& processInfo) {
    if (!text.starts_with('~')) return text;
    const std::size_t slash = text.find('/');
    const std::string user = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::string rest = slash == std::string::npos ? std::string() : text.substr(slash);
    if (user.empty()) return processInfo.homeDirectory().string() + rest;
    if (const auto home = homeDirectoryOfUser(user)) return *home + rest;
    return text;
}

std::optional<fs::path> configurationDirectory(const os::ProcessInfo& processInfo) {
    const auto value = processInfo.environmentValue("XDG_CONFIG_HOME");
    if (!value || !trimmedNonEmpty(*value)) return std::nullopt;
    const std::string expanded = expandingTilde(*value, processInfo);
    if (!expanded.starts_with('/')) return std::nullopt;
    return fs::path(expanded);
}

}  // namespace

SettingsFileFormat settingsFileFormat(std::string_view extension) {
    std::string lower(extension);
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == "json5") return SettingsFileFormat::json5;
    if (lower == "yaml") return SettingsFileFormat::yaml;
    if (lower == "yml") return SettingsFileFormat::yml;
    return SettingsFileFormat::json;
}

SettingsFile SettingsFile::at(const fs::path& url) {
    std::string extension = url.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    return SettingsFile{url, settingsFileFormat(extension)};
}

fs::path SettingsFile::locate(std::optional<std::string_view> bundleIdentifier, const os::ProcessInfo& processInfo) {
    std::vector<fs::path> directories;
    if (const auto configuration = configurationDirectory(processInfo)) {
        directories.push_back(*configuration / appVariantDisplayName(bundleIdentifier));
    }
    directories.push_back(applicationSupportDirectoryURL(processInfo, bundleIdentifier, std::nullopt));

    for (const fs::path& directory : directories) {
        for (SettingsFileFormat format : allSettingsFileFormats) {
            const fs::path candidate = directory / fileName(format);
            // Whatever stands there counts, a link that leads nowhere included: it is the user's
            // file, and reading it reports what is wrong with it.
            std::error_code ec;
            if (fs::exists(fs::symlink_status(candidate, ec))) return candidate;
        }
    }
    return directories.front() / fileName(SettingsFileFormat::json);
}

}  // namespace torvane
