#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace torvane {

class SettingsValue;

// The modifier chord of a shortcut. Stored as an object with all four flags, each required.
struct ShortcutModifierSet {
    bool command = false;
    bool control = false;
    bool option = false;
    bool shift = false;

    bool operator==(const ShortcutModifierSet&) const = default;

    // One symbol per flag that is on, Command first: ⌘ ⌃ ⌥ ⇧.
    std::string symbols() const;

    static ShortcutModifierSet decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane

template <>
struct std::hash<torvane::ShortcutModifierSet> {
    std::size_t operator()(const torvane::ShortcutModifierSet& set) const noexcept {
        return (set.command ? 1u : 0u) | (set.control ? 2u : 0u) | (set.option ? 4u : 0u) | (set.shift ? 8u : 0u);
    }
};
