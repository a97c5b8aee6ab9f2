#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "Settings/KeyBinding.hpp"

namespace torvane {

class SettingsValue;

// The Quick Layout action key setting: Shift, or a custom key.
class LayoutActionKeySelection {
public:
    static LayoutActionKeySelection shift() { return LayoutActionKeySelection(std::nullopt); }
    static LayoutActionKeySelection custom(KeyBinding key) { return LayoutActionKeySelection(std::move(key)); }

    bool isCustom() const { return customKey_.has_value(); }
    // The custom key; nothing for Shift.
    const std::optional<KeyBinding>& customKey() const { return customKey_; }

    bool operator==(const LayoutActionKeySelection&) const = default;

    // {"kind": "shift"} or {"kind": "custom", "keyBinding": …}. A missing kind, a custom kind
    // without a key, or a key that cannot carry shortcuts reads as Shift; a kind other than the
    // two fails.
    static LayoutActionKeySelection decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;

private:
    explicit LayoutActionKeySelection(std::optional<KeyBinding> key) : customKey_(std::move(key)) {}

    std::optional<KeyBinding> customKey_;
};

}  // namespace torvane
