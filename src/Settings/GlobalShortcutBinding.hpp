#pragma once

#include <cstddef>
#include <functional>

#include <nlohmann/json.hpp>

#include "Settings/KeyBinding.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

class SettingsValue;

// A complete key shortcut as the global shortcut engine registers it: key, chord and layer.
struct GlobalShortcutBinding {
    KeyBinding keyBinding;
    ShortcutModifierSet modifiers;
    HyperShortcutLayer layer = HyperShortcutLayer::base;

    bool operator==(const GlobalShortcutBinding&) const = default;

    // "layer" may be absent (the base layer); the other two are required.
    static GlobalShortcutBinding decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane

template <>
struct std::hash<torvane::GlobalShortcutBinding> {
    std::size_t operator()(const torvane::GlobalShortcutBinding& binding) const noexcept {
        std::size_t hash = std::hash<torvane::KeyBinding>{}(binding.keyBinding);
        hash = hash * 31 + std::hash<torvane::ShortcutModifierSet>{}(binding.modifiers);
        return hash * 31 + std::hash<std::string_view>{}(torvane::rawValue(binding.layer));
    }
};
