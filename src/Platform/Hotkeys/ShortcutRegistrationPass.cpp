#include "Platform/Hotkeys/ShortcutRegistrationPass.hpp"

#include <fmt/format.h>

#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/HotkeyError.hpp"
#include "Settings/ShortcutDisplayText.hpp"

namespace torvane {

ShortcutRegistrationOutcome registerShortcuts(GlobalHotkeyEngine& engine, const std::vector<ShortcutRegistrationRequest>& requests,
                                              const Logger& logger, TelemetryRecorder* telemetry) {
    ShortcutRegistrationOutcome outcome;
    for (const auto& request : requests) {
        try {
            engine.registerShortcut(request.shortcut, request.owner, request.interveningKeyPolicy);
        } catch (const HotkeyError& error) {
            outcome.failures.push_back({request.owner, request.label,
                                        shortcutDisplayText(request.shortcut.modifiers, request.shortcut.layer,
                                                            request.shortcut.keyBinding),
                                        ShortcutRegistrationFailureReason::systemRejected});
            logger.error(fmt::format("Hotkey registration failed for {}: {}", request.owner.logDescription(), error.what()));
            if (telemetry) telemetry->recordTelemetrySignal("hotkey.registrationFailed", {{"shortcut", request.owner.kindName()}});
        }
    }
    return outcome;
}

}  // namespace torvane
