#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Hotkeys/ShortcutRegistrationOwner.hpp"

namespace torvane {

// Why a shortcut could not be registered: the operating system refused it.
enum class ShortcutRegistrationFailureReason { systemRejected };

constexpr std::string_view rawValue(ShortcutRegistrationFailureReason) { return "systemRejected"; }

// One shortcut whose registration the operating system refused.
struct ShortcutRegistrationFailure {
    ShortcutRegistrationOwner owner;
    // What the shortcut triggers, as the registering caller names it.
    std::string label;
    // The shortcut as shown to the user.
    std::string shortcutDisplayText;
    ShortcutRegistrationFailureReason reason = ShortcutRegistrationFailureReason::systemRejected;

    // Failures of one owner share their id.
    std::string id() const { return owner.identifier(); }

    bool operator==(const ShortcutRegistrationFailure&) const = default;
};

// The failures of one registration pass, in the order met; empty when every shortcut registered.
struct ShortcutRegistrationOutcome {
    std::vector<ShortcutRegistrationFailure> failures;

    bool operator==(const ShortcutRegistrationOutcome&) const = default;
};

}  // namespace torvane
