/*
 * Builds the list of keys that the layout overlays hold for themselves from two constant tables.
 * The five control keys go in first, and the four Vim navigation keys follow when they are asked
 * for. A name in a table is the text handed to `localized`, which runs as each entry is added.
 */
#include "Settings/ReservedLayoutControlShortcuts.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include "Foundation/Localization.hpp"

namespace torvane {
namespace {

struct ReservedKey {
    std::uint32_t keyCode;
    std::string_view key;
    std::string_view name;
};

constexpr std::array controlKeys{
    ReservedKey{49, "Space", "Workspace"}, ReservedKey{36, "Return", "Tidy Up"}, ReservedKey{29, "0", "Center"},
    ReservedKey{27, "-", "Resize"},        ReservedKey{24, "=", "Resize"},
};

constexpr std::array vimNavigationKeys{
    ReservedKey{4, "H", "Vim navigation"},
    ReservedKey{38, "J", "Vim navigation"},
    ReservedKey{40, "K", "Vim navigation"},
    ReservedKey{37, "L", "Vim navigation"},
};

void append(std::vector<ReservedLayoutControlShortcut>& list, const ReservedKey& key) {
    list.push_back({KeyBinding{key.keyCode, std::string(key.key)}, localized(key.name)});
}

}  // namespace

std::vector<ReservedLayoutControlShortcut> reservedLayoutControlShortcuts(bool isLayoutEnabled, bool usesVimNavigationKeys) {
    std::vector<ReservedLayoutControlShortcut> list;
    if (!isLayoutEnabled) return list;
    // Room for both tables, 5 + 4 = 9 entries, so adding never reallocates; without the Vim keys 5
    // are used.
    list.reserve(controlKeys.size() + vimNavigationKeys.size());
    for (const auto& key : controlKeys) append(list, key);
    if (usesVimNavigationKeys) {
        for (const auto& key : vimNavigationKeys) append(list, key);
    }
    return list;
}

}  // namespace torvane
