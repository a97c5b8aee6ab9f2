#pragma once

#include <string>
#include <vector>

#include "Foundation/Logger.hpp"
#include "Platform/Hotkeys/ModifierOnlyInterveningKeyPolicy.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationOwner.hpp"
#include "Settings/GlobalShortcutBinding.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane {

class GlobalHotkeyEngine;

// One shortcut of a registration pass.
struct ShortcutRegistrationRequest {
    GlobalShortcutBinding shortcut;
    ShortcutRegistrationOwner owner;
    // What the shortcut triggers, as the user knows it.
    std::string label;
    ModifierOnlyInterveningKeyPolicy interveningKeyPolicy = ModifierOnlyInterveningKeyPolicy::interrupt;

    bool operator==(const ShortcutRegistrationRequest&) const = default;
};

// How a refusal's log line names the shortcut: by its owner's log text, or by its label as the
// user knows it.
enum class ShortcutRegistrationLogName { owner, label };

// Registers the requests in order and collects the ones the system refused, in the order met; the
// others are unaffected by a refusal. Each refusal is logged as "Hotkey registration failed for
// <owner or label>: <reason>" and, when `telemetry` is given, recorded as
// "hotkey.registrationFailed" with the owner's kind.
ShortcutRegistrationOutcome registerShortcuts(GlobalHotkeyEngine& engine, const std::vector<ShortcutRegistrationRequest>& requests,
                                              const Logger& logger, const TelemetrySignalSink& telemetry = {},
                                              ShortcutRegistrationLogName logName = ShortcutRegistrationLogName::owner);

// A whole registration pass: afterwards the engine's global shortcuts are the requests, in their
// order, as if everything had been unregistered and the requests registered, but only what
// changed is touched. A shortcut already registered exactly as requested keeps its system hot
// key, its number and its place, and is not logged again; one that changed or is no longer
// requested goes before any is registered, so a key can pass from one owner to another; new
// and changed ones are registered (and logged) as `registerShortcuts` does, refusals included,
// and one refused earlier is tried again.
ShortcutRegistrationOutcome replaceShortcuts(GlobalHotkeyEngine& engine, const std::vector<ShortcutRegistrationRequest>& requests,
                                             const Logger& logger, const TelemetrySignalSink& telemetry = {},
                                             ShortcutRegistrationLogName logName = ShortcutRegistrationLogName::owner);

}  // namespace torvane
