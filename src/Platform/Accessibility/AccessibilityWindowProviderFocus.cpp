// Bringing one window forward: precise focus through the private window-server calls, with plain
// activation of the app (plus accessibility writes) as the fallback.

#include <fmt/format.h>

#include "Platform/Accessibility/AccessibilityAttributes.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"

namespace torvane {

namespace {

// `focus` turns a snapshot's id back into a held element, undoes minimizing and then takes one of
// two routes. The precise route counts only if the app's accessibility state bears it out
// afterwards; otherwise control drops into `focusWithStandardActivation`, whose result becomes the
// answer. Both routes send the same raise, focused-window and main-window requests, and a request
// that fails is logged without ending the attempt. `takesKeyboardFocus` stands apart: it asks the
// element a question and moves no focus.
constexpr std::string_view unminimizeAction = "unminimize";
constexpr std::string_view raiseAction = "raise";
constexpr std::string_view setFocusedWindowAction = "set focused window";
constexpr std::string_view setMainWindowAction = "set main window";
constexpr std::string_view setWindowMainAction = "set window main";

TelemetrySignal fallbackUsed(std::string_view reason, WindowFocusMode mode) {
    return TelemetrySignal{"windowFocus.fallbackUsed", {{"reason", reason}, {"mode", rawValue(mode)}}};
}

}  // namespace

// Takes successes too and drops them here, so callers can hand over each result unchecked.
void AccessibilityWindowProvider::logAXFocusFailure(os::AXError error, std::string_view action,
                                                    const WindowSnapshot& window, const RunningAppSnapshot& app) {
    if (error == os::AXError::success) return;
    services_.accessibilityLog.error("AX focus {} failed for {} window {}: {}", action, app.localizedName,
                                                 window.title, axErrorDescription(error));
}

// `activate` may be empty, and each use tests for that. The result tells whether the window was
// accepted as focused, not merely whether the app came forward.
bool AccessibilityWindowProvider::focus(const WindowSnapshot& window, const RunningAppSnapshot& app,
                                        const ActivateApp& activate, WindowFocusMode mode) {
    auto& spaces = services_.spaceDiagnostics;
    // The Space text asks the window server twice: only for a line that is kept.
    const bool logsSpaces = services_.spaceDiagnosticsLog.records(LogLevel::info);
    if (logsSpaces) services_.spaceDiagnosticsLog.info(
        "SpaceCycleDiagnostics focus-start app={} title=\"{}\" mode={} focused={} minimized={} {}", app.localizedName,
        window.title, rawValue(mode), window.isFocused, window.isMinimized, spaces.windowSpaceSummary(window.cgWindowID));

    const auto* found = handle(window.id);
    if (!found) {
        services_.accessibilityLog.error("Focus fallback for {}: missing AX handle", window.title);
        if (services_.telemetry) services_.telemetry(fallbackUsed("missingAXHandle", mode));
        // Without an element there is no single window to address, so the app as a whole is
        // activated. The answer is false whatever `activate` returns.
        if (activate) activate(app, true);
        return false;
    }
    // Copied, so that the element and pid used below do not depend on `found` staying valid while
    // `activate` and the other calls run.
    const WindowHandle windowHandle = *found;
    const auto application = applicationElement(windowHandle.ownerPID);
    const auto& element = windowHandle.element;
    ax_.setMessagingTimeout(element, accessibilityMessagingTimeout);

    // The window may have been minimized since the snapshot was taken: the element says how it is.
    if (window.isMinimized || axBoolAttribute(ax_, element, os::AXAttribute::minimized).value_or(false)) {
        // A failed read counts as not minimized, so then only the snapshot's flag leads here. A
        // refused write is logged and the focus attempt goes on.
        logAXFocusFailure(ax_.setAttributeValue(element, os::AXAttribute::minimized, false), unminimizeAction, window, app);
    }
    // Plain activation was asked for here, so it is not reported as a fallback.
    if (mode == WindowFocusMode::standardActivationOnly) {
        return focusWithStandardActivation(window, app, activate, application, element);
    }

    // Covers both a missing window number and a refused precise focus; it is replaced below once
    // the private call worked but the app's state disagreed.
    std::string_view reason = "privateFocusUnavailableOrFailed";
    // The number is asked of the element now, not taken from `window.cgWindowID`.
    const auto number = services_.privateFocusBackend.windowID(element);
    if (number && services_.privateFocusBackend.focusPrecisely(*number, windowHandle.ownerPID)) {
        if (logsSpaces) services_.spaceDiagnosticsLog.info("SpaceCycleDiagnostics private-focus-succeeded app={} title=\"{}\" {}",
                                                       app.localizedName, window.title, spaces.windowSpaceSummary(number));
        logAXFocusFailure(ax_.performAction(element, os::AXAction::raise), raiseAction, window, app);
        const auto focusedWrite = ax_.setAttributeValue(application, os::AXAttribute::focusedWindow, element);
        logAXFocusFailure(focusedWrite, setFocusedWindowAction, window, app);
        const auto mainWrite = ax_.setAttributeValue(application, os::AXAttribute::mainWindow, element);
        logAXFocusFailure(mainWrite, setMainWindowAction, window, app);
        const auto windowMainWrite = ax_.setAttributeValue(element, os::AXAttribute::main, true);
        logAXFocusFailure(windowMainWrite, setWindowMainAction, window, app);

        const auto state = isFocusedOrMainWindow(element, application);
        const bool anyWrite = focusedWrite == os::AXError::success || mainWrite == os::AXError::success ||
                              windowMainWrite == os::AXError::success;
        // A state that could be read decides alone; the writes count only when it could not. With
        // all three writes accepted but a state of false, the fallback runs; with no state and
        // just `mainWrite` accepted, this returns true. The raise has no say.
        if (state.value_or(anyWrite)) return true;
        services_.accessibilityLog.error(
            "Private precise focus raised {} window {} without accepted AX focus state; falling back to standard activation",
            app.localizedName, window.title);
        services_.spaceDiagnosticsLog.error("SpaceCycleDiagnostics private-focus-ax-sync-failed app={} title=\"{}\" {}",
                                                        app.localizedName, window.title, spaces.windowSpaceSummary(number));
        reason = "privateAXSyncFailed";
    }
    if (services_.telemetry) services_.telemetry(fallbackUsed(reason, WindowFocusMode::precisePreferred));
    return focusWithStandardActivation(window, app, activate, application, element);
}

// Empty means unknown: no handle is held, or the element gave no answer. False means that it
// answered and the attribute cannot be set.
std::optional<bool> AccessibilityWindowProvider::takesKeyboardFocus(const WindowSnapshot& window) {
    const auto* found = handle(window.id);
    if (!found) return std::nullopt;
    ax_.setMessagingTimeout(found->element, accessibilityMessagingTimeout);
    const auto settable = ax_.isAttributeSettable(found->element, os::AXAttribute::focused);
    if (!settable) return std::nullopt;
    return *settable;
}

// Relies on `focus` having set the element's messaging timeout and undone minimizing first.
bool AccessibilityWindowProvider::focusWithStandardActivation(const WindowSnapshot& window, const RunningAppSnapshot& app,
                                                              const ActivateApp& activate,
                                                              const os::AXElement& application,
                                                              const os::AXElement& element) {
    const bool firstActivation = activate && activate(app, false);
    const auto focusedWrite = ax_.setAttributeValue(application, os::AXAttribute::focusedWindow, element);
    logAXFocusFailure(focusedWrite, setFocusedWindowAction, window, app);
    const auto mainWrite = ax_.setAttributeValue(application, os::AXAttribute::mainWindow, element);
    logAXFocusFailure(mainWrite, setMainWindowAction, window, app);
    const auto raise = ax_.performAction(element, os::AXAction::raise);
    logAXFocusFailure(raise, raiseAction, window, app);
    // Asked again: an app that was still coming forward may take its window along the second time.
    const bool secondActivation = activate && activate(app, false);

    // One accepted activation is required: if both are refused the result is false, even when
    // every request below succeeded. After an accepted one, a single successful request is enough.
    // Only when all three failed is the state read, and an unreadable state then counts as false,
    // unlike in `focus`.
    bool accepted = firstActivation || secondActivation;
    if (accepted && focusedWrite != os::AXError::success && mainWrite != os::AXError::success &&
        raise != os::AXError::success) {
        accepted = isFocusedOrMainWindow(element, application).value_or(false);
    }
    services_.spaceDiagnosticsLog.info("SpaceCycleDiagnostics focus-fallback-result accepted={}", accepted);
    return accepted;
}

}  // namespace torvane
