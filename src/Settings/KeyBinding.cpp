/*
 * Turns key names and key codes into bindings and back, on top of one static table. The shared
 * name lists, map and code sets are built on first use and then kept. A name is normalized before
 * any lookup; without a key code it is looked for in the current keyboard layout first and in the
 * table second. Decoding tries a plain text, then a record, and lets a record with a key code keep
 * a name the table does not have.
 */
#include "Settings/KeyBinding.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"
#include "OS/KeyboardLayout.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

// parse ties this code to the name "SPACE" in both directions, and the layout search passes over
// it.
constexpr std::uint32_t spaceKeyCode = 49;

struct TableRow {
    std::string_view name;
    std::uint32_t code;
};

// Names must stand in their normalized form, because lookups compare them with normalized text.
// Row order shows in the name lists and decides which key wins a layout search. The size must
// match the rows: with too few, the rest would be empty names with code 0, the code of "A".
constexpr std::array<TableRow, 47> keyNameTable{{
    {"A", 0},   {"S", 1},   {"D", 2},   {"F", 3},   {"G", 5},   {"H", 4},   {"J", 38},  {"K", 40},
    {"L", 37},  {"Q", 12},  {"W", 13},  {"E", 14},  {"R", 15},  {"T", 17},  {"Y", 16},  {"U", 32},
    {"I", 34},  {"O", 31},  {"P", 35},  {"Z", 6},   {"X", 7},   {"C", 8},   {"V", 9},   {"B", 11},
    {"N", 45},  {"M", 46},  {"1", 18},  {"2", 19},  {"3", 20},  {"4", 21},  {"5", 23},  {"6", 22},
    {"7", 26},  {"8", 28},  {"9", 25},  {"`", 50},  {"-", 27},  {"=", 24},  {"[", 33},  {"]", 30},
    {"\\", 42}, {":", 41},  {"'", 39},  {",", 43},  {".", 47},  {"/", 44},  {"SPACE", 49},
}};


}  // namespace

std::string uppercasedKeyName(std::string_view text) { return utf8::uppercased(text); }

// The binding {49, "Space"} gives "49-SPACE".
std::string KeyBinding::id() const { return fmt::format("{}-{}", keyCode, uppercasedKeyName(key)); }

const std::map<std::string, std::uint32_t, std::less<>>& KeyBinding::keyCodesByName() {
    static const auto table = [] {
        std::map<std::string, std::uint32_t, std::less<>> map;
        for (const TableRow& row : keyNameTable) map.emplace(row.name, row.code);
        return map;
    }();
    return table;
}

const std::vector<std::string>& KeyBinding::keyNamesInTableOrder() {
    static const auto names = [] {
        std::vector<std::string> list;
        for (const TableRow& row : keyNameTable) list.emplace_back(row.name);
        return list;
    }();
    return names;
}

const std::set<std::uint32_t>& KeyBinding::tableKeyCodes() {
    static const auto codes = [] {
        std::set<std::uint32_t> set;
        for (const TableRow& row : keyNameTable) set.insert(row.code);
        return set;
    }();
    return codes;
}

// Return (36) and 0 (29) have no row in the table, so only Space, "-" and "=" reduce the supported
// keys: 47 - 3 = 44.
const std::vector<KeyBinding>& KeyBinding::excludedKeys() {
    static const std::vector<KeyBinding> keys = [] {
        std::vector<KeyBinding> first{{49, "Space"}, {36, "Return"}, {29, "0"}};
        const std::vector<KeyBinding> second{{27, "-"}, {24, "="}};
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }();
    return keys;
}

const std::set<std::uint32_t>& KeyBinding::excludedKeyCodes() {
    static const auto codes = [] {
        std::set<std::uint32_t> set;
        for (const KeyBinding& key : excludedKeys()) set.insert(key.keyCode);
        return set;
    }();
    return codes;
}

const std::vector<std::string>& KeyBinding::temporaryShortcutKeyNames() {
    static const auto names = [] {
        std::vector<std::string> list;
        for (const TableRow& row : keyNameTable) {
            if (row.name != "SPACE") list.emplace_back(row.name);
        }
        return list;
    }();
    return names;
}

std::string KeyBinding::normalizedKeyName(std::string_view name) {
    // Tested before trimming, which would leave nothing of a single space.
    if (name == " ") return "SPACE";
    const std::string trimmedName = trimmed(name);
    // The size test comes first because std::equal reads as many characters from "space" as the
    // name has.
    if (trimmedName.size() == 5 && std::equal(trimmedName.begin(), trimmedName.end(), "space", [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        })) {
        return "SPACE";
    }
    // Both characters of this key give one name, the one its table row (41) carries.
    if (trimmedName == ";") return ":";
    return uppercasedKeyName(trimmedName);
}

std::optional<std::uint32_t> KeyBinding::keyCodeForKeyName(std::string_view normalizedName,
                                                           const os::KeyboardLayoutProvider& layouts) {
    // An empty name would match any key whose text trims away; no key is named that way.
    if (normalizedName.empty()) return std::nullopt;
    // "SPACE" goes straight to the table, whatever the layout types.
    if (normalizedName != "SPACE") {
        if (const auto layout = layouts.currentKeyboardLayout()) {
            for (const TableRow& row : keyNameTable) {
                if (row.code == spaceKeyCode) continue;
                const auto text = layout->textForKeyCode(static_cast<std::uint16_t>(row.code));
                // The layout's text is normalized like the name, so "z" matches "Z". Where the
                // layout types z on code 16, as the German one does, "Z" gives 16 and not the
                // table's 6. The first matching row wins.
                if (text && !text->empty() && normalizedKeyName(*text) == normalizedName) return row.code;
            }
        }
    }
    // Reached for "SPACE", without a current layout, or when no table key types the name.
    const auto& table = keyCodesByName();
    if (const auto it = table.find(normalizedName); it != table.end()) return it->second;
    return std::nullopt;
}

bool KeyBinding::isSupportedKeyCode(std::uint32_t keyCode) {
    return tableKeyCodes().contains(keyCode) && !excludedKeyCodes().contains(keyCode);
}

std::optional<KeyBinding> KeyBinding::parse(std::string_view name, std::optional<std::uint32_t> keyCode,
                                            const os::KeyboardLayoutProvider& layouts) {
    const std::string normalized = normalizedKeyName(name);
    if (keyCode) {
        // Name and code must each be in the table but need not share a row: "Z" with 16 is
        // accepted, since the layout may differ from the table.
        if (!keyCodesByName().contains(normalized) || !tableKeyCodes().contains(*keyCode)) return std::nullopt;
        if (normalized == "SPACE") {
            if (*keyCode != spaceKeyCode) return std::nullopt;
            // Stored as "Space", not "SPACE": equality compares the name exactly, so two spellings
            // would make two different bindings.
            return KeyBinding{spaceKeyCode, "Space"};
        }
        if (*keyCode == spaceKeyCode) return std::nullopt;
        return KeyBinding{*keyCode, normalized};
    }
    const auto code = keyCodeForKeyName(normalized, layouts);
    if (!code) return std::nullopt;
    return KeyBinding{*code, normalized == "SPACE" ? "Space" : normalized};
}

// Uses no layout, so name and code come from the same row. Of the 46 names without "SPACE", the
// support test drops "-" and "=", which leaves 44.
std::vector<KeyBinding> KeyBinding::temporaryShortcutKeyCandidates() {
    std::vector<KeyBinding> candidates;
    for (const std::string& name : temporaryShortcutKeyNames()) {
        const std::string normalized = normalizedKeyName(name);
        const auto it = keyCodesByName().find(normalized);
        if (it != keyCodesByName().end() && isSupportedKeyCode(it->second)) candidates.push_back({it->second, normalized});
    }
    return candidates;
}

std::string KeyBinding::keyDisplayName(std::string_view name) {
    std::string upper = uppercasedKeyName(name);
    if (upper == "SPACE") return localized("Space");
    return upper;
}

KeyBinding KeyBinding::decode(const SettingsValue& value) {
    const auto& layouts = value.context().keyboardLayouts;
    // A text that names no key is not refused here but goes on to the record path.
    if (const auto text = value.textIfPresent()) {
        const std::string normalized = normalizedKeyName(*text);
        if (const auto code = keyCodeForKeyName(normalized, layouts)) {
            return KeyBinding{*code, normalized == "SPACE" ? "Space" : normalized};
        }
    }
    const SettingsValue keyValue = value.requiredMember("key");
    const std::string written = keyValue.text();
    const auto keyCode = decodeOptional<std::uint32_t>(value, "keyCode");
    if (auto binding = parse(written, keyCode, layouts)) return std::move(*binding);
    if (keyCode && tableKeyCodes().contains(*keyCode) && *keyCode != spaceKeyCode) {
        // What the current layout types on a table key is written back with that key's code; it
        // must read back even when it is no table name, or one binding would fail the whole file.
        const std::string normalized = normalizedKeyName(written);
        // "Ö" with code 41 becomes {41, "Ö"}. "SPACE" stays refused with any code but 49, as in
        // parse.
        if (!normalized.empty() && normalized != "SPACE" && !keyCodesByName().contains(normalized)) {
            return KeyBinding{*keyCode, normalized};
        }
    }
    // No value is returned after this call, so it must not come back.
    keyValue.fail(SettingsDecodingError::Kind::dataCorrupted, "Unsupported shortcut key: " + written);
}

nlohmann::ordered_json KeyBinding::encoded() const {
    nlohmann::ordered_json object = encodedRecord(2);
    // "Space" is written as "SPACE"; normalizing turns it back into "Space" on reading.
    object["key"] = uppercasedKeyName(key);
    object["keyCode"] = keyCode;
    return object;
}

}  // namespace torvane
