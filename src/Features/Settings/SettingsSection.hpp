#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// The pages of the settings window, in sidebar order. Never stored: other parts of the program
// name a page by its case.
enum class SettingsSection : std::uint8_t {
    welcome,
    general,
    apps,
    shortcuts,
    layout,
    automation,
    permissions,
    feedback,
    advanced,
    shortcutReplay,
    regression,
};

// The case name: "welcome", ..., "shortcutReplay", "regression".
std::string_view rawValue(SettingsSection section);
// The page's English title: "Welcome", "General", ..., "Shortcut Replay", "Regression".
std::string_view title(SettingsSection section);
// The page's lower-case path component; only "shortcut-replay" has a hyphen.
std::string_view slug(SettingsSection section);

template <>
struct EnumCases<SettingsSection> {
    static constexpr std::array all{SettingsSection::welcome,     SettingsSection::general,
                                    SettingsSection::apps,        SettingsSection::shortcuts,
                                    SettingsSection::layout,      SettingsSection::automation,
                                    SettingsSection::permissions, SettingsSection::feedback,
                                    SettingsSection::advanced,    SettingsSection::shortcutReplay,
                                    SettingsSection::regression};
};

}  // namespace torvane
