/*
 * Judges single input events with functions that keep no state, so the caller passes in the watch
 * and the window lookups. The first check that fails names the verdict: age, then held modifiers,
 * then the rules for the event's type. Pointer events must also hit the target window, while key
 * presses count wherever they go.
 */
#include "Features/Switching/WindowHistoryInteraction.hpp"

namespace torvane {

std::string_view rawValue(WindowHistoryInteractionVerdict verdict) {
    switch (verdict) {
    case WindowHistoryInteractionVerdict::qualifies:
        return "qualifies";
    case WindowHistoryInteractionVerdict::beforeStart:
        return "beforeStart";
    case WindowHistoryInteractionVerdict::shortcutModifiersHeld:
        return "shortcutModifiersHeld";
    case WindowHistoryInteractionVerdict::inertialScroll:
        return "inertialScroll";
    case WindowHistoryInteractionVerdict::noTargetWindow:
        return "noTargetWindow";
    case WindowHistoryInteractionVerdict::outsideTargetWindow:
        return "outsideTargetWindow";
    case WindowHistoryInteractionVerdict::hyperKey:
        return "hyperKey";
    case WindowHistoryInteractionVerdict::keyRepeat:
        return "keyRepeat";
    case WindowHistoryInteractionVerdict::unwatchedEvent:
        return "unwatchedEvent";
    }
    return "";
}

os::EventFlags eventFlags(const ShortcutModifierSet& modifiers) {
    os::EventFlags flags = 0;
    if (modifiers.shift) flags |= os::EventFlag::shift;
    if (modifiers.control) flags |= os::EventFlag::control;
    if (modifiers.option) flags |= os::EventFlag::option;
    if (modifiers.command) flags |= os::EventFlag::command;
    return flags;
}

WindowHistoryInteractionVerdict judgeWindowHistoryInteraction(
    const os::KeyEvent& event, const WindowHistoryInteractionWatch& watch,
    const std::function<std::optional<os::WindowID>(const os::KeyEvent&)>& windowNumber) {
    using os::EventType;
    // Both times are system uptime; an event stamped exactly at the start passes.
    if (event.timestamp < watch.startedAt) return WindowHistoryInteractionVerdict::beforeStart;
    // With no Hyper modifiers at all every event "holds" them, and none counts.
    const os::EventFlags hyper = eventFlags(watch.hyperModifiers);
    // Extra modifiers do not matter: with command, control and option set, adding shift still
    // stops here, while command and control alone go on.
    if ((event.flags & hyper) == hyper) return WindowHistoryInteractionVerdict::shortcutModifiersHeld;

    switch (event.type) {
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
    case EventType::scrollWheel:
        if (event.type == EventType::scrollWheel && event.momentumPhase != os::ScrollPhase::none) {
            return WindowHistoryInteractionVerdict::inertialScroll;
        }
        // Must come before the comparison below: two empty optionals are equal, so a click over no
        // window would otherwise qualify.
        if (!watch.targetWindowID) return WindowHistoryInteractionVerdict::noTargetWindow;
        if (windowNumber(event) != watch.targetWindowID) return WindowHistoryInteractionVerdict::outsideTargetWindow;
        return WindowHistoryInteractionVerdict::qualifies;
    case EventType::keyDown:
        // Tested before the repeat flag, so a held F18 is still reported as the Hyper key.
        if (event.keyCode == os::vk::f18) return WindowHistoryInteractionVerdict::hyperKey;
        if (event.isAutorepeat) return WindowHistoryInteractionVerdict::keyRepeat;
        return WindowHistoryInteractionVerdict::qualifies;
    default:
        return WindowHistoryInteractionVerdict::unwatchedEvent;
    }
}

std::optional<os::WindowID> windowNumberOfEvent(
    const os::KeyEvent& event, const std::optional<Rect>& primaryScreenFrame,
    const std::function<std::optional<os::WindowID>(Point screenPoint)>& windowNumberAtPoint) {
    // Numbers below 1 count as no window and fall through to the location.
    if (event.windowNumber >= 1) return event.windowNumber;
    if (!event.location || !primaryScreenFrame) return std::nullopt;
    // Flips the vertical axis: with a primary frame whose maxY is 900, y 100 becomes 800; x stays.
    return windowNumberAtPoint(Point{event.location->x, primaryScreenFrame->maxY() - event.location->y});
}

}  // namespace torvane
