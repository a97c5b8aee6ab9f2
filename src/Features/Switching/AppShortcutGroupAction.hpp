#pragma once

#include <optional>

#include "Settings/AppIdentity.hpp"

namespace torvane {

// What one press of a shortcut group's key does: which member to bring forward, and how.
struct AppShortcutGroupAction {
    enum class Kind {
        // Switch to this running member.
        switchTo,
        // This member is not running: switching to it launches it.
        launch,
        // This member is the app in front and the group's only choice.
        alreadyFocused,
        // The group has nothing to switch to.
        unavailable,
    };

    Kind kind = Kind::unavailable;
    // Set for every kind but `unavailable`.
    std::optional<AppIdentity> member;

    static AppShortcutGroupAction switchTo(AppIdentity member) { return {Kind::switchTo, std::move(member)}; }
    static AppShortcutGroupAction launch(AppIdentity member) { return {Kind::launch, std::move(member)}; }
    static AppShortcutGroupAction alreadyFocused(AppIdentity member) {
        return {Kind::alreadyFocused, std::move(member)};
    }
    static AppShortcutGroupAction unavailable() { return {}; }

    // The same kind and, but for `unavailable`, equal members.
    bool operator==(const AppShortcutGroupAction&) const = default;
};

}  // namespace torvane
