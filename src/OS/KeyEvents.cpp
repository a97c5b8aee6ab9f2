/*
 * Renders input events as one line of text. The stream operator asks eventTypeName for the kind,
 * prints the fields shown for every event in a fixed order, then adds location, window and
 * momentum only when they hold something. Nothing here keeps state, and the type names are views
 * of string literals, so they stay valid for the whole run.
 */
#include "OS/KeyEvents.hpp"

#include <fmt/format.h>

#include <ostream>

namespace torvane::os {

std::string_view eventTypeName(EventType type) {
    switch (type) {
        case EventType::null:
            return "null";
        case EventType::leftMouseDown:
            return "leftMouseDown";
        case EventType::leftMouseUp:
            return "leftMouseUp";
        case EventType::rightMouseDown:
            return "rightMouseDown";
        case EventType::rightMouseUp:
            return "rightMouseUp";
        case EventType::mouseMoved:
            return "mouseMoved";
        case EventType::leftMouseDragged:
            return "leftMouseDragged";
        case EventType::rightMouseDragged:
            return "rightMouseDragged";
        case EventType::keyDown:
            return "keyDown";
        case EventType::keyUp:
            return "keyUp";
        case EventType::flagsChanged:
            return "flagsChanged";
        case EventType::scrollWheel:
            return "scrollWheel";
        case EventType::tabletPointer:
            return "tabletPointer";
        case EventType::tabletProximity:
            return "tabletProximity";
        case EventType::otherMouseDown:
            return "otherMouseDown";
        case EventType::otherMouseUp:
            return "otherMouseUp";
        case EventType::otherMouseDragged:
            return "otherMouseDragged";
        case EventType::tapDisabledByTimeout:
            return "tapDisabledByTimeout";
        case EventType::tapDisabledByUserInput:
            return "tapDisabledByUserInput";
    }
    // Reached by a value that is no enumerator, such as 8 cast from a raw number. With no default
    // case above, compilers can warn when a new enumerator lacks its name.
    return "unknown";
}

std::ostream& operator<<(std::ostream& stream, const KeyEvent& event) {
    // Doubled braces stand for one literal brace, closed by the last insertion below. Flags print
    // in upper-case hex: shift together with leftShift gives flags=0x20002.
    stream << fmt::format("{{{} key={} flags=0x{:X} repeat={} userData={} button={} t={}ns",
                          eventTypeName(event.type), event.keyCode, event.flags, event.isAutorepeat,
                          event.sourceUserData, event.mouseButton, event.timestamp.count());
    if (event.location) stream << fmt::format(" at=({},{})", event.location->x, event.location->y);
    if (event.windowNumber != 0) stream << " window=" << event.windowNumber;
    if (event.momentumPhase != ScrollPhase::none) stream << " momentum=" << event.momentumPhase;
    return stream << "}";
}

}  // namespace torvane::os
