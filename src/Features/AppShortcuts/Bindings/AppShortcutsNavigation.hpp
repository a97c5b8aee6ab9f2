#pragma once

#include <optional>
#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutsRoute.hpp"
#include "Settings/AppShortcutGroup.hpp"

namespace torvane {

// The Apps page's navigation stack above its list: the screens the user opened, in order. A fresh
// page shows the list alone.
struct AppShortcutsNavigation {
    std::vector<AppShortcutsRoute> path;

    bool operator==(const AppShortcutsNavigation&) const = default;

    // Pushes the route on top of what is open.
    void open(AppShortcutsRoute route) { path.push_back(std::move(route)); }
    // Goes back one screen; nothing on the list.
    void goBack() {
        if (!path.empty()) path.pop_back();
    }
    // A route another part of the program left for the page replaces the whole path, so the list is
    // its only back step; nothing pending leaves the path alone. The pending route is taken.
    void takePendingRoute(std::optional<AppShortcutsRoute>& pending);
};

// The group a group route opens: the first of the profile's groups in display order with its id.
std::optional<AppShortcutGroup> shortcutGroupForRoute(const std::vector<AppShortcutGroup>& groups, const Uuid& id);

// A new group as the page creates it: "New Shortcut Group", no shortcut and no members, cycling
// through all apps, doing nothing when none is open, ordered after every existing group.
AppShortcutGroup makeNewShortcutGroup(const std::vector<AppShortcutGroup>& existingGroups, Uuid id);

}  // namespace torvane
