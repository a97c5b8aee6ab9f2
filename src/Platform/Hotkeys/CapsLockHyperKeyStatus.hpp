#pragma once

#include <string>
#include <string_view>

namespace torvane {

// What the built-in Hyper key is doing, as the settings, welcome pages and health center show it.
enum class CapsLockHyperKeyStatus {
    disabled,
    active,
    permissionRequired,
    conflictingRemap,
    noKeyboard,
    physicalKeyHeld,
    unavailable,
};

// "disabled", "active", "permissionRequired", ...
std::string_view rawValue(CapsLockHyperKeyStatus status);
// The localized title, "Disabled", "Active", "Permission Needed", ...
std::string titleText(CapsLockHyperKeyStatus status);
// The localized explanation shown under the title.
std::string detailText(CapsLockHyperKeyStatus status);

}  // namespace torvane
