/*
 * Turns focus modes into their texts and back; the way back compares with `rawValue`, so both
 * directions share one spelling.
 */
#include "Platform/Accessibility/WindowFocusMode.hpp"

namespace torvane {

std::string_view rawValue(WindowFocusMode mode) {
    switch (mode) {
    case WindowFocusMode::precisePreferred: return "precisePreferred";
    case WindowFocusMode::standardActivationOnly: return "standardActivationOnly";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "precisePreferred";
}

std::optional<WindowFocusMode> windowFocusModeFromRawValue(std::string_view text) {
    for (const auto mode : {WindowFocusMode::precisePreferred, WindowFocusMode::standardActivationOnly}) {
        if (rawValue(mode) == text) return mode;
    }
    return std::nullopt;
}

}  // namespace torvane
