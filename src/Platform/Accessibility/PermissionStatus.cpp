/*
 * Turns the permission status into a localized label; anything but granted reads as not enabled.
 */
#include "Platform/Accessibility/PermissionStatus.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

std::string displayName(PermissionStatus status) {
    return localized(status == PermissionStatus::granted ? "Enabled" : "Not Enabled");
}

}  // namespace torvane
