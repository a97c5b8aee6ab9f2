/*
 * Supplies the texts of an app's shortcut recorder and carries out its two edits on the settings
 * store. Each edit clears the pending group selection, changes the stored bindings and then
 * registers the hot keys, in that order, so that registration comes after the change it has to
 * pick up. Either coordinator action may be left unset and is then skipped.
 */
#include "Features/AppShortcuts/Bindings/AppShortcutRecorderControl.hpp"

#include "Foundation/Localization.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

AppShortcutRecorderControl::State AppShortcutRecorderControl::state(const InstalledAppSnapshot& app) {
    return app.bundleIdentifier ? State::ready : State::unavailable;
}

std::string AppShortcutRecorderControl::placeholderTitle(State state) {
    return localized(state == State::ready ? "No shortcut assigned" : "Unavailable");
}

std::string AppShortcutRecorderControl::helpText(State state) {
    return localized(state == State::ready ? "Record shortcut" : "This app cannot be assigned because it has no bundle identifier.");
}

std::string AppShortcutRecorderControl::placeholder(State state) {
    return localized(state == State::ready ? "Add shortcut" : "Unavailable");
}

std::string AppShortcutRecorderControl::accessibilityName(const InstalledAppSnapshot& app) {
    return localizedFormat("Shortcut for %@", {app.localizedName});
}

AppShortcutRecorderControl::AppShortcutRecorderControl(SettingsStore& store, CoordinatorActions coordinator)
    : store_(store), coordinator_(std::move(coordinator)) {}

void AppShortcutRecorderControl::record(const InstalledAppSnapshot& app, const std::optional<AppBinding>& binding,
                                        const KeyBinding& key, HyperShortcutLayer layer) const {
    if (coordinator_.clearPendingShortcutGroupSelection) coordinator_.clearPendingShortcutGroupSelection();
    // An existing binding is addressed by its id, and the app is not consulted; the app's identity
    // matters only when a new binding is assigned.
    if (binding) {
        store_.shortcuts().updateBindingShortcut(binding->id, key.keyCode, key.key, layer);
    } else {
        store_.shortcuts().assignShortcut(app.identity(), key.keyCode, key.key, layer);
    }
    if (coordinator_.registerHotkeys) coordinator_.registerHotkeys();
}

void AppShortcutRecorderControl::remove(const std::optional<AppBinding>& binding) const {
    // Returns before the coordinator is called, so an empty removal neither clears a pending
    // selection nor registers the hot keys again.
    if (!binding) return;
    if (coordinator_.clearPendingShortcutGroupSelection) coordinator_.clearPendingShortcutGroupSelection();
    store_.shortcuts().removeBinding(*binding);
    if (coordinator_.registerHotkeys) coordinator_.registerHotkeys();
}

}  // namespace torvane
