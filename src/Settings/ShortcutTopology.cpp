/*
 * Flattens the settings into one ordered list of owner, key and layer, then answers questions
 * about a key code on a layer by scanning that list. `build` adds the user's own shortcuts first,
 * derives the second-layer markers from what is there so far, and only then adds layout keys and
 * extra entries. Duplicates are kept on purpose, because several entries for one key code and
 * layer are what a conflict looks like. The printing functions at the end turn owners and entries
 * into readable text.
 */
#include "Settings/ShortcutTopology.hpp"

#include <algorithm>
#include <iterator>
#include <ostream>

#include "Settings/AppSettings.hpp"
#include "Settings/ReservedLayoutControlShortcuts.hpp"
#include "Settings/SecondShortcutLayerAvailability.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane {
namespace {

using Entry = ShortcutTopology::Entry;
using Owner = ShortcutTopology::Owner;

// An absent key adds no entry, whatever layer is stored beside it.
void appendGlobalShortcut(std::vector<Entry>& entries, const std::optional<KeyBinding>& key, HyperShortcutLayer layer, Owner owner) {
    if (key) entries.push_back({std::move(owner), *key, layer});
}

void appendOnBothLayers(std::vector<Entry>& entries, const Owner& owner, const KeyBinding& key) {
    entries.push_back({owner, key, HyperShortcutLayer::base});
    entries.push_back({owner, key, HyperShortcutLayer::second});
}

// One marker per key code that the owners collected so far put on an unusable second layer, so
// each such shortcut shows up as a conflict. Markers follow the first appearance of their key code.
void appendSecondLayerMarkers(std::vector<Entry>& entries, const AppSettings& settings) {
    const auto reason = unavailableReason(secondShortcutLayerAvailability(settings));
    // No reason means no markers, and the entries stay as they are.
    if (!reason) return;
    // These pointers lead into `entries`, so nothing may be added to it while they are in use.
    // That is why the markers are built in a list of their own, with copied keys, and inserted
    // last.
    std::vector<const KeyBinding*> firstKeys;
    for (const auto& entry : entries) {
        if (entry.layer != HyperShortcutLayer::second) continue;
        // Compares key codes alone: second-layer entries with codes 40, 12 and 40 give two
        // markers, for 40 and then 12, even if the key texts differ.
        const bool seen = std::ranges::any_of(firstKeys, [&](const KeyBinding* key) { return key->keyCode == entry.keyBinding.keyCode; });
        if (!seen) firstKeys.push_back(&entry.keyBinding);
    }
    std::vector<Entry> markers;
    markers.reserve(firstKeys.size());
    for (const KeyBinding* key : firstKeys) markers.push_back({Owner::secondLayerUnavailable(*reason), *key, HyperShortcutLayer::second});
    entries.insert(entries.end(), std::make_move_iterator(markers.begin()), std::make_move_iterator(markers.end()));
}

}  // namespace

ShortcutTopology ShortcutTopology::build(const AppSettings& settings, std::vector<Entry> extraEntries) {
    std::vector<Entry> entries;
    // Only a capacity hint; the list still grows if the global, marker and layout entries need
    // more than the allowance.
    entries.reserve(settings.bindings.size() + settings.destinationBindings.size() + settings.shortcutGroups.size() + 32 +
                    extraEntries.size());

    for (const AppBinding* binding : inDisplayOrder(settings.bindings)) {
        entries.push_back({Owner::appBinding(binding->id, binding->app.fallbackName), binding->keyBinding, binding->shortcutLayer});
    }
    // Destinations keep their stored order, unlike app bindings and groups, which are sorted for
    // this pass without changing the settings.
    for (const auto& destination : settings.destinationBindings) {
        if (!destination.keyBinding) continue;
        entries.push_back({Owner::destinationBinding(destination.id, destination.displayName()), *destination.keyBinding,
                           destination.shortcutLayer});
    }
    for (const AppShortcutGroup* group : inDisplayOrder(settings.shortcutGroups)) {
        if (!group->keyBinding) continue;
        entries.push_back({Owner::shortcutGroup(group->id, group->displayName()), *group->keyBinding, group->shortcutLayer});
    }
    appendGlobalShortcut(entries, settings.cycleAppWindowsShortcut, settings.cycleAppWindowsShortcutLayer, Owner::cycleAppWindows());
    appendGlobalShortcut(entries, settings.cycleWorkspaceWindowsShortcut, settings.cycleWorkspaceWindowsShortcutLayer,
                         Owner::cycleWorkspaceWindows());
    appendGlobalShortcut(entries, settings.windowHistoryBackShortcut, settings.windowHistoryBackShortcutLayer, Owner::windowHistoryBack());
    appendGlobalShortcut(entries, settings.windowHistoryForwardShortcut, settings.windowHistoryForwardShortcutLayer,
                         Owner::windowHistoryForward());

    // Only the user's own shortcuts can sit on an unusable layer; the layout keys below are
    // entered on both layers by design.
    appendSecondLayerMarkers(entries, settings);

    // With the layout turned off, a custom action key claims nothing and stays free for other
    // owners.
    if (settings.isLayoutEnabled && settings.layoutActionKey.customKey()) {
        appendOnBothLayers(entries, Owner::layoutActionKey(), *settings.layoutActionKey.customKey());
    }
    for (auto& reserved : reservedLayoutControlShortcuts(settings.isLayoutEnabled, settings.usesVimNavigationKeys)) {
        // Moving the name out leaves `keyBinding` intact, as they are separate fields.
        appendOnBothLayers(entries, Owner::reserved(std::move(reserved.name)), reserved.keyBinding);
    }
    // Extra entries come after the marker step, so one on an unusable second layer gets no marker
    // of its own.
    entries.insert(entries.end(), std::make_move_iterator(extraEntries.begin()), std::make_move_iterator(extraEntries.end()));
    return ShortcutTopology{std::move(entries)};
}

// One entry with a different owner is enough for false: if two bindings share a key, it is
// available to neither. A second-layer marker counts as such an owner, so on an unusable layer a
// shortcut already in the settings is not available even to its own holder. A key code without
// entries is available to everyone.
bool ShortcutTopology::isAvailable(std::uint32_t keyCode, HyperShortcutLayer layer, const std::optional<Owner>& owner) const {
    for (const auto& entry : entries) {
        if (entry.keyBinding.keyCode != keyCode || entry.layer != layer) continue;
        if (!owner || entry.owner != *owner) return false;
    }
    return true;
}

// An owner that holds the same key code and layer in two entries is listed twice.
std::vector<ShortcutTopology::Owner> ShortcutTopology::owners(std::uint32_t keyCode, HyperShortcutLayer layer) const {
    std::vector<Owner> result;
    for (const auto& entry : entries) {
        if (entry.keyBinding.keyCode == keyCode && entry.layer == layer) result.push_back(entry.owner);
    }
    return result;
}

// Returns copies, so the result stays valid after the settings change.
std::vector<DestinationBinding> assignedDestinationBindings(const AppSettings& settings) {
    std::vector<DestinationBinding> assigned;
    for (const auto& destination : settings.destinationBindings) {
        if (destination.keyBinding) assigned.push_back(destination);
    }
    return assigned;
}

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a new kind
// without a text.
const char* kindText(Owner::Kind kind) {
    switch (kind) {
        case Owner::Kind::appBinding: return "appBinding";
        case Owner::Kind::destinationBinding: return "destinationBinding";
        case Owner::Kind::shortcutGroup: return "shortcutGroup";
        case Owner::Kind::cycleAppWindows: return "cycleAppWindows";
        case Owner::Kind::cycleWorkspaceWindows: return "cycleWorkspaceWindows";
        case Owner::Kind::windowHistoryBack: return "windowHistoryBack";
        case Owner::Kind::windowHistoryForward: return "windowHistoryForward";
        case Owner::Kind::layoutActionKey: return "layoutActionKey";
        case Owner::Kind::reserved: return "reserved";
        case Owner::Kind::secondLayerUnavailable: return "secondLayerUnavailable";
        case Owner::Kind::temporaryShortcut: return "temporaryShortcut";
    }
    return "";
}

}  // namespace

// Has the signature GoogleTest looks for when it prints a value. A kind without id and name prints
// alone, as in `cycleAppWindows`; a reserved key named Left prints as `reserved("Left")`.
void PrintTo(const ShortcutTopology::Owner& owner, std::ostream* stream) {
    *stream << kindText(owner.kind());
    if (owner.id() || !owner.name().empty()) {
        *stream << "(";
        // The id comes first, followed by a comma, and the quoted name follows even when it is
        // empty.
        if (owner.id()) *stream << owner.id()->text() << ", ";
        *stream << '"' << owner.name() << "\")";
    }
}

void PrintTo(const ShortcutTopology::Entry& entry, std::ostream* stream) {
    // Prints the owner first, then the key code, the quoted key text and the layer, so entries
    // that differ only in key text can be told apart.
    PrintTo(entry.owner, stream);
    *stream << " " << entry.keyBinding.keyCode << " \"" << entry.keyBinding.key << "\" " << rawValue(entry.layer);
}

}  // namespace torvane
