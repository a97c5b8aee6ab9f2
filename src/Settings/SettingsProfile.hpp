#pragma once

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Settings/ProfileSettings.hpp"
#include "Settings/RawValueEnum.hpp"

namespace torvane {

class SettingsValue;

// The symbol shown with a profile's name; identified by its raw value.
enum class SettingsProfileIcon { spark, sun, leaf, drop, berry, wave, mint, flame, lilac, sky };

constexpr std::string_view rawValue(SettingsProfileIcon icon) {
    switch (icon) {
        case SettingsProfileIcon::spark: return "spark";
        case SettingsProfileIcon::sun: return "sun";
        case SettingsProfileIcon::leaf: return "leaf";
        case SettingsProfileIcon::drop: return "drop";
        case SettingsProfileIcon::berry: return "berry";
        case SettingsProfileIcon::wave: return "wave";
        case SettingsProfileIcon::mint: return "mint";
        case SettingsProfileIcon::flame: return "flame";
        case SettingsProfileIcon::lilac: return "lilac";
        case SettingsProfileIcon::sky: return "sky";
    }
    return "";
}

template <>
struct EnumCases<SettingsProfileIcon> {
    static constexpr std::array all{SettingsProfileIcon::spark, SettingsProfileIcon::sun,   SettingsProfileIcon::leaf,
                                    SettingsProfileIcon::drop,  SettingsProfileIcon::berry, SettingsProfileIcon::wave,
                                    SettingsProfileIcon::mint,  SettingsProfileIcon::flame, SettingsProfileIcon::lilac,
                                    SettingsProfileIcon::sky};
};

// A named, complete set of shortcuts and options.
struct SettingsProfile {
    // Any non-blank text, unique within the document: "default" for the first profile of a fresh
    // or converted document, a UUID text for profiles made in the program.
    std::string id;
    std::string name;
    SettingsProfileIcon icon = SettingsProfileIcon::spark;
    ProfileSettings settings;

    bool operator==(const SettingsProfile&) const = default;

    // "id", "name" and "settings" are required; an icon that cannot be read becomes `spark`.
    static SettingsProfile decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// One row of the profile list in menus, settings and the command interface; never stored.
struct SettingsProfileSummary {
    std::string id;
    std::string name;
    SettingsProfileIcon icon = SettingsProfileIcon::spark;
    bool isActive = false;
    int assignedShortcutCount = 0;

    bool operator==(const SettingsProfileSummary&) const = default;
};

}  // namespace torvane
