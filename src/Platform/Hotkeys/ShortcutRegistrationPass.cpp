/*
 * Registers a list of shortcuts with the engine and gathers the refusals, either on top of what is
 * registered or as a replacement of the whole set. Both ways use one helper that turns a
 * HotkeyError into a recorded failure, so a refusal does not stop the requests after it. The
 * replacing pass depends on its order: drop what no longer matches, register what is missing, then
 * put everything in request order.
 */
#include "Platform/Hotkeys/ShortcutRegistrationPass.hpp"

#include <fmt/format.h>

#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/HotkeyError.hpp"

namespace torvane {

namespace {

// Registers one request; a refusal is logged, recorded and added to the outcome.
void registerRequest(GlobalHotkeyEngine& engine, const ShortcutRegistrationRequest& request, const Logger& logger,
                     const TelemetrySignalSink& telemetry, ShortcutRegistrationLogName logName,
                     ShortcutRegistrationOutcome& outcome) {
    // Only HotkeyError counts as a refusal; another exception leaves the pass, and the remaining
    // requests are not tried.
    try {
        engine.registerShortcut(request.shortcut, request.owner, request.interveningKeyPolicy);
    } catch (const HotkeyError& error) {
        outcome.failures.push_back({request.owner, request.label,
                                    engine.shortcutNaming().text(request.shortcut.modifiers, request.shortcut.layer,
                                                                 request.shortcut.keyBinding),
                                    ShortcutRegistrationFailureReason::systemRejected});
        // This choice affects the log line alone; the recorded failure carries both the owner and
        // the label.
        const std::string name = logName == ShortcutRegistrationLogName::label ? request.label : request.owner.logDescription();
        logger.error(fmt::format("Hotkey registration failed for {}: {}", name, error.what()));
        // The sink is empty by default, so it is tested before the call. The kind name has no UUID
        // in it, so the signal does not tell which binding failed.
        if (telemetry) telemetry(TelemetrySignal{"hotkey.registrationFailed", {{"shortcut", request.owner.kindName()}}});
    }
}

// The label is left out, so a request whose label alone changed still matches its held
// registration.
GlobalShortcutRegistration registrationOf(const ShortcutRegistrationRequest& request) {
    return GlobalShortcutRegistration{request.shortcut, request.owner, request.interveningKeyPolicy};
}

}  // namespace

ShortcutRegistrationOutcome registerShortcuts(GlobalHotkeyEngine& engine, const std::vector<ShortcutRegistrationRequest>& requests,
                                              const Logger& logger, const TelemetrySignalSink& telemetry,
                                              ShortcutRegistrationLogName logName) {
    ShortcutRegistrationOutcome outcome;
    for (const auto& request : requests) registerRequest(engine, request, logger, telemetry, logName, outcome);
    return outcome;
}

ShortcutRegistrationOutcome replaceShortcuts(GlobalHotkeyEngine& engine, const std::vector<ShortcutRegistrationRequest>& requests,
                                             const Logger& logger, const TelemetrySignalSink& telemetry,
                                             ShortcutRegistrationLogName logName) {
    std::vector<GlobalShortcutRegistration> wanted;
    std::vector<std::string> order;
    wanted.reserve(requests.size());
    order.reserve(requests.size());
    for (const auto& request : requests) {
        wanted.push_back(registrationOf(request));
        order.push_back(request.owner.logDescription());
    }
    // Must run before the loop below. If two owners swap keys, neither old registration matches
    // its request, so both go here and both keys are free when the loop registers them again.
    engine.retainShortcuts(wanted);
    ShortcutRegistrationOutcome outcome;
    for (const auto& request : requests) {
        // A held shortcut skips the helper and so adds no failure. A refused one is not held,
        // which is why the next pass reaches it again.
        if (engine.holdsShortcut(registrationOf(request))) continue;
        registerRequest(engine, request, logger, telemetry, logName, outcome);
    }
    // With A and C kept and B new between them, B is registered after both; this step restores A,
    // B, C. The list also names owners whose request was just refused.
    engine.orderShortcuts(order);
    return outcome;
}

}  // namespace torvane
