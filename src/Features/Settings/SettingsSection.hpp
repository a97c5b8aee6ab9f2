#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Features/Shared/SymbolImageSource.hpp"
#include "Settings/AppVariant.hpp"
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
// The picture of the page's sidebar row: the program's own "hyper.key" image for the Welcome page,
// a symbol for every other page.
SymbolImageSource systemImage(SettingsSection section);

// The standard named colours that tint the sidebar's symbols.
enum class SettingsTint { yellow, gray, blue, purple, indigo, orange, pink, cyan, red };
// "yellow", "gray", ...
std::string_view rawValue(SettingsTint tint);
SettingsTint tint(SettingsSection section);

// The pages the sidebar offers, in order: none until onboarding is completed; then General to
// Advanced, Shortcut Replay while replay is on, and Regression in debug and visual-inspection
// builds. Welcome is never listed.
std::vector<SettingsSection> sidebarSections(bool onboardingCompleted, bool shortcutReplayEnabled, AppVariant variant);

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
