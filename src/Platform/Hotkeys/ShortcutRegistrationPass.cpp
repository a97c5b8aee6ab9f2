#include "Platform/Hotkeys/ShortcutRegistrationPass.hpp"

#include <fmt/format.h>

#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/HotkeyError.hpp"

namespace torvane {

ShortcutRegistrationOutcome registerShortcuts(GlobalHotkeyEngine& engine, const std::vector<ShortcutRegistrationRequest>& requests,
                                              const Logger& logger, const TelemetrySignalSink& telemetry,
                                              ShortcutRegistrationLogName logName) {
    ShortcutRegistrationOutcome outcome;
    for (const auto& request : requests) {
        try {
            engine.registerShortcut(request.shortcut, request.owner, request.interveningKeyPolicy);
        } catch (const HotkeyError& error) {
            outcome.failures.push_back({request.owner, request.label,
                                        engine.shortcutNaming().text(request.shortcut.modifiers, request.shortcut.layer,
                                                                             request.shortcut.keyBinding),
                                        ShortcutRegistrationFailureReason::systemRejected});
            const std::string name = logName == ShortcutRegistrationLogName::label ? request.label : request.owner.logDescription();
            logger.error(fmt::format("Hotkey registration failed for {}: {}", name, error.what()));
            if (telemetry) telemetry(TelemetrySignal{"hotkey.registrationFailed", {{"shortcut", request.owner.kindName()}}});
        }
    }
    return outcome;
}

}  // namespace torvane
