/*
 * Builds the edits that find their target by something other than a plain binding id: an app's
 * identity, one of the global shortcuts, or a destination whose folder changes. Each works on a
 * copy of the settings and returns the steps for the caller to run in order. Global shortcuts go
 * through a table of member pointers, so one body serves them all.
 */
#include <algorithm>
#include <limits>

#include "Settings/ShortcutEditing.hpp"

namespace torvane {
namespace {

using Assign = ShortcutEdit::Assign;
using Save = ShortcutEdit::Save;
using Record = ShortcutEdit::Record;

// Member pointers name fields without binding to an object, so the same pair can be applied to any
// `AppSettings` copy. Key and layer must belong to the same shortcut.
struct GlobalShortcutFields {
    std::optional<KeyBinding> AppSettings::*key;
    HyperShortcutLayer AppSettings::*layer;
};

GlobalShortcutFields fieldsOf(GlobalShortcut shortcut) {
    switch (shortcut) {
        case GlobalShortcut::cycleAppWindows: return {&AppSettings::cycleAppWindowsShortcut, &AppSettings::cycleAppWindowsShortcutLayer};
        case GlobalShortcut::cycleWorkspaceWindows:
            return {&AppSettings::cycleWorkspaceWindowsShortcut, &AppSettings::cycleWorkspaceWindowsShortcutLayer};
        case GlobalShortcut::windowHistoryBack: return {&AppSettings::windowHistoryBackShortcut, &AppSettings::windowHistoryBackShortcutLayer};
        case GlobalShortcut::windowHistoryForward:
            return {&AppSettings::windowHistoryForwardShortcut, &AppSettings::windowHistoryForwardShortcutLayer};
    }
    // Reached only by a value outside the enumerators, as every case above returns.
    return {&AppSettings::cycleAppWindowsShortcut, &AppSettings::cycleAppWindowsShortcutLayer};
}

}  // namespace

std::string_view settingText(GlobalShortcut shortcut) {
    switch (shortcut) {
        case GlobalShortcut::cycleAppWindows: return "cycleAppWindowsShortcut";
        case GlobalShortcut::cycleWorkspaceWindows: return "cycleWorkspaceWindowsShortcut";
        case GlobalShortcut::windowHistoryBack: return "windowHistoryBackShortcut";
        case GlobalShortcut::windowHistoryForward: return "windowHistoryForwardShortcut";
    }
    return "";
}

// Orders 3, 7 and 5 give 8. The empty check has to come first, because taking the maximum of an
// empty range is undefined.
std::int64_t ShortcutEditing::nextDisplayOrder(const std::vector<AppBinding>& bindings) {
    if (bindings.empty()) return 1;
    const std::int64_t largest = std::ranges::max(bindings, {}, &AppBinding::displayOrder).displayOrder;
    // Adding one to the largest 64-bit value would be signed overflow, which is undefined, so that
    // value is returned as it is.
    return largest == std::numeric_limits<std::int64_t>::max() ? largest : largest + 1;
}

ShortcutEdit ShortcutEditing::assignShortcut(const AppSettings& settings, const AppIdentity& app, std::uint32_t keyCode, std::string key,
                                             HyperShortcutLayer layer, const Uuid& newBindingID) {
    AppSettings changed = settings;
    const std::string identityKey = app.identityKey();
    // Matches on the identity key rather than the id, so an app that already has a binding is
    // updated and `newBindingID` goes unused.
    const auto found = std::ranges::find_if(changed.bindings, [&](const AppBinding& binding) { return binding.app.identityKey() == identityKey; });
    ShortcutEdit edit;
    if (found != changed.bindings.end()) {
        // Three stores, so observers see the key, the layer and the name change one by one.
        found->keyBinding = KeyBinding{keyCode, std::move(key)};
        // `found` points into `changed.bindings`, so the snapshots are copies until the last
        // write; only the third may move `changed` away.
        edit.steps.push_back(Assign{changed});
        found->shortcutLayer = layer;
        edit.steps.push_back(Assign{changed});
        // Only the name is taken from `app`; the binding's id, display order and window policy
        // stay as stored.
        found->app.fallbackName = app.fallbackName;
        edit.steps.push_back(Assign{std::move(changed)});
        edit.steps.push_back(Record{"appShortcut", "updated"});
    } else {
        // The new order is computed from the untouched `settings`, not from the list being
        // appended to.
        changed.bindings.push_back(AppBinding{newBindingID, app, KeyBinding{keyCode, std::move(key)}, layer, true,
                                              nextDisplayOrder(settings.bindings), MinimizedWindowPolicy::ignoreWhenCycling});
        edit.steps.push_back(Assign{std::move(changed)});
        edit.steps.push_back(Record{"appShortcut", "added"});
    }
    // Here the record comes before the save, the reverse of `setGlobalShortcut`.
    edit.steps.push_back(Save{});
    return edit;
}

ShortcutEdit ShortcutEditing::setGlobalShortcut(const AppSettings& settings, GlobalShortcut shortcut, const std::optional<KeyBinding>& key,
                                                HyperShortcutLayer layer) {
    const auto fields = fieldsOf(shortcut);
    AppSettings changed = settings;
    ShortcutEdit edit;
    changed.*fields.key = key;
    edit.steps.push_back(Assign{changed});
    // Clearing a shortcut stored on the second layer gives two states: no key with the second
    // layer, then no key with the base layer.
    changed.*fields.layer = key ? layer : HyperShortcutLayer::base;
    edit.steps.push_back(Assign{std::move(changed)});
    edit.steps.push_back(Save{});
    // The value depends on whether a key is given, not on a difference, so setting the same key
    // again records "changed".
    edit.steps.push_back(Record{std::string(settingText(shortcut)), key ? "changed" : "removed"});
    return edit;
}

ShortcutEdit ShortcutEditing::updateDestinationFolderReference(const AppSettings& settings, const FinderFolderReference& folder,
                                                               const Uuid& id) {
    AppSettings changed = settings;
    const auto found = std::ranges::find(changed.destinationBindings, id, &DestinationBinding::id);
    if (found == changed.destinationBindings.end()) return {};
    found->folder = folder;
    return {{Assign{std::move(changed)}, Save{}}};
}

}  // namespace torvane
