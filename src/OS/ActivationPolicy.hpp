#pragma once

#include <optional>
#include <string_view>

namespace torvane::os {

// How an app takes part in the user interface.
enum class ActivationPolicy {
    regular,     // an ordinary app with a Dock icon and windows
    accessory,   // a menu-bar or helper app without Dock icon; it may show windows
    prohibited,  // a background process that never comes forward
};

// "regular", "accessory", "prohibited".
std::string_view rawValue(ActivationPolicy policy);
std::optional<ActivationPolicy> activationPolicyFromRawValue(std::string_view text);

}  // namespace torvane::os
