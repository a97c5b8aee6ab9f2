#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace torvane::os {

// Result codes of the accessibility interface, with the platform's values.
enum class AXError : std::int32_t {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    invalidUIElementObserver = -25203,
    // Also what a call gives when the app did not answer within the messaging time-out.
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notificationUnsupported = -25207,
    notImplemented = -25208,
    notificationAlreadyRegistered = -25209,
    notificationNotRegistered = -25210,
    apiDisabled = -25211,
    noValue = -25212,
    parameterizedAttributeUnsupported = -25213,
    notEnoughPrecision = -25214,
};

constexpr std::int32_t rawValue(AXError error) { return static_cast<std::int32_t>(error); }
// The case name: "success", "cannotComplete", ...
std::string_view axErrorName(AXError error);
std::optional<AXError> axErrorFromRawValue(std::int32_t value);

}  // namespace torvane::os
