/*
 * Converts login item statuses to their text names and back, with the reverse lookup built on the
 * forward one so the two spellings cannot drift apart.
 */
#include "OS/LoginItemService.hpp"

#include <array>

namespace torvane::os {

std::string_view rawValue(LoginItemStatus status) {
    switch (status) {
    case LoginItemStatus::notRegistered: return "notRegistered";
    case LoginItemStatus::enabled: return "enabled";
    case LoginItemStatus::requiresApproval: return "requiresApproval";
    case LoginItemStatus::notFound: return "notFound";
    }
    // Reached only by a value outside the four enumerators.
    return "notRegistered";
}

// The match is exact, including case. A new status must also join this array, or its name will not
// be recognised.
std::optional<LoginItemStatus> loginItemStatusFromRawValue(std::string_view text) {
    for (const auto status : std::array{LoginItemStatus::notRegistered, LoginItemStatus::enabled,
                                        LoginItemStatus::requiresApproval, LoginItemStatus::notFound}) {
        if (rawValue(status) == text) return status;
    }
    return std::nullopt;
}

}  // namespace torvane::os
