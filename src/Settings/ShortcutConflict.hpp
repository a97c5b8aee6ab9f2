#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Uuid.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// One shortcut (a key code on a layer) that more than one owner claims. Name lists keep the
// topology's order and their duplicates; the id sets say which records take part.
struct ShortcutConflict {
    // Of the first claimant in topology order.
    KeyBinding keyBinding;
    // The profile's app shortcut chord when the list was built.
    ShortcutModifierSet modifiers;
    HyperShortcutLayer layer = HyperShortcutLayer::base;
    std::vector<std::string> appNames;
    std::set<Uuid> bindingIDs;
    std::vector<std::string> destinationNames;
    std::set<Uuid> destinationBindingIDs;
    std::vector<std::string> groupNames;
    std::set<Uuid> groupIDs;
    // Reserved control names, second-layer reasons and "Layout action key", in topology order.
    std::vector<std::string> reservedShortcutNames;
    bool includesCycleAppWindowsShortcut = false;
    bool includesCycleWorkspaceWindowsShortcut = false;
    bool includesWindowHistoryBackShortcut = false;
    bool includesWindowHistoryForwardShortcut = false;

    bool operator==(const ShortcutConflict&) const = default;

    // Tells the conflicts of one list apart: key code, layer, modifier symbols, the sorted
    // reserved names, the four flags and the sorted ids, joined by ":". Names of apps,
    // destinations and groups take no part.
    std::string id() const;
};

void PrintTo(const ShortcutConflict& conflict, std::ostream* stream);

}  // namespace torvane

template <>
struct std::hash<torvane::ShortcutConflict> {
    std::size_t operator()(const torvane::ShortcutConflict& conflict) const noexcept;
};
