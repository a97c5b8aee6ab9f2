/*
 * Applies a waiting route to the Apps page, looks up the group a route names, and supplies the
 * starting values of a new group.
 */
#include "Features/AppShortcuts/Bindings/AppShortcutsNavigation.hpp"

#include <algorithm>

#include "Foundation/Localization.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane {

void AppShortcutsNavigation::takePendingRoute(std::optional<AppShortcutsRoute>& pending) {
    if (!pending) return;
    path = {std::move(*pending)};
    // Moving the value out leaves the optional engaged, so without the reset the next call would
    // apply the route again.
    pending.reset();
}

std::optional<AppShortcutGroup> shortcutGroupForRoute(const std::vector<AppShortcutGroup>& groups, const Uuid& id) {
    for (const AppShortcutGroup* group : inDisplayOrder(groups)) {
        if (group->id == id) return *group;
    }
    return std::nullopt;
}

AppShortcutGroup makeNewShortcutGroup(const std::vector<AppShortcutGroup>& existingGroups, Uuid id) {
    std::int64_t order = 0;
    if (!existingGroups.empty()) {
        // One past the highest order, not the count: orders 0 and 4 give 5. `max` needs a range
        // that is not empty.
        order = std::ranges::max(existingGroups, {}, &AppShortcutGroup::displayOrder).displayOrder + 1;
    }
    return AppShortcutGroup{
        .id = id,
        .name = localized("New Shortcut Group"),
        .keyBinding = std::nullopt,
        .shortcutLayer = HyperShortcutLayer::base,
        .cycleMode = AppShortcutGroupCycleMode::allApps,
        .whenNoAppsAreOpen = AppShortcutGroupEmptyAction::doNothing(),
        .members = {},
        .displayOrder = order,
    };
}

}  // namespace torvane
