/*
 * Finds shortcuts claimed by more than one owner and answers whether a key is reserved. Both start
 * from a topology, a flat list of entries that pair a key and a layer with an owner. Entries are
 * grouped by key code and layer, and each group of two or more becomes one conflict, with its
 * owners sorted into the matching lists and flags.
 */
#include "Settings/ShortcutConflicts.hpp"

#include <map>
#include <string_view>
#include <utility>

#include "Foundation/Localization.hpp"
#include "Settings/AppSettings.hpp"

namespace torvane {
namespace {

using Owner = ShortcutTopology::Owner;
using Entry = ShortcutTopology::Entry;

// Key code first, then the layer's raw value as text, so "base" comes before "second".
struct ConflictOrder {
    // Orders (4, base), (4, second), (5, base). Two identities count as the same group only when
    // key code and layer both match.
    bool operator()(const ShortcutTopology::Identity& a, const ShortcutTopology::Identity& b) const {
        if (a.keyCode != b.keyCode) return a.keyCode < b.keyCode;
        return rawValue(a.layer) < rawValue(b.layer);
    }
};

// Files one claimant under its kind. Names may repeat but ids do not: two bindings of an equally
// named app give that name twice and two ids.
void add(ShortcutConflict& conflict, const Owner& owner) {
    switch (owner.kind()) {
        case Owner::Kind::appBinding:
            conflict.appNames.push_back(owner.name());
            // The id is dereferenced without a check, so an owner of this kind must carry one. The
            // same goes for destinations and groups.
            conflict.bindingIDs.insert(*owner.id());
            break;
        case Owner::Kind::destinationBinding:
            conflict.destinationNames.push_back(owner.name());
            conflict.destinationBindingIDs.insert(*owner.id());
            break;
        case Owner::Kind::shortcutGroup:
            conflict.groupNames.push_back(owner.name());
            conflict.groupIDs.insert(*owner.id());
            break;
        case Owner::Kind::reserved:
        case Owner::Kind::secondLayerUnavailable: conflict.reservedShortcutNames.push_back(owner.name()); break;
        case Owner::Kind::layoutActionKey: conflict.reservedShortcutNames.push_back(localized("Layout action key")); break;
        case Owner::Kind::cycleAppWindows: conflict.includesCycleAppWindowsShortcut = true; break;
        case Owner::Kind::cycleWorkspaceWindows: conflict.includesCycleWorkspaceWindowsShortcut = true; break;
        case Owner::Kind::windowHistoryBack: conflict.includesWindowHistoryBackShortcut = true; break;
        case Owner::Kind::windowHistoryForward: conflict.includesWindowHistoryForwardShortcut = true; break;
        // Leaves no trace in the conflict, yet its entry still counts as a claimant. An app
        // binding and a temporary shortcut on one key give a conflict that lists only the app.
        case Owner::Kind::temporaryShortcut: break;
    }
}

}  // namespace

std::vector<ShortcutConflict> shortcutConflicts(const ShortcutTopology& topology, const ShortcutModifierSet& modifiers) {
    // The ordered map both groups the entries by identity and gives the result order.
    std::map<ShortcutTopology::Identity, std::vector<const Entry*>, ConflictOrder> groups;
    // Stores pointers into the topology, which outlives the map. Entries are appended in topology
    // order, so the names keep that order.
    for (const auto& entry : topology.entries) groups[{entry.keyBinding.keyCode, entry.layer}].push_back(&entry);

    std::vector<ShortcutConflict> conflicts;
    for (const auto& [identity, entries] : groups) {
        // A key with a single claimant is no conflict.
        if (entries.size() < 2) continue;
        ShortcutConflict conflict;
        conflict.keyBinding = entries.front()->keyBinding;
        conflict.modifiers = modifiers;
        conflict.layer = identity.layer;
        for (const Entry* entry : entries) add(conflict, entry->owner);
        conflicts.push_back(std::move(conflict));
    }
    return conflicts;
}

std::vector<ShortcutConflict> shortcutConflicts(const AppSettings& settings) {
    // The temporary topology lives until the call has returned, and the conflicts copy what they
    // take from it, so no pointer into it remains.
    return shortcutConflicts(ShortcutTopology::build(settings), settings.appShortcutModifiers);
}

bool isReservedShortcut(const AppSettings& settings, std::uint32_t keyCode, HyperShortcutLayer layer) {
    for (const auto& owner : ShortcutTopology::build(settings).owners(keyCode, layer)) {
        // One such owner is enough, even without a second claimant. A second-layer reason does not
        // count here, although a conflict lists it among the reserved names.
        if (owner.kind() == Owner::Kind::reserved || owner.kind() == Owner::Kind::layoutActionKey) return true;
    }
    return false;
}

}  // namespace torvane
