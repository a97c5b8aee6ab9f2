#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Foundation/Uuid.hpp"
#include "Settings/AppIdentity.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/RawValueEnum.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

class SettingsValue;

// Whether an app shortcut's window cycling takes the app's minimized windows.
enum class MinimizedWindowPolicy { ignoreWhenCycling, includeWhenCycling };

constexpr std::string_view rawValue(MinimizedWindowPolicy value) {
    return value == MinimizedWindowPolicy::ignoreWhenCycling ? "ignoreWhenCycling" : "includeWhenCycling";
}
template <>
struct EnumCases<MinimizedWindowPolicy> {
    static constexpr std::array all{MinimizedWindowPolicy::ignoreWhenCycling, MinimizedWindowPolicy::includeWhenCycling};
};

// An app shortcut: an app, its key and layer, and options.
struct AppBinding {
    Uuid id;
    AppIdentity app;
    KeyBinding keyBinding;
    HyperShortcutLayer shortcutLayer = HyperShortcutLayer::base;
    bool isPinned = false;
    // Lists of bindings are used in ascending display order.
    std::int64_t displayOrder = 0;
    MinimizedWindowPolicy minimizedWindowPolicy = MinimizedWindowPolicy::ignoreWhenCycling;

    bool operator==(const AppBinding&) const = default;

    static AppBinding decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
