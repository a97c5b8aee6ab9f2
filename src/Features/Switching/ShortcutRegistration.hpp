#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Switching/TemporaryShortcuts.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Subscription.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Settings/AppShortcutGroup.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// What shortcut registration works with; everything must outlive it.
struct ShortcutRegistrationServices {
    SettingsStore& settingsStore;
    GlobalHotkeyEngine& hotkeyEngine;
    // Which overlay shows decides which control keys the engine takes.
    QuickLayoutCoordinating& quickLayout;
    WorkspaceCoordinating& workspaces;
    // The "Hotkeys" category: refused shortcuts.
    Logger hotkeysLog;
    TelemetrySignalSink telemetry;
    // A preview process registers no shortcut.
    bool isRunningForPreviews = false;
    // The registry whose keys each pass registers too, and the keys Quick Layout offers from it.
    TemporaryShortcuts& temporaryShortcuts;
    // Ends the switching's Quick Layout continuation session before a pass (keeping the hold).
    std::function<void(bool cancelsHold)> resetQuickLayoutContinuation;
};

// Shortcut registration: one pass turns the settings and the temporary shortcuts into the hot-key
// engine's registrations, and publishes the shortcuts the system refused. A pass ends with
// exactly the wanted shortcuts registered, in its order, as if it had unregistered everything
// first, so a shortcut that was removed or changed can never linger; but it changes only what
// changed (`replaceShortcuts`): a shortcut registered as before keeps its hot key (on X11 its
// grabs), and a recorded key registers (and logs) that one shortcut, not all of them again. The
// overlay control keys follow their configurations, which an equal configuration leaves alone.
// Quick Layout and the Layout Creator hand their current control configuration to the engine
// through it whenever the visible overlay changes.
//
// Main thread.
class ShortcutRegistration {
public:
    explicit ShortcutRegistration(ShortcutRegistrationServices services) : services_(std::move(services)) {}
    ShortcutRegistration(const ShortcutRegistration&) = delete;
    ShortcutRegistration& operator=(const ShortcutRegistration&) = delete;

    // The shortcuts the last pass could not register. Storing an equal value notifies nobody.
    const ShortcutRegistrationOutcome& registrationOutcome() const { return registrationOutcome_.value(); }
    void setRegistrationOutcome(ShortcutRegistrationOutcome outcome) { registrationOutcome_.set(std::move(outcome)); }
    Subscription observeRegistrationOutcome(std::function<void(const ShortcutRegistrationOutcome&)> handler) {
        return registrationOutcome_.subscribe(std::move(handler));
    }

    // Makes the registrations every shortcut of the settings and every temporary shortcut
    // (changing only those that changed), sets up the modifier-only shortcut and the overlay
    // control keys, and publishes the shortcuts the system refused as `registrationOutcome`.
    void registerHotkeys();
    void registerModifierOnlyShortcuts();
    // Hand the current overlay control configuration to the engine.
    void syncQuickLayoutControlHotkeys();
    void syncLayoutCreatorControlHotkeys();
    bool isShortcutLayerAvailable(HyperShortcutLayer layer) const;
    // The groups with an eligible key, in display order.
    std::vector<AppShortcutGroup> registrableShortcutGroups() const;
    LayoutPlacementActionKey layoutPlacementActionKey() const;

private:
    bool isEligible(std::uint32_t keyCode, HyperShortcutLayer layer, bool checksLayer) const;
    // The control configurations for the visible overlay and the current settings.
    QuickLayoutHotkeyConfiguration quickLayoutHotkeyConfiguration() const;
    LayoutCreatorHotkeyConfiguration layoutCreatorHotkeyConfiguration() const;
    const AppSettings& settings() const { return services_.settingsStore.settings(); }

    ShortcutRegistrationServices services_;
    Observable<ShortcutRegistrationOutcome> registrationOutcome_;
};

}  // namespace torvane
