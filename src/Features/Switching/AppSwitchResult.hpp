#pragma once

#include <optional>
#include <string_view>

#include "Platform/Accessibility/SelectedWindow.hpp"

namespace torvane {

// How an app switch ended. `focused` and `focusFailed` carry the chosen window with its app.
class AppSwitchResult {
public:
    enum class Kind {
        // A window of the app was focused, or found already focused.
        focused,
        // A window was chosen but focusing it failed.
        focusFailed,
        // Cancelled, or superseded by a newer explicit focus while it waited.
        cancelled,
        // The app was not running and was launched.
        launched,
        launchFailed,
        // Activated; without Accessibility permission no window was chosen.
        activatedWithoutAccessibility,
        // The app runs without a candidate window; it was reopened or activated.
        handledWindowlessApp,
        // Nothing was focused: no window to cycle to, or the app in front counted as already
        // focused without a usable focused window.
        noSelectableWindows,
    };

    static AppSwitchResult focused(SelectedWindow window) { return {Kind::focused, std::move(window)}; }
    static AppSwitchResult focusFailed(SelectedWindow window) { return {Kind::focusFailed, std::move(window)}; }
    static AppSwitchResult cancelled() { return {Kind::cancelled, std::nullopt}; }
    static AppSwitchResult launched() { return {Kind::launched, std::nullopt}; }
    static AppSwitchResult launchFailed() { return {Kind::launchFailed, std::nullopt}; }
    static AppSwitchResult activatedWithoutAccessibility() { return {Kind::activatedWithoutAccessibility, std::nullopt}; }
    static AppSwitchResult handledWindowlessApp() { return {Kind::handledWindowlessApp, std::nullopt}; }
    static AppSwitchResult noSelectableWindows() { return {Kind::noSelectableWindows, std::nullopt}; }

    Kind kind() const { return kind_; }
    // The window of `focused` and `focusFailed`; nothing otherwise.
    const std::optional<SelectedWindow>& selectedWindow() const { return selectedWindow_; }

private:
    AppSwitchResult(Kind kind, std::optional<SelectedWindow> window) : kind_(kind), selectedWindow_(std::move(window)) {}

    Kind kind_;
    std::optional<SelectedWindow> selectedWindow_;
};

// The case name, for logs and test output: "focused", "focusFailed", ...
std::string_view rawValue(AppSwitchResult::Kind kind);

}  // namespace torvane
