#pragma once

#include <array>
#include <string_view>

#include "OS/PlatformIdentifiers.hpp"
#include "Settings/RawValueEnum.hpp"

namespace torvane {

// How a focus change came to be known.
enum class WindowFocusObservationSource {
    accessibilityNotification,  // the app reported a new focused or main window
    applicationActivation,      // a check shortly after the app was activated
    reconciliation,             // a check after a Space change, wake, session change or permission grant
    interaction,                // the program itself focused the window
};

// "accessibility-notification", "application-activation", "reconciliation", "interaction".
constexpr std::string_view rawValue(WindowFocusObservationSource source) {
    switch (source) {
    case WindowFocusObservationSource::accessibilityNotification:
        return "accessibility-notification";
    case WindowFocusObservationSource::applicationActivation:
        return "application-activation";
    case WindowFocusObservationSource::reconciliation:
        return "reconciliation";
    case WindowFocusObservationSource::interaction:
        return "interaction";
    }
    return "";
}

template <>
struct EnumCases<WindowFocusObservationSource> {
    static constexpr std::array all{WindowFocusObservationSource::accessibilityNotification,
                                    WindowFocusObservationSource::applicationActivation,
                                    WindowFocusObservationSource::reconciliation,
                                    WindowFocusObservationSource::interaction};
};

// The focused window of this app may have changed: look again.
struct WindowFocusObservation {
    os::ProcessID processIdentifier = 0;
    WindowFocusObservationSource source = WindowFocusObservationSource::accessibilityNotification;

    bool operator==(const WindowFocusObservation&) const = default;
};

}  // namespace torvane
