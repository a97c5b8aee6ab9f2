/*
 * Holds the fixed table of known keyboard tools and the test that ties an app to one of them. The
 * text form of an id is written once, in `rawValue`, and the reverse lookup compares against it,
 * so the two directions agree.
 */
#include "Platform/Hotkeys/ExternalShortcutTool.hpp"

#include <algorithm>
#include <array>

#include "Foundation/LocalizedContainment.hpp"

namespace torvane {

std::string_view rawValue(ExternalShortcutToolID id) {
    switch (id) {
        case ExternalShortcutToolID::raycast: return "raycast";
        case ExternalShortcutToolID::karabinerElements: return "karabinerElements";
        case ExternalShortcutToolID::hyperkey: return "hyperkey";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "";
}

std::optional<ExternalShortcutToolID> externalShortcutToolIDFromRawValue(std::string_view text) {
    // A new enumerator must be added to this list too, or its text is never found. The comparison
    // is exact, so "Raycast" gives none.
    for (const auto id :
         {ExternalShortcutToolID::raycast, ExternalShortcutToolID::karabinerElements, ExternalShortcutToolID::hyperkey}) {
        if (rawValue(id) == text) return id;
    }
    return std::nullopt;
}

bool ExternalShortcutTool::matches(const std::optional<std::string>& bundleIdentifier,
                                   std::string_view localizedName) const {
    // An unlisted identifier doesn't rule the app out: the name hints still decide.
    if (bundleIdentifier && !bundleIdentifiers.empty() && bundleIdentifiers.contains(*bundleIdentifier)) return true;
    return std::ranges::any_of(appNameHints,
                               [&](const std::string& hint) { return localizedCaseInsensitiveContains(localizedName, hint); });
}

std::span<const ExternalShortcutTool> knownExternalShortcutTools() {
    // Built on the first call and kept until exit, so the returned span stays valid.
    static const std::array<ExternalShortcutTool, 3> tools{{
        {ExternalShortcutToolID::raycast, "Raycast", {"com.raycast.macos"}, {"Raycast"}, std::nullopt},
        {ExternalShortcutToolID::karabinerElements,
         "Karabiner-Elements",
         {"org.pqrs.Karabiner-Elements", "org.pqrs.Karabiner-Elements.Settings"},
         {"Karabiner-Elements", "Karabiner-Elements Settings"},
         ShortcutModifierSet{.command = true, .control = true, .option = true, .shift = true}},
        {ExternalShortcutToolID::hyperkey,
         "Hyperkey",
         {},
         {"Hyperkey"},
         ShortcutModifierSet{.command = true, .control = true, .option = true, .shift = true}},
    }};
    return tools;
}

}  // namespace torvane
