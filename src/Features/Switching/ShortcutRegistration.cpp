// Shortcut registration: one pass turns the settings and the temporary shortcuts into the hot-key
// engine's registrations. A pass ends as if it had unregistered everything first (a shortcut that
// was removed or changed never lingers), but it touches only the shortcuts that changed.

#include "Features/Switching/ShortcutRegistration.hpp"

#include <algorithm>

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"
#include "OS/KeyCodes.hpp"
#include "Platform/Hotkeys/ModifierOnlyShortcutRegistration.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationPass.hpp"
#include "Settings/SecondShortcutLayerAvailability.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane {
namespace {

// The requests of one pass, in the order they are registered.
class RegistrationList {
public:
    // Copies the modifiers, so each request of the pass carries the same set.
    explicit RegistrationList(const ShortcutModifierSet& modifiers) : modifiers_(modifiers) {}

    // The last argument tells whether pressing this key during a modifier hold lets Quick Layout
    // go on after the focus, or interrupts the modifier-only shortcut.
    void add(const KeyBinding& key, HyperShortcutLayer layer, std::string label, ShortcutRegistrationOwner owner,
             bool continuesQuickLayout) {
        requests_.push_back({GlobalShortcutBinding{key, modifiers_, layer}, std::move(owner), std::move(label),
                             continuesQuickLayout ? ModifierOnlyInterveningKeyPolicy::continueQuickLayoutAfterFocus
                                                  : ModifierOnlyInterveningKeyPolicy::interrupt});
    }
    // Hands the requests over and leaves the list empty, so a second call would return nothing.
    std::vector<ShortcutRegistrationRequest> take() { return std::exchange(requests_, {}); }

private:
    ShortcutModifierSet modifiers_;
    std::vector<ShortcutRegistrationRequest> requests_;
};

}  // namespace

// The base layer needs no setting; the second one depends on what the current settings allow.
bool ShortcutRegistration::isShortcutLayerAvailable(HyperShortcutLayer layer) const {
    return layer == HyperShortcutLayer::base ||
           secondShortcutLayerAvailability(settings()) == SecondShortcutLayerAvailability::available;
}

// The one test that user-chosen keys pass before they are registered: a supported key code, an
// available layer when asked for, and no clash with a reserved shortcut on that layer.
bool ShortcutRegistration::isEligible(std::uint32_t keyCode, HyperShortcutLayer layer, bool checksLayer) const {
    return KeyBinding::isSupportedKeyCode(keyCode) && (!checksLayer || isShortcutLayerAvailable(layer)) &&
           !services_.settingsStore.shortcuts().isReservedShortcut(keyCode, layer);
}

std::vector<AppShortcutGroup> ShortcutRegistration::registrableShortcutGroups() const {
    auto groups = settings().shortcutGroups;
    sortShortcutGroupsByDisplayOrder(groups);
    // The missing key is tested first, so the eligibility test can read it, and callers may
    // dereference the key of each group that is returned.
    std::erase_if(groups, [this](const AppShortcutGroup& group) {
        return !group.keyBinding || !isEligible(group.keyBinding->keyCode, group.shortcutLayer, true);
    });
    return groups;
}

// A custom key wins and turns both flags off. Without one, the flags depend on whether shift is
// among the app shortcut modifiers, and at most one of them is set.
LayoutPlacementActionKey ShortcutRegistration::layoutPlacementActionKey() const {
    const auto& s = settings();
    if (const auto& custom = s.layoutActionKey.customKey()) return LayoutPlacementActionKey{*custom, false, false};
    // The second flag needs the second layer, the internal Hyper key and no shift in the
    // modifiers. With shift among them, only the first flag is set, whatever the layer settings
    // say.
    return LayoutPlacementActionKey{std::nullopt, s.appShortcutModifiers.shift,
                                    s.isSecondHyperLayerEnabled && s.usesInternalHyperKey && !s.appShortcutModifiers.shift};
}

void ShortcutRegistration::registerHotkeys() {
    // Passing false keeps the hold, so registering again while the modifiers are down does not end
    // it.
    services_.resetQuickLayoutContinuation(false);
    auto& engine = services_.hotkeyEngine;
    // A preview drops whatever the engine holds and publishes an empty outcome, so no earlier
    // refusals stay on show.
    if (services_.isRunningForPreviews) {
        engine.unregisterAll();
        setRegistrationOutcome({});
        return;
    }
    const AppSettings& s = settings();
    RegistrationList list(s.appShortcutModifiers);
    // Adds a single-key command when its key is set and eligible; an unset key simply registers
    // nothing. These commands interrupt a modifier-only hold instead of continuing Quick Layout.
    const auto addGlobal = [&](const std::optional<KeyBinding>& key, HyperShortcutLayer layer, std::string_view label,
                               ShortcutRegistrationOwner owner) {
        if (key && isEligible(key->keyCode, layer, true)) list.add(*key, layer, localized(label), std::move(owner), false);
    };

    addGlobal(s.windowHistoryBackShortcut, s.windowHistoryBackShortcutLayer, "Back", ShortcutRegistrationOwner::windowHistoryBack());
    addGlobal(s.windowHistoryForwardShortcut, s.windowHistoryForwardShortcutLayer, "Forward",
              ShortcutRegistrationOwner::windowHistoryForward());
    if (s.isLayoutEnabled) {
        // The Layout Creator's and Tidy Up's fixed keys, also while the Layout Creator is off.
        list.add(KeyBinding{os::vk::space, "Space"}, HyperShortcutLayer::base, localized("Workspace"),
                 ShortcutRegistrationOwner::layoutCreator(), false);
        // The fixed keys skip the eligibility test that user-chosen keys go through.
        list.add(KeyBinding{os::vk::returnKey, "Return"}, HyperShortcutLayer::base, localized("Tidy Up"),
                 ShortcutRegistrationOwner::tidyUp(), false);
    }
    // Sorts a copy, so the stored order of the bindings is untouched while requests follow the
    // display order.
    auto bindings = s.bindings;
    sortAppBindingsByDisplayOrder(bindings);
    for (const auto& binding : bindings) {
        if (isEligible(binding.keyBinding.keyCode, binding.shortcutLayer, true)) {
            // App, destination and temporary shortcuts pass true here: they focus something, and
            // Quick Layout may continue after that.
            list.add(binding.keyBinding, binding.shortcutLayer, binding.app.fallbackName,
                     ShortcutRegistrationOwner::appBinding(binding.id), true);
        }
    }
    for (const auto& destination : services_.settingsStore.shortcuts().assignedDestinationBindings()) {
        if (destination.keyBinding && isEligible(destination.keyBinding->keyCode, destination.shortcutLayer, true)) {
            list.add(*destination.keyBinding, destination.shortcutLayer, destination.displayName(),
                     ShortcutRegistrationOwner::destinationBinding(destination.id), true);
        }
    }
    // Temporary shortcuts live on the base layer only, so the layer needs no test.
    for (const auto& shortcut : services_.temporaryShortcuts.temporaryShortcutRegistry().shortcuts) {
        if (isEligible(shortcut.keyBinding.keyCode, HyperShortcutLayer::base, false)) {
            list.add(shortcut.keyBinding, HyperShortcutLayer::base, shortcut.app.fallbackName,
                     ShortcutRegistrationOwner::temporaryShortcut(shortcut.id), true);
        }
    }
    for (const auto& group : registrableShortcutGroups()) {
        // The group's key is present because groups without one were filtered out. A group whose
        // name gives no usable text gets the generic label.
        list.add(*group.keyBinding, group.shortcutLayer, trimmedNonEmpty(group.name).value_or(localized("Shortcut Group")),
                 ShortcutRegistrationOwner::shortcutGroup(group.id), false);
    }
    addGlobal(s.cycleAppWindowsShortcut, s.cycleAppWindowsShortcutLayer, "Cycle app windows",
              ShortcutRegistrationOwner::cycleAppWindows());
    // Cycling workspace windows needs the Layout Creator as well as layout, unlike the two fixed
    // keys above, which need layout alone.
    if (s.isLayoutEnabled && s.isLayoutCreatorEnabled) {
        addGlobal(s.cycleWorkspaceWindowsShortcut, s.cycleWorkspaceWindowsShortcutLayer, "Cycle workspace windows",
                  ShortcutRegistrationOwner::cycleWorkspaceWindows());
    }
    // Control keys that are about to change (or go) let their keys go first: a global shortcut
    // takes a key before an overlay does, as when a pass let every key go.
    if (s.isLayoutEnabled) {
        engine.releaseOverlayControlKeysUnlike(quickLayoutHotkeyConfiguration(), layoutCreatorHotkeyConfiguration());
    } else {
        engine.removeOverlayControlKeys();
    }
    // Control keys have to be released before this call. The outcome is held back until the rest
    // of the pass is done, so observers are told only once the modifier-only shortcut and control
    // keys are set up too.
    auto outcome = replaceShortcuts(engine, list.take(), services_.hotkeysLog, services_.telemetry,
                                    ShortcutRegistrationLogName::label);
    registerModifierOnlyShortcuts();
    // With layout off there is nothing to hand over, since the control keys were removed earlier
    // in the pass.
    if (s.isLayoutEnabled) {
        syncQuickLayoutControlHotkeys();
        syncLayoutCreatorControlHotkeys();
    }
    setRegistrationOutcome(std::move(outcome));
}

void ShortcutRegistration::registerModifierOnlyShortcuts() {
    // The namespace is needed: inside the class the bare name finds this method, which hides the
    // free function and takes no arguments.
    torvane::registerModifierOnlyShortcuts(services_.hotkeyEngine, settings(), services_.isRunningForPreviews);
}

// Built afresh from the settings and the visible overlay at each call, so the release step and the
// later sync of a pass work from the same rules. It is off while the Layout Creator shows, which
// is exactly when the other configuration is on, so the two are not enabled together.
QuickLayoutHotkeyConfiguration ShortcutRegistration::quickLayoutHotkeyConfiguration() const {
    const AppSettings& s = settings();
    // Also while no overlay shows: a Hyper hold queues control keys before Quick Layout appears.
    const bool isEnabled =
        s.isLayoutEnabled && services_.quickLayout.visibleLayoutPlacementMode() != LayoutPlacementMode::layoutCreator;
    // A disabled configuration carries no temporary shortcut keys, so changes to those keys do not
    // alter it.
    return QuickLayoutHotkeyConfiguration{
        isEnabled, s.appShortcutModifiers, layoutPlacementActionKey(), s.usesVimNavigationKeys,
        isEnabled ? services_.temporaryShortcuts.quickLayoutTemporaryShortcutKeys() : std::vector<KeyBinding>{}};
}

LayoutCreatorHotkeyConfiguration ShortcutRegistration::layoutCreatorHotkeyConfiguration() const {
    const bool isEnabled = services_.quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::layoutCreator;
    return LayoutCreatorHotkeyConfiguration{isEnabled, layoutPlacementActionKey(), settings().usesVimNavigationKeys};
}

void ShortcutRegistration::syncQuickLayoutControlHotkeys() {
    services_.hotkeyEngine.applyQuickLayoutHotkeyConfiguration(quickLayoutHotkeyConfiguration());
}

// Must run whenever the Layout Creator appears or goes, since both the engine's control keys and
// the focus monitor depend on it. One configuration feeds both, so they switch on and off
// together.
void ShortcutRegistration::syncLayoutCreatorControlHotkeys() {
    const auto configuration = layoutCreatorHotkeyConfiguration();
    services_.hotkeyEngine.applyLayoutCreatorHotkeyConfiguration(configuration);
    services_.workspaces.updateLayoutCreatorFocusMonitor(configuration.isEnabled);
}

}  // namespace torvane
