/*
 * Translates in two directions over fixed tables: a script token becomes the key to press, and an
 * observed key code becomes the key to show. Tokens are normalised and looked up among the
 * modifiers, then among the ordinary keys; codes go through a switch for the modifiers and then
 * through the same table of ordinary keys. The two directions can name one key differently, and
 * since the name is part of equality, such keys do not compare equal: the token `rshift` gives
 * code 60 as "Right Shift", while the observed code 60 gives "Shift".
 */
#include "Features/ShortcutReplay/ShortcutReplayPhysicalKey.hpp"

#include <array>
#include <string>
#include <unordered_map>

#include "Features/ShortcutReplay/ShortcutReplayText.hpp"
#include "Foundation/HashCombine.hpp"

namespace torvane {
namespace {

// Several names may share one code, flag and display name. The flag is empty for Hyper alone,
// which is what `isHyper` relies on besides the code.
struct ModifierName {
    std::string_view name;
    std::uint16_t keyCode;
    std::optional<std::uint64_t> flag;
    std::string_view displayName;
};

// In lookup order: Hyper first, then Command, Control, Option, Shift and right Shift.
constexpr std::array<ModifierName, 13> kModifierNames = {{
    {"hyper", ShortcutReplayPhysicalKey::hyperKeyCode, std::nullopt, "Hyper"},
    {"command", 55, replayKeyFlag::command, "Command"},
    {"cmd", 55, replayKeyFlag::command, "Command"},
    {"control", 59, replayKeyFlag::control, "Control"},
    {"ctrl", 59, replayKeyFlag::control, "Control"},
    {"option", 58, replayKeyFlag::alternate, "Option"},
    {"opt", 58, replayKeyFlag::alternate, "Option"},
    {"alt", 58, replayKeyFlag::alternate, "Option"},
    {"shift", 56, replayKeyFlag::shift, "Shift"},
    {"leftshift", 56, replayKeyFlag::shift, "Shift"},
    {"lshift", 56, replayKeyFlag::shift, "Shift"},
    {"rightshift", 60, replayKeyFlag::shift, "Right Shift"},
    {"rshift", 60, replayKeyFlag::shift, "Right Shift"},
}};

// Names are stored as normalisation leaves them, in lower case without "_" or "-"; an entry
// written any other way would never match a token.
struct KeyName {
    std::string_view name;
    std::uint16_t keyCode;
};

// Where two names share a code, the first one is the name an observed key is shown by.
constexpr std::array<KeyName, 64> kKeyNames = {{
    {"a", 0},        {"b", 11},          {"c", 8},         {"d", 2},
    {"e", 14},       {"f", 3},           {"g", 5},         {"h", 4},
    {"i", 34},       {"j", 38},          {"k", 40},        {"l", 37},
    {"m", 46},       {"n", 45},          {"o", 31},        {"p", 35},
    {"q", 12},       {"r", 15},          {"s", 1},         {"t", 17},
    {"u", 32},       {"v", 9},           {"w", 13},        {"x", 7},
    {"y", 16},       {"z", 6},           {"0", 29},        {"1", 18},
    {"2", 19},       {"3", 20},          {"4", 21},        {"5", 23},
    {"6", 22},       {"7", 26},          {"8", 28},        {"9", 25},
    {"space", 49},   {"tab", 48},        {"return", 36},   {"enter", 36},
    {"escape", 53},  {"esc", 53},        {"delete", 51},   {"backspace", 51},
    {"forwarddelete", 117}, {"left", 123}, {"leftarrow", 123}, {"right", 124},
    {"rightarrow", 124}, {"up", 126},    {"uparrow", 126}, {"down", 125},
    {"downarrow", 125}, {"minus", 27},   {"equal", 24},    {"comma", 43},
    {"period", 47},  {"slash", 44},      {"semicolon", 41}, {"quote", 39},
    {"grave", 50},   {"leftbracket", 33}, {"rightbracket", 30}, {"backslash", 42},
}};

// Built once; static local initialisation is safe when first uses race.
const std::unordered_map<std::string_view, std::uint16_t>& keyNameTable() {
    // The map's keys are views of string literals, which live as long as the program, so no text
    // is copied.
    static const std::unordered_map<std::string_view, std::uint16_t> table = [] {
        std::unordered_map<std::string_view, std::uint16_t> map;
        map.reserve(kKeyNames.size());
        for (const auto& entry : kKeyNames) map.emplace(entry.name, entry.keyCode);
        return map;
    }();
    return table;
}

}  // namespace

std::vector<ShortcutReplayPhysicalKey> ShortcutReplayPhysicalKey::keys(std::string_view token) {
    const std::string name = normalisedReplayName(token);
    // A token made only of dashes or underscores ends up empty here and names no key.
    if (name.empty()) return {};
    for (const auto& modifier : kModifierNames) {
        if (modifier.name == name) {
            return {ShortcutReplayPhysicalKey{modifier.keyCode, modifier.flag, std::string(modifier.displayName)}};
        }
    }
    const auto& table = keyNameTable();
    if (const auto found = table.find(name); found != table.end()) {
        // The key is shown by the name the script used, once normalised: "Esc" gives code 53 shown
        // as "esc", while `fromKeyCode(53)` shows "escape".
        return {ShortcutReplayPhysicalKey{found->second, std::nullopt, name}};
    }
    return {};
}

std::optional<ShortcutReplayPhysicalKey> ShortcutReplayPhysicalKey::fromKeyCode(std::uint16_t keyCode) {
    // The left and right modifiers are paired here because the token table lacks codes 54, 61 and
    // 62. Caps Lock and Fn are also known only in this direction; no token names them.
    switch (keyCode) {
    case 54:
    case 55:
        return ShortcutReplayPhysicalKey{keyCode, replayKeyFlag::command, "Command"};
    case 56:
    case 60:
        return ShortcutReplayPhysicalKey{keyCode, replayKeyFlag::shift, "Shift"};
    case 57:
        return ShortcutReplayPhysicalKey{keyCode, replayKeyFlag::alphaShift, "Caps Lock"};
    case 58:
    case 61:
        return ShortcutReplayPhysicalKey{keyCode, replayKeyFlag::alternate, "Option"};
    case 59:
    case 62:
        return ShortcutReplayPhysicalKey{keyCode, replayKeyFlag::control, "Control"};
    case 63:
        return ShortcutReplayPhysicalKey{keyCode, replayKeyFlag::secondaryFunction, "Fn"};
    case hyperKeyCode:
        return ShortcutReplayPhysicalKey{keyCode, std::nullopt, "Hyper"};
    default:
        break;
    }
    // Walks the array and not the map, because the order decides: code 36 gives "return", which
    // stands before "enter".
    for (const auto& entry : kKeyNames) {
        if (entry.keyCode == keyCode) return ShortcutReplayPhysicalKey{keyCode, std::nullopt, std::string(entry.name)};
    }
    return std::nullopt;
}

// Covers the same three fields as the defaulted equality. Equal keys must hash alike, so a field
// that equality ignores must not be added here.
std::size_t ShortcutReplayPhysicalKeyHash::operator()(const ShortcutReplayPhysicalKey& key) const {
    std::size_t seed = 0;
    hashCombine(seed, key.keyCode);
    hashCombine(seed, key.flag);
    hashCombine(seed, key.displayName);
    return seed;
}

}  // namespace torvane
