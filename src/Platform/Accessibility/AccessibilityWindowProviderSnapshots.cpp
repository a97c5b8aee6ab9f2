// The window snapshot rules: which accessibility elements count as windows, and how one becomes a
// `WindowSnapshot` that keeps its id across reads.

#include <algorithm>
#include <array>

#include "Foundation/Text.hpp"
#include "Platform/Accessibility/AccessibilityAttributes.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/WindowSnapshotRules.hpp"
#include "Platform/Accessibility/WindowTitle.hpp"

namespace torvane {

namespace {

// The value read, where it has the type wanted: taken from where it lies, not moved out first.
template <typename T>
T* valueIn(std::expected<os::AXValue, os::AXError>& value) {
    return value ? std::get_if<T>(&*value) : nullptr;
}

}  // namespace

std::optional<WindowSnapshot> AccessibilityWindowProvider::makeWindowSnapshot(const os::AXElement& element,
                                                                              const RunningAppSnapshot& app,
                                                                              const WindowSnapshotContext& context) {
    std::optional<WindowSnapshot> made(std::in_place);
    if (!makeWindowSnapshotIn(*made, element, app, context)) made.reset();
    return made;
}

bool AccessibilityWindowProvider::makeWindowSnapshotIn(WindowSnapshot& snapshot, const os::AXElement& element,
                                                       const RunningAppSnapshot& app, const WindowSnapshotContext& context) {
    using os::AXAttribute;
    ax_.setMessagingTimeout(element, accessibilityMessagingTimeout);
    // The rules' reads in three calls (what decides, the frame, what describes), each finding the
    // element once; what they read, and in which order, is the same as one read at a time.
    static constexpr std::array<std::string_view, 4> deciding{AXAttribute::title, AXAttribute::role,
                                                              AXAttribute::subrole, AXAttribute::minimized};
    std::array<std::expected<os::AXValue, os::AXError>, deciding.size()> read;
    ax_.copyAttributeValues(element, deciding, read, false);
    // The texts stay where they were read until the snapshot takes them.
    auto* const title = valueIn<std::string>(read[0]);
    auto* const role = valueIn<std::string>(read[1]);
    auto* const subrole = valueIn<std::string>(read[2]);
    const auto* const minimizedValue = valueIn<bool>(read[3]);
    const auto minimized = minimizedValue ? std::optional<bool>(*minimizedValue) : std::nullopt;
    const bool isFocused = context.focusedElement && *context.focusedElement == element;
    if (!isAcceptedWindowElement(role ? std::string_view(*role) : std::string_view(),
                                 subrole ? std::string_view(*subrole) : std::string_view(), minimized, isFocused,
                                 context.includeMinimized)) {
        return false;
    }
    std::optional<Rect> frame;
    if (const auto rect = accessibilityWindowRect(ax_, element)) {
        frame = context.screens ? torvane::accessibilityFlippedFrame(*rect, context.screens->screens())
                                : accessibilityFlippedFrame(*rect);
    }
    if (!isAcceptedWindowFrame(frame)) return false;
    static constexpr std::array<std::string_view, 2> describing{AXAttribute::identifier, AXAttribute::document};
    std::array<std::expected<os::AXValue, os::AXError>, describing.size()> described;
    ax_.copyAttributeValues(element, describing, described, false);
    auto* const identifier = valueIn<std::string>(described[0]);
    auto document = axTextValue(std::move(described[1]));
    // What an app that stopped answering gave is not this window: reported with the reads it
    // missed, it would show empty where it is not.
    if (guardedAccessibility_.hasTimedOut(app.processIdentifier)) return false;

    std::optional<os::WindowID> cgWindowID;
    std::vector<os::SpaceID> spaceIDs;
    if (context.resolvesWindowID) {
        cgWindowID = services_.privateFocusBackend.windowID(element);
        if (cgWindowID && context.knownSpaceIDs && context.knownSpaceIDs->first == *cgWindowID) {
            spaceIDs.assign(context.knownSpaceIDs->second.begin(), context.knownSpaceIDs->second.end());
        } else if (cgWindowID) {
            spaceIDs = services_.spaceDiagnostics.spaceIDs(*cgWindowID).value_or(std::vector<os::SpaceID>{});
        }
    }

    // Made where it is kept: a snapshot moved is every one of its texts moved.
    const auto existing = existingWindowID(app.processIdentifier, element, cgWindowID);
    // A fresh identifier costs a call into the system's random source: only for new windows.
    snapshot.id = existing ? *existing : Uuid::random();
    snapshot.ownerPID = app.processIdentifier;
    // The texts read are the snapshot's own: trimmed where they lie, not copied.
    // An element without a title takes the one lent to it, if any.
    snapshot.title = normalizedWindowTitleInPlace(title                   ? std::move(*title)
                                                  : context.fallbackTitle ? std::string(*context.fallbackTitle)
                                                                          : std::string());
    snapshot.accessibilityIdentifier = identifier ? trimmedNonEmptyInPlace(std::move(*identifier)) : std::nullopt;
    snapshot.document = document ? trimmedNonEmptyInPlace(std::move(*document)) : std::nullopt;
    snapshot.role = role ? std::move(*role) : std::string();
    snapshot.subrole = subrole ? std::move(*subrole) : std::string();
    snapshot.isMinimized = minimized.value_or(false);
    snapshot.isFocused = isFocused;
    snapshot.bounds = frame;
    snapshot.stableSortHint = context.stableSortHint;
    snapshot.cgWindowID = cgWindowID;
    snapshot.spaceIDs = std::move(spaceIDs);
    snapshot.activeSpaceID = context.activeSpaceID;
    return true;
}

WindowSnapshot AccessibilityWindowProvider::makeWindowServerSnapshot(const CGWindowSnapshot& window,
                                                                     const RunningAppSnapshot& app) {
    WindowSnapshot snapshot;
    const auto existing = existingWindowID(app.processIdentifier, window.id);
    snapshot.id = existing ? *existing : Uuid::random();
    snapshot.ownerPID = app.processIdentifier;
    // The window server keeps titles raw; a blank one is shown as the app's name.
    snapshot.title = trimmedNonEmpty(window.title).value_or(app.localizedName);
    snapshot.role = std::string(os::AXRole::window);
    snapshot.bounds = window.bounds;
    snapshot.stableSortHint = window.stableSortHint;
    snapshot.cgWindowID = window.id;
    snapshot.spaceIDs = window.spaceIDs;
    snapshot.activeSpaceID = window.activeSpaceID;
    return snapshot;
}

std::optional<WindowSnapshot> AccessibilityWindowProvider::focusedWindow(const RunningAppSnapshot& app,
                                                                         bool includeMinimized) {
    const ReadPass pass(*this);
    const auto application = applicationElement(app.processIdentifier);
    const auto focused = axElementAttribute(ax_, application, os::AXAttribute::focusedWindow);
    if (!focused) return std::nullopt;
    const auto windows = axElementsAttribute(ax_, application, os::AXAttribute::windows).value_or(std::vector<os::AXElement>{});
    const auto position = std::ranges::find(windows, *focused);

    WindowSnapshotContext context;
    context.focusedElement = focused;
    context.includeMinimized = includeMinimized;
    context.activeSpaceID = services_.spaceDiagnostics.activeSpaceID();
    context.resolvesWindowID = true;
    context.stableSortHint = position - windows.begin();
    auto snapshot = makeWindowSnapshot(*focused, app, context);
    if (timedOut(app) || !snapshot) return std::nullopt;
    registerHandle(snapshot->id, WindowHandle{app.processIdentifier, *focused, snapshot->cgWindowID});
    return snapshot;
}

std::optional<bool> AccessibilityWindowProvider::isFocusedWindow(const RunningAppSnapshot& app, bool includeMinimized,
                                                                 os::WindowID windowID) {
    using os::AXAttribute;
    const ReadPass pass(*this);
    const auto application = applicationElement(app.processIdentifier);
    const auto focused = axElementAttribute(ax_, application, AXAttribute::focusedWindow);
    if (!focused) return false;
    ax_.setMessagingTimeout(*focused, accessibilityMessagingTimeout);
    const auto number = services_.privateFocusBackend.windowID(*focused);
    if (!number) return std::nullopt;
    // Another window, whatever the rules make of it.
    if (*number != windowID) return false;
    // The rules `focusedWindow` applies, and only what they read: what decides in one call, which
    // finds the element once and reads in the same order as one attribute at a time.
    static constexpr std::array<std::string_view, 3> deciding{AXAttribute::role, AXAttribute::subrole,
                                                              AXAttribute::minimized};
    std::array<std::expected<os::AXValue, os::AXError>, deciding.size()> read;
    ax_.copyAttributeValues(*focused, deciding, read, false);
    const std::string role = axValueAs<std::string>(std::move(read[0])).value_or("");
    const std::string subrole = axValueAs<std::string>(std::move(read[1])).value_or("");
    const auto minimized = axValueAs<bool>(std::move(read[2]));
    if (!isAcceptedWindowElement(role, subrole, minimized, true, includeMinimized)) return false;
    // The frame's size decides, and turning it into screen space keeps the size: no screens read.
    if (!isAcceptedWindowFrame(accessibilityWindowRect(ax_, *focused))) return false;
    return !timedOut(app);
}

}  // namespace torvane
