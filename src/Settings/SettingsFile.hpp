#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "Settings/SettingsFileFormat.hpp"

namespace torvane {

namespace os {
class ProcessInfo;
}

// The settings file: where it is and which syntax it has.
struct SettingsFile {
    std::filesystem::path url;
    SettingsFileFormat format = SettingsFileFormat::json;

    bool operator==(const SettingsFile&) const = default;

    // The file at a path, its format taken from the path's extension.
    static SettingsFile at(const std::filesystem::path& url);

    // The settings file to use: the first of "settings.json", ".json5", ".yaml" and ".yml" that
    // exists in the variant's folder inside "XDG_CONFIG_HOME" (when that is set and, after "~"
    // expansion, absolute) and then in the variant's Application Support folder; when none exists,
    // "settings.json" in the first of those folders. Creates nothing.
    static std::filesystem::path locate(std::optional<std::string_view> bundleIdentifier, const os::ProcessInfo& processInfo);
};

}  // namespace torvane
