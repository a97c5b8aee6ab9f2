#pragma once

#include <array>
#include <string>
#include <string_view>

namespace torvane {

// The accepted spellings of the settings file, in probing order. JSON5 files are written back
// as JSON; ".yml" files as YAML.
enum class SettingsFileFormat { json, json5, yaml, yml };

inline constexpr std::array allSettingsFileFormats{SettingsFileFormat::json, SettingsFileFormat::json5, SettingsFileFormat::yaml,
                                                   SettingsFileFormat::yml};

// "json", "json5", "yaml" or "yml".
constexpr std::string_view pathExtension(SettingsFileFormat format) {
    switch (format) {
        case SettingsFileFormat::json: return "json";
        case SettingsFileFormat::json5: return "json5";
        case SettingsFileFormat::yaml: return "yaml";
        case SettingsFileFormat::yml: return "yml";
    }
    return "json";
}

// "settings." and the extension.
inline std::string fileName(SettingsFileFormat format) { return "settings." + std::string(pathExtension(format)); }

constexpr bool isYaml(SettingsFileFormat format) { return format == SettingsFileFormat::yaml || format == SettingsFileFormat::yml; }

// The extension (without its dot) compared in lower case; anything unknown, and none, is JSON.
SettingsFileFormat settingsFileFormat(std::string_view pathExtension);

}  // namespace torvane
