#pragma once

#include <functional>

#include "Settings/AppSettings.hpp"

namespace torvane {

class CapsLockHyperKeyController;
class HyperKeyEventTapping;
class SettingsStore;
class ShortcutReplayControlling;

// Applies the active profile's settings to the services that hold them outside the settings
// document: the Dock icon, the built-in Hyper key (modifier set, physical key, on or off), the
// registered shortcuts and a playing replay. Every place that switches, creates, duplicates or
// deletes the active profile calls it after the store changed. Main thread.
class ProfileRuntimeController {
public:
    struct Dependencies {
        SettingsStore& settingsStore;
        ShortcutReplayControlling& shortcutReplay;
        // Records the wanted Dock-icon visibility and re-applies the activation policy.
        std::function<void(bool isVisible)> applyDockIconVisibility;
        CapsLockHyperKeyController& hyperKeyController;
        // The controller's tap, whose modifier set is written here (under the tap's own lock).
        HyperKeyEventTapping& hyperKeyEventTap;
        // Runs the full shortcut registration pass again.
        std::function<void()> registerShortcuts;
    };

    explicit ProfileRuntimeController(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

    // Applies the current effective settings, whether or not the profile changed. Raises
    // nothing: the services keep and report their own failures. While a Hyper key recovery runs,
    // the key's new physical key and on/off wish are only stored; the recovery acts on them.
    void applyActiveProfile();

private:
    Dependencies dependencies_;
};

}  // namespace torvane
