/*
 * Gives a shortcut conflict its text id, a readable dump and a hash. The id leaves out the display
 * names, while the dump puts them after the id. The hash takes in every field, as the defaulted
 * equality does, so equal conflicts have equal hashes.
 */
#include "Settings/ShortcutConflict.hpp"

#include <algorithm>
#include <ostream>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace torvane {
namespace {

// A set of ids runs in byte order, which is also the text order of their fixed-width upper-case
// hexadecimal form.
std::string joinedIDs(const std::set<Uuid>& ids) {
    std::string joined;
    for (const auto& id : ids) {
        // The comma goes before every id except the first. An empty set gives empty text.
        if (!joined.empty()) joined += ',';
        joined += id.text();
    }
    return joined;
}

const char* flag(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string ShortcutConflict::id() const {
    // The names come from our own string tables, which hold canonically composed text, so UTF-8
    // byte order is the order of their Unicode scalars.
    std::vector<std::string> reservedNames = reservedShortcutNames;
    // Sorts a copy, so the same reserved names in another order give the same id while the member
    // itself keeps the topology's order.
    std::ranges::sort(reservedNames);
    // There are eleven fields. An empty list leaves its field blank but keeps the colons around
    // it, so later fields hold their place.
    return fmt::format("{}:{}:{}:{}:{}:{}:{}:{}:{}:{}:{}", keyBinding.keyCode, rawValue(layer), modifiers.symbols(),
                       fmt::join(reservedNames, ","), flag(includesCycleAppWindowsShortcut),
                       flag(includesCycleWorkspaceWindowsShortcut), flag(includesWindowHistoryBackShortcut),
                       flag(includesWindowHistoryForwardShortcut), joinedIDs(bindingIDs), joinedIDs(destinationBindingIDs),
                       joinedIDs(groupIDs));
}

// Adds the names and the key text, which the id leaves out, so that two conflicts with equal ids
// can still be told apart in output.
void PrintTo(const ShortcutConflict& conflict, std::ostream* stream) {
    *stream << conflict.id() << " apps [" << fmt::format("{}", fmt::join(conflict.appNames, ", ")) << "] destinations ["
            << fmt::format("{}", fmt::join(conflict.destinationNames, ", ")) << "] groups ["
            << fmt::format("{}", fmt::join(conflict.groupNames, ", ")) << "] key \"" << conflict.keyBinding.key << "\"";
}

}  // namespace torvane

std::size_t std::hash<torvane::ShortcutConflict>::operator()(const torvane::ShortcutConflict& conflict) const noexcept {
    std::size_t hash = std::hash<torvane::KeyBinding>{}(conflict.keyBinding);
    // Multiplying before the exclusive or makes order count. From 0, combining 1 then 2 gives
    // 1000003 ^ 2 = 1000001, while 2 then 1 gives 2000006 ^ 1 = 2000007.
    const auto combine = [&hash](std::size_t value) { hash = hash * 1'000'003u ^ value; };
    combine(std::hash<torvane::ShortcutModifierSet>{}(conflict.modifiers));
    combine(static_cast<std::size_t>(conflict.layer));
    const auto combineTexts = [&](const std::vector<std::string>& texts) {
        for (const auto& text : texts) combine(std::hash<std::string>{}(text));
        // The count marks where a list ends, so an item that moves from one list to another
        // changes the sequence that is hashed.
        combine(texts.size());
    };
    const auto combineIDs = [&](const std::set<torvane::Uuid>& ids) {
        // A set runs in sorted order, so the order in which ids were inserted has no effect.
        for (const auto& id : ids) combine(std::hash<torvane::Uuid>{}(id));
        combine(ids.size());
    };
    combineTexts(conflict.appNames);
    combineIDs(conflict.bindingIDs);
    combineTexts(conflict.destinationNames);
    combineIDs(conflict.destinationBindingIDs);
    combineTexts(conflict.groupNames);
    combineIDs(conflict.groupIDs);
    combineTexts(conflict.reservedShortcutNames);
    // Each flag enters as 0 or 1, in a fixed position.
    combine(conflict.includesCycleAppWindowsShortcut);
    combine(conflict.includesCycleWorkspaceWindowsShortcut);
    combine(conflict.includesWindowHistoryBackShortcut);
    combine(conflict.includesWindowHistoryForwardShortcut);
    return hash;
}
