/*
 * Tells which distribution the program runs on. The text of the first readable os-release file is
 * cut into lines, each split at its first equals sign, and the unquoted values fill a release
 * record that can word itself for display.
 */
#include "OS/OperatingSystemRelease.hpp"

#include "Foundation/RegularFile.hpp"

namespace torvane::os {
namespace {

// The value of one os-release assignment: shell-style quotes removed and backslash escapes undone.
std::string releaseValue(std::string_view value) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    std::string result;
    for (std::size_t index = 0; index < value.size(); ++index) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[index] == '\\' && index + 1 < value.size()) ++index;
        result += value[index];
    }
    return result;
}

}  // namespace

std::string OperatingSystemRelease::displayText() const {
    return versionID.empty() ? name : name + " " + versionID;
}

std::string OperatingSystemRelease::majorVersionText() const {
    // Without a dot, find gives npos and substr takes the whole text, so "12" stays "12".
    const std::string major = versionID.substr(0, versionID.find('.'));
    return major.empty() ? name : name + " " + major;
}

OperatingSystemRelease parseOperatingSystemRelease(std::string_view text) {
    OperatingSystemRelease release;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a newline must empty the text here: npos + 1 wraps to 0 and the loop
        // would never end.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals);
        std::string value = releaseValue(line.substr(equals + 1));
        // An empty NAME leaves the earlier name standing, while an empty VERSION_ID does replace
        // the version.
        if (key == "NAME" && !value.empty()) release.name = std::move(value);
        if (key == "VERSION_ID") release.versionID = std::move(value);
    }
    return release;
}

OperatingSystemRelease currentOperatingSystemRelease() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        try {
            return parseOperatingSystemRelease(readFile(path, 64 * 1024));
        } catch (const FileReadError&) {
        }
    }
    return {};
}

}  // namespace torvane::os
