#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// Whether this program may read and drive other apps' windows (accessibility trust). Never
// cached: read it afresh from the permission client whenever it matters.
enum class PermissionStatus { granted, deniedOrNotDetermined };

// "granted", "deniedOrNotDetermined".
constexpr std::string_view rawValue(PermissionStatus status) {
    return status == PermissionStatus::granted ? "granted" : "deniedOrNotDetermined";
}

template <>
struct EnumCases<PermissionStatus> {
    static constexpr std::array all{PermissionStatus::granted, PermissionStatus::deniedOrNotDetermined};
};

// "Enabled" or "Not Enabled", in the user's language.
std::string displayName(PermissionStatus status);

}  // namespace torvane
