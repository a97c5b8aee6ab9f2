/*
 * Turns each edit of a binding, destination or group into a list of steps, without touching a
 * store itself. An operation copies the given settings, changes the copy through the id helpers
 * below, and moves it into the last `Assign`. The caller has to carry out the steps in order,
 * since the intermediate states and the place of `Save` are part of the result. An edit with no
 * steps means that there is nothing to do.
 */
#include "Settings/ShortcutEditing.hpp"

#include <algorithm>

namespace torvane {
namespace {

using Assign = ShortcutEdit::Assign;
using Save = ShortcutEdit::Save;
using Record = ShortcutEdit::Record;

// The pointer leads into `list` and goes stale once the list grows, shrinks or is moved from. With
// duplicate ids, only the first record is reachable this way.
template <class Item>
Item* firstWithID(std::vector<Item>& list, const Uuid& id) {
    const auto found = std::ranges::find(list, id, &Item::id);
    return found == list.end() ? nullptr : &*found;
}

// Replaces the first record with the same id whole, or appends.
template <class Item>
void replaceOrAppend(std::vector<Item>& list, const Item& record) {
    if (Item* existing = firstWithID(list, record.id)) {
        *existing = record;
    } else {
        list.push_back(record);
    }
}

// Removes every record with the id; true when one was.
template <class Item>
bool removeAll(std::vector<Item>& list, const Uuid& id) {
    // The count of erased records becomes the flag, so two records sharing the id both go and
    // still give one true.
    return std::erase_if(list, [&](const Item& record) { return record.id == id; }) > 0;
}

}  // namespace

// Searches from the back, so for the steps Assign, Assign, Save, Record the second `Assign` wins.
// The result is a reference into this edit or to `before`, so whichever it came from must outlive
// its use.
const AppSettings& ShortcutEdit::settingsAfter(const AppSettings& before) const {
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (const auto* assign = std::get_if<Assign>(&*step)) return assign->settings;
    }
    return before;
}

ShortcutEdit ShortcutEditing::setMinimizedWindowPolicy(const AppSettings& settings, MinimizedWindowPolicy policy, const Uuid& id) {
    AppSettings changed = settings;
    AppBinding* binding = firstWithID(changed.bindings, id);
    if (binding == nullptr || binding->minimizedWindowPolicy == policy) return {};
    binding->minimizedWindowPolicy = policy;
    return {{Assign{std::move(changed)}, Save{}, Record{"minimizedWindowPolicy", std::string(rawValue(policy))}}};
}

ShortcutEdit ShortcutEditing::updateBindingShortcut(const AppSettings& settings, const Uuid& id, std::uint32_t keyCode, std::string key,
                                                    HyperShortcutLayer layer) {
    AppSettings changed = settings;
    AppBinding* binding = firstWithID(changed.bindings, id);
    if (binding == nullptr) return {};
    ShortcutEdit edit;
    binding->keyBinding = KeyBinding{keyCode, std::move(key)};
    // Copied, not moved, because `binding` points into `changed` and the layer is still to be
    // written through it. This first snapshot pairs the new key with the old layer.
    edit.steps.push_back(Assign{changed});
    binding->shortcutLayer = layer;
    edit.steps.push_back(Assign{std::move(changed)});
    edit.steps.push_back(Save{});
    edit.steps.push_back(Record{"appShortcutKey", "changed"});
    return edit;
}

ShortcutEdit ShortcutEditing::removeBinding(const AppSettings& settings, const Uuid& id) {
    AppSettings changed = settings;
    const bool removed = removeAll(changed.bindings, id);
    // Saved even when nothing matched, so the file is written back unchanged.
    ShortcutEdit edit{{Assign{std::move(changed)}, Save{}}};
    if (removed) edit.steps.push_back(Record{"appShortcut", "removed"});
    return edit;
}

ShortcutEdit ShortcutEditing::saveDestinationBinding(const AppSettings& settings, const DestinationBinding& binding) {
    AppSettings changed = settings;
    replaceOrAppend(changed.destinationBindings, binding);
    return {{Assign{std::move(changed)}, Save{}, Record{"destinationShortcut", "saved"}}};
}

ShortcutEdit ShortcutEditing::removeDestinationBinding(const AppSettings& settings, const Uuid& id) {
    AppSettings changed = settings;
    const bool removed = removeAll(changed.destinationBindings, id);
    // The assignment stands even when no id matched, so the settings are still stored once with
    // equal content; only the later steps depend on `removed`.
    ShortcutEdit edit{{Assign{std::move(changed)}}};
    if (removed) {
        edit.steps.push_back(Save{});
        edit.steps.push_back(Record{"destinationShortcut", "removed"});
    }
    return edit;
}

ShortcutEdit ShortcutEditing::saveShortcutGroup(const AppSettings& settings, const AppShortcutGroup& group) {
    AppSettings changed = settings;
    replaceOrAppend(changed.shortcutGroups, group);
    return {{Assign{std::move(changed)}, Save{}, Record{"shortcutGroup", "saved"}}};
}

ShortcutEdit ShortcutEditing::removeShortcutGroup(const AppSettings& settings, const Uuid& id) {
    AppSettings changed = settings;
    const bool removed = removeAll(changed.shortcutGroups, id);
    // As with destinations, an unknown id still yields this one assignment.
    ShortcutEdit edit{{Assign{std::move(changed)}}};
    if (removed) {
        edit.steps.push_back(Save{});
        edit.steps.push_back(Record{"shortcutGroup", "removed"});
    }
    return edit;
}

}  // namespace torvane
