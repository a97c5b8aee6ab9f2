#pragma once

#include <cstddef>
#include <functional>
#include <variant>

#include "Foundation/HashCombine.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"

namespace torvane {

// A screen of the Apps page above its list: the detail pane of one app, or the editor of one
// shortcut group. Routes of different kinds are never equal.
struct AppShortcutsRoute {
    struct ShortcutGroup {
        Uuid id;
        bool operator==(const ShortcutGroup&) const = default;
    };

    std::variant<InstalledAppSnapshot, ShortcutGroup> destination;

    static AppShortcutsRoute app(InstalledAppSnapshot app) { return {std::move(app)}; }
    static AppShortcutsRoute shortcutGroup(Uuid id) { return {ShortcutGroup{id}}; }

    bool operator==(const AppShortcutsRoute&) const = default;
};

}  // namespace torvane

template <>
struct std::hash<torvane::AppShortcutsRoute> {
    std::size_t operator()(const torvane::AppShortcutsRoute& route) const {
        std::size_t seed = route.destination.index();
        if (const auto* app = std::get_if<torvane::InstalledAppSnapshot>(&route.destination)) {
            torvane::hashCombine(seed, *app);
        } else {
            torvane::hashCombine(seed, std::get<torvane::AppShortcutsRoute::ShortcutGroup>(route.destination).id);
        }
        return seed;
    }
};
