#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace torvane {

namespace os {
class KeyboardLayoutProvider;
}
class SettingsValue;

// The key of a shortcut: the physical key (virtual key code), which registration uses, and its
// name, which the file, the command interface and the views show. The name is what the user's
// layout types on the key, so it need not be the key-name table's name for that code.
struct KeyBinding {
    std::uint32_t keyCode = 0;
    // Normalized (upper case); the space key is named "Space".
    std::string key;

    // The key code in decimal, "-", the key name uppercased.
    std::string id() const;

    bool operator==(const KeyBinding&) const = default;

    // The static key-name table of the US ANSI keyboard: 47 names and their codes.
    static const std::map<std::string, std::uint32_t, std::less<>>& keyCodesByName();
    // The table's names in the order of its source list.
    static const std::vector<std::string>& keyNamesInTableOrder();
    static const std::set<std::uint32_t>& tableKeyCodes();
    // Space, Return and 0, then "-" and "=": keys that never carry shortcuts.
    static const std::vector<KeyBinding>& excludedKeys();
    static const std::set<std::uint32_t>& excludedKeyCodes();
    // The table's names without "SPACE", in table order.
    static const std::vector<std::string>& temporaryShortcutKeyNames();

    static std::string normalizedKeyName(std::string_view name);
    // Through the current layout first (except for "SPACE"), then the table.
    static std::optional<std::uint32_t> keyCodeForKeyName(std::string_view normalizedName,
                                                          const os::KeyboardLayoutProvider& layouts);
    // A table code that is not excluded: 44 keys.
    static bool isSupportedKeyCode(std::uint32_t keyCode);
    // With a key code (what the recorder passes), the name must be a table name and the code a
    // table code; without one the code comes from `keyCodeForKeyName`.
    static std::optional<KeyBinding> parse(std::string_view name, std::optional<std::uint32_t> keyCode,
                                           const os::KeyboardLayoutProvider& layouts);
    // The supported table keys in table order, names and codes from the table alone.
    static std::vector<KeyBinding> temporaryShortcutKeyCandidates();
    // "Space" (localized) for the space key, else the name in upper case.
    static std::string keyDisplayName(std::string_view name);

    // A plain key-name text or a record {"key", "keyCode"}.
    static KeyBinding decode(const SettingsValue& value);
    // Always the record, with the name uppercased.
    nlohmann::ordered_json encoded() const;
};

// Upper case as key names use it (Unicode simple case mapping, so "ö" gives "Ö").
std::string uppercasedKeyName(std::string_view text);

}  // namespace torvane

template <>
struct std::hash<torvane::KeyBinding> {
    std::size_t operator()(const torvane::KeyBinding& binding) const noexcept {
        return std::hash<std::uint32_t>{}(binding.keyCode) * 31 ^ std::hash<std::string>{}(binding.key);
    }
};
