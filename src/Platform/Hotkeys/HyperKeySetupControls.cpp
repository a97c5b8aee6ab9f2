/*
 * Carries out changes made on the Hyper key settings rows and supplies the texts those rows show.
 * The setters that edit AppSettings go through changeSettings, which stores and saves a modified
 * copy before the hotkeys are registered again, while the physical key goes straight to the store.
 * The setters for the authority, the physical key and the Shift option finish with
 * applyHyperKeySettings. That method takes no arguments and reads everything back from the store,
 * so the store has to be updated before it runs.
 */
#include "Platform/Hotkeys/HyperKeySetupControls.hpp"

#include "Foundation/Localization.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/Hotkeys/HyperKeySyntheticModifiers.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

HyperKeySetupControls::HyperKeySetupControls(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

std::string HyperKeySetupControls::title(HyperKeyAuthority authority) {
    return authority == HyperKeyAuthority::torvane ? localized("Torvane") : localized("External app");
}

// Statuses that are not listed give nullopt, so the row has no note for them. A status added to
// the enum later stays without a note until it gets a case here.
std::optional<std::string> HyperKeySetupControls::physicalKeyNote(CapsLockHyperKeyStatus status) {
    switch (status) {
        case CapsLockHyperKeyStatus::conflictingRemap:
        case CapsLockHyperKeyStatus::noKeyboard:
        case CapsLockHyperKeyStatus::physicalKeyHeld:
        case CapsLockHyperKeyStatus::unavailable: return detailText(status);
        default: return std::nullopt;
    }
}

std::string HyperKeySetupControls::secondLayerDescription(const AppSettings& settings) {
    // Ownership is tested before Shift: when an external app owns the key and the app shortcuts
    // also include Shift, the text names the ownership.
    if (!settings.usesInternalHyperKey) return localized("Requires Torvane to own the Hyper key. Saved second-layer shortcuts stay assigned.");
    if (settings.appShortcutModifiers.shift) {
        return localized("Unavailable while app shortcuts include Shift. Saved second-layer shortcuts stay assigned.");
    }
    return localized("Hold Left Shift with Hyper for a second set of shortcuts. The default Layout action moves to Right Shift.");
}

std::string HyperKeySetupControls::includeShiftDescription(const ShortcutNaming& naming) {
    const ShortcutModifierSet hyper{.command = true, .control = true, .option = true};
    ShortcutModifierSet hyperWithShift = hyper;
    hyperWithShift.shift = true;
    return localizedFormat("Turn this on when your Hyper key sends %@ instead of %@.",
                           {naming.modifiers(hyperWithShift), naming.modifiers(hyper)});
}

// Narrower than the Shift branch of secondLayerDescription: with the second layer switched off the
// same text is still returned, but it does not count as a warning.
bool HyperKeySetupControls::secondLayerDescriptionIsWarning(const AppSettings& settings) {
    return settings.isSecondHyperLayerEnabled && settings.usesInternalHyperKey && settings.appShortcutModifiers.shift;
}

// The edit is made on a copy and handed back whole, so the store receives one complete set of
// settings. Registration comes last because it has to see the stored values. An empty dependency
// callback is skipped, since calling an empty std::function throws, but `change` is called
// unchecked and must hold a function.
void HyperKeySetupControls::changeSettings(const std::function<void(AppSettings&)>& change, std::string_view setting, bool value) {
    if (dependencies_.clearPendingShortcutGroupSelection) dependencies_.clearPendingShortcutGroupSelection();
    auto copy = dependencies_.store.settings();
    change(copy);
    dependencies_.store.setSettings(std::move(copy));
    dependencies_.store.save();
    dependencies_.store.recordSettingChange(setting, TelemetryValue::boolean(value));
    if (dependencies_.registerHotkeys) dependencies_.registerHotkeys();
}

void HyperKeySetupControls::selectAuthority(HyperKeyAuthority authority) {
    const bool usesInternal = authority == HyperKeyAuthority::torvane;
    changeSettings([usesInternal](AppSettings& settings) { settings.usesInternalHyperKey = usesInternal; }, "usesInternalHyperKey",
                   usesInternal);
    // Runs after the new authority is stored, because the value to enable or disable is read from
    // the store and not passed along.
    applyHyperKeySettings();
}

// Does not pass through changeSettings, so this path neither clears the pending group selection
// nor calls registerHotkeys.
void HyperKeySetupControls::selectPhysicalKey(BuiltInHyperKeySource source) {
    dependencies_.store.setBuiltInHyperKeySource(source);
    applyHyperKeySettings();
}

void HyperKeySetupControls::setAppShortcutsIncludeShift(bool includesShift) {
    changeSettings(
        [includesShift](AppSettings& settings) {
            // Replaces the whole set instead of flipping Shift alone: a stored set of just Command
            // becomes Command, Control and Option, plus Shift if asked for.
            settings.appShortcutModifiers = {.command = true, .control = true, .option = true, .shift = includesShift};
        },
        "appShortcutsIncludeShift", includesShift);
    applyHyperKeySettings();
}

// Needs no applyHyperKeySettings, which does not read this flag; the registration in
// changeSettings is enough.
void HyperKeySetupControls::setSecondLayerEnabled(bool isEnabled) {
    changeSettings([isEnabled](AppSettings& settings) { settings.isSecondHyperLayerEnabled = isEnabled; }, "secondHyperLayerEnabled",
                   isEnabled);
}

void HyperKeySetupControls::applyHyperKeySettings() {
    auto& controller = dependencies_.controller;
    if (dependencies_.setTapModifiers) {
        // The tap gets the effective set, not the stored one: a stored set with only Shift arrives
        // as Command, Control and Option.
        dependencies_.setTapModifiers(effectiveHyperModifierSet(dependencies_.store.settings().appShortcutModifiers));
    }
    // During a recovery the refresh is left out, but the source and the enabled state below are
    // still handed to the controller.
    if (!controller.isRecovering()) controller.refresh();
    controller.setSource(dependencies_.store.settings().builtInHyperKeySource);
    const bool usesInternal = dependencies_.store.settings().usesInternalHyperKey;
    controller.setEnabled(usesInternal);
    // Asked again instead of reusing the first answer, because the controller has been called
    // several times since. While it is recovering, neither activate nor deactivate is called from
    // here.
    if (controller.isRecovering()) return;
    if (usesInternal) {
        controller.activate();
    } else {
        controller.deactivate();
    }
}

}  // namespace torvane
