/*
 * Translates accessibility result codes into names and raw numbers back into codes. Both
 * directions scan the same table, so a code without a row has no name and cannot be recovered from
 * its number.
 */
#include "OS/AXError.hpp"

#include <array>
#include <utility>

namespace torvane::os {

namespace {

// The row count is part of the type, so adding a code means adding its row here and raising the
// 16.
constexpr std::array<std::pair<AXError, std::string_view>, 16> names{{
    {AXError::success, "success"},
    {AXError::failure, "failure"},
    {AXError::illegalArgument, "illegalArgument"},
    {AXError::invalidUIElement, "invalidUIElement"},
    {AXError::invalidUIElementObserver, "invalidUIElementObserver"},
    {AXError::cannotComplete, "cannotComplete"},
    {AXError::attributeUnsupported, "attributeUnsupported"},
    {AXError::actionUnsupported, "actionUnsupported"},
    {AXError::notificationUnsupported, "notificationUnsupported"},
    {AXError::notImplemented, "notImplemented"},
    {AXError::notificationAlreadyRegistered, "notificationAlreadyRegistered"},
    {AXError::notificationNotRegistered, "notificationNotRegistered"},
    {AXError::apiDisabled, "apiDisabled"},
    {AXError::noValue, "noValue"},
    {AXError::parameterizedAttributeUnsupported, "parameterizedAttributeUnsupported"},
    {AXError::notEnoughPrecision, "notEnoughPrecision"},
}};

}  // namespace

std::string_view axErrorName(AXError error) {
    for (const auto& [value, name] : names) {
        if (value == error) return name;
    }
    // Reached when the enum holds a number that has no row, which a cast from an integer can
    // produce.
    return "unknown";
}

// For example, -25204 gives cannotComplete, while -25215 matches no row and gives nothing.
std::optional<AXError> axErrorFromRawValue(std::int32_t value) {
    for (const auto& [error, name] : names) {
        if (rawValue(error) == value) return error;
    }
    return std::nullopt;
}

}  // namespace torvane::os
