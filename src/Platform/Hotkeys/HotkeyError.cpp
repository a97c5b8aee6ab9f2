/*
 * Builds the error for a refused registration. The localized text becomes the exception's message,
 * while the action id and status are also kept as separate values.
 */
#include "Platform/Hotkeys/HotkeyError.hpp"

#include <string_view>

#include "Foundation/Localization.hpp"

namespace torvane {
namespace {

// A text without the placeholder is left as it is, so a translation may omit one.
void replaceFirst(std::string& text, std::string_view placeholder, std::string_view value) {
    if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

HotkeyError HotkeyError::registrationFailed(std::string actionID, os::OSStatus status) {
    std::string description = localized("Could not register %@. The desktop returned %d.");
    replaceFirst(description, "%@", actionID);
    replaceFirst(description, "%d", std::to_string(status));
    // The id is moved only now, after the message has used it.
    return HotkeyError(Kind::registrationFailed, std::move(description), std::move(actionID), status);
}

HotkeyError::HotkeyError(Kind kind, std::string description, std::string actionID, os::OSStatus status)
    : std::runtime_error(description), kind_(kind), actionID_(std::move(actionID)), status_(status) {}

}  // namespace torvane
