#pragma once

#include <string>
#include <vector>

#include "Platform/Hotkeys/ShortcutRegistrationOwner.hpp"

namespace torvane {

enum class ShortcutRegistrationFailureReason { systemRejected };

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
