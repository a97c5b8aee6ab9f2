#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Platform/Hotkeys/CapsLockHyperKeyStatus.hpp"
#include "Settings/AppSettings.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

class CapsLockHyperKeyController;
class SettingsStore;

// Who maps the physical Hyper key.
enum class HyperKeyAuthority { torvane, externalApp };

// The Hyper key settings rows' effects: who maps the key, which physical key, whether app
// shortcuts include Shift and whether the second layer is on. Each change is saved, reported and,
// where it matters, followed by a new registration of the shortcuts and by bringing the built-in
// Hyper key in line with the settings. The texts the rows show are pure functions of the settings.
// Main thread.
class HyperKeySetupControls {
public:
    struct Dependencies {
        SettingsStore& store;
        CapsLockHyperKeyController& controller;
        // Sets the event tap's modifiers (under its lock).
        std::function<void(const ShortcutModifierSet&)> setTapModifiers;
        std::function<void()> clearPendingShortcutGroupSelection;
        std::function<void()> registerHotkeys;
    };

    explicit HyperKeySetupControls(Dependencies dependencies);

    static HyperKeyAuthority authority(const AppSettings& settings) {
        return settings.usesInternalHyperKey ? HyperKeyAuthority::torvane : HyperKeyAuthority::externalApp;
    }
    static std::string title(HyperKeyAuthority authority);
    // The status text under the physical key row: only for the statuses that need the user.
    static std::optional<std::string> physicalKeyNote(CapsLockHyperKeyStatus status);
    static std::string secondLayerDescription(const AppSettings& settings);
    // "Turn this on when your Hyper key sends ⌘⌃⌥⇧ instead of ⌘⌃⌥.", the chords as `naming` writes them.
    static std::string includeShiftDescription(const ShortcutNaming& naming);
    static bool secondLayerDescriptionIsWarning(const AppSettings& settings);

    void selectAuthority(HyperKeyAuthority authority);
    void selectPhysicalKey(BuiltInHyperKeySource source);
    void setAppShortcutsIncludeShift(bool includesShift);
    void setSecondLayerEnabled(bool isEnabled);
    void applyHyperKeySettings();

private:
    void changeSettings(const std::function<void(AppSettings&)>& change, std::string_view setting, bool value);

    Dependencies dependencies_;
};

}  // namespace torvane
