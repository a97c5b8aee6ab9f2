// Turning a remembered window into one the provider holds a live handle for, before it is focused.

#include <fmt/format.h>

#include "Platform/Accessibility/AccessibilityAttributes.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"

namespace torvane {

WindowFocusCandidateResolution AccessibilityWindowProvider::restoreFocusCandidate(const WindowSnapshot& window,
                                                                                  const RunningAppSnapshot& app,
                                                                                  bool includeMinimized) {
    const ReadPass pass(*this);
    if (const auto* held = handle(window.id)) {
        // A remembered window may have been minimized since it was seen (a snapshot made from the
        // window server's list never says minimized): the element says how it is now.
        ax_.setMessagingTimeout(held->element, accessibilityMessagingTimeout);
        const bool minimized = axBoolAttribute(ax_, held->element, os::AXAttribute::minimized).value_or(false);
        if (minimized && !includeMinimized) {
            return WindowFocusCandidateResolution::unresolved(WindowFocusCandidateFailure::missingAccessibilityHandle);
        }
        WindowSnapshot current = window;
        current.isMinimized = minimized;
        return WindowFocusCandidateResolution::resolved(std::move(current));
    }
    if (auto restored = restoreRemoteWindowHandle(window, app, includeMinimized)) {
        return WindowFocusCandidateResolution::resolved(std::move(*restored));
    }
    services_.spaceDiagnosticsLog.info(
        fmt::format("SpaceCycleDiagnostics focus-candidate-ax-unavailable cgWindowID={}",
                    window.cgWindowID ? fmt::format("{}", *window.cgWindowID) : std::string("unavailable")));
    if (services_.telemetry) {
        services_.telemetry(TelemetrySignal{"windowFocus.candidateRejected", {{"reason", "missingAXHandle"}}});
    }
    return WindowFocusCandidateResolution::unresolved(WindowFocusCandidateFailure::missingAccessibilityHandle);
}

WindowFocusCandidateResolution AccessibilityWindowProvider::resolveFocusCandidate(const WindowFingerprint& fingerprint,
                                                                                  const RunningAppSnapshot& app,
                                                                                  bool includeMinimized) {
    const ReadPass pass(*this);
    // The list says only that the window is there: the remembered traits describe it better, so
    // its entry is looked up alone and its Spaces are not asked for.
    if (const auto listed = fingerprint.cgWindowID ? windowServerWindow(app, *fingerprint.cgWindowID) : std::nullopt) {
        auto candidate = makeWindowServerSnapshot(*listed, app);
        candidate.title = fingerprint.title;
        candidate.accessibilityIdentifier = fingerprint.accessibilityIdentifier;
        candidate.document = fingerprint.document;
        candidate.role = fingerprint.role;
        candidate.subrole = fingerprint.subrole;
        candidate.bounds = fingerprint.bounds;
        candidate.stableSortHint = fingerprint.stableSortHint;
        candidate.spaceIDs = fingerprint.spaceIDs;
        candidate.activeSpaceID.reset();
        auto resolution = restoreFocusCandidate(candidate, app, includeMinimized);
        if (resolution.isResolved()) return resolution;
    }

    // One cache write for the whole rediscovery, after it has finished.
    const auto discovered = services_.spaceWindowCacheStore.performBatchedWrites(
        [&] { return windows(app, includeMinimized, true); });
    for (const auto& window : discovered) {
        if (window.ownerPID != app.processIdentifier) continue;
        if (WindowFingerprint::of(window, app.bundleIdentifier).matches(fingerprint)) {
            return WindowFocusCandidateResolution::resolved(window);
        }
    }
    return WindowFocusCandidateResolution::unresolved(WindowFocusCandidateFailure::missingAccessibilityHandle);
}

std::optional<bool> AccessibilityWindowProvider::isFocusedOrMainWindow(const os::AXElement& window,
                                                                       const os::AXElement& application) {
    auto current = axElementAttribute(ax_, application, os::AXAttribute::focusedWindow);
    if (!current) current = axElementAttribute(ax_, application, os::AXAttribute::mainWindow);
    if (!current) return std::nullopt;
    return *current == window;
}

}  // namespace torvane
