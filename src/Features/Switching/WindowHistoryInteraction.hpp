#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "Foundation/Clock.hpp"
#include "Foundation/Geometry.hpp"
#include "OS/KeyEvents.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// Whether an input event shows that the user started working in the window that a step through
// the focus history reached, and if not, why not.
enum class WindowHistoryInteractionVerdict {
    qualifies,
    // Older than the step: it belongs to what the user did before.
    beforeStart,
    // Every Hyper modifier is held: the user is pressing a shortcut (perhaps the next step).
    shortcutModifiersHeld,
    // Scrolling that continues by inertia after the fingers left the device.
    inertialScroll,
    // A click or scroll, but no target window is known.
    noTargetWindow,
    // A click or scroll over another window, or where no window can be found.
    outsideTargetWindow,
    // F18, the key the built-in Hyper key produces.
    hyperKey,
    // An auto-repeated key down: only the first press counts.
    keyRepeat,
    // A kind of event that is not watched.
    unwatchedEvent,
};

// "qualifies", "beforeStart", ...
std::string_view rawValue(WindowHistoryInteractionVerdict verdict);

// What to watch for after one step through the focus history.
struct WindowHistoryInteractionWatch {
    // The window-server number of the window reached; clicks and scrolls count only over it.
    std::optional<os::WindowID> targetWindowID;
    // Events with all of these held are shortcut presses, not work in the window.
    ShortcutModifierSet hyperModifiers{.command = true, .control = true, .option = true, .shift = false};
    // System uptime of the step; older events are ignored.
    Duration startedAt{};

    bool operator==(const WindowHistoryInteractionWatch&) const = default;
};

// The watched events: left, right and other mouse down, key down and scroll wheel.
inline constexpr os::EventMask windowHistoryInteractionEventMask =
    os::eventMask({os::EventType::leftMouseDown, os::EventType::rightMouseDown, os::EventType::keyDown,
                   os::EventType::scrollWheel, os::EventType::otherMouseDown});

// The event modifier flags that `modifiers` stands for.
os::EventFlags eventFlags(const ShortcutModifierSet& modifiers);

// Judges one event. `windowNumber` gives the window under a click or scroll; it is asked only
// for those, and only when a target window is known.
WindowHistoryInteractionVerdict judgeWindowHistoryInteraction(
    const os::KeyEvent& event, const WindowHistoryInteractionWatch& watch,
    const std::function<std::optional<os::WindowID>(const os::KeyEvent&)>& windowNumber);

// The window of a pointer event: its own window number when it has one, else the window at its
// location, which is turned from the window server's space into screen space against the primary
// screen's frame. Nothing without either, or without a screen.
std::optional<os::WindowID> windowNumberOfEvent(
    const os::KeyEvent& event, const std::optional<Rect>& primaryScreenFrame,
    const std::function<std::optional<os::WindowID>(Point screenPoint)>& windowNumberAtPoint);

}  // namespace torvane
