#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "Foundation/Clock.hpp"
#include "Foundation/Geometry.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// Kinds of input event, with the platform's raw values (the event taps' masks are built from
// them). The last two are not input: they tell an event tap that the system has switched it off.
enum class EventType : std::uint32_t {
    null = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    scrollWheel = 22,
    tabletPointer = 23,
    tabletProximity = 24,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF,
};

// "keyDown", "tapDisabledByTimeout", ...
std::string_view eventTypeName(EventType type);

// A set of event types, one bit per raw value (1 << raw).
using EventMask = std::uint64_t;

constexpr EventMask eventMaskBit(EventType type) {
    const auto raw = static_cast<std::uint32_t>(type);
    return raw < 64 ? EventMask{1} << raw : EventMask{0};
}

constexpr EventMask eventMask(std::initializer_list<EventType> types) {
    EventMask mask = 0;
    for (const auto type : types) mask |= eventMaskBit(type);
    return mask;
}

inline constexpr EventMask keyboardEventMask =
    eventMask({EventType::keyDown, EventType::keyUp, EventType::flagsChanged});

// Modifier flags of an event, with the platform's bit values. The high half is independent of
// the device; the low bits tell the left and right keys apart.
using EventFlags = std::uint64_t;

namespace EventFlag {
inline constexpr EventFlags capsLock = 0x10000;  // "alpha shift"
inline constexpr EventFlags shift = 0x20000;
inline constexpr EventFlags control = 0x40000;
inline constexpr EventFlags option = 0x80000;  // "alternate"
inline constexpr EventFlags command = 0x100000;
inline constexpr EventFlags numericPad = 0x200000;
inline constexpr EventFlags help = 0x400000;
inline constexpr EventFlags function = 0x800000;  // "secondary fn"

inline constexpr EventFlags leftControl = 0x1;
inline constexpr EventFlags leftShift = 0x2;
inline constexpr EventFlags rightShift = 0x4;
inline constexpr EventFlags leftCommand = 0x8;
inline constexpr EventFlags rightCommand = 0x10;
inline constexpr EventFlags leftOption = 0x20;
inline constexpr EventFlags rightOption = 0x40;
inline constexpr EventFlags rightControl = 0x2000;

inline constexpr EventFlags deviceIndependentMask = 0xFFFF0000;
}  // namespace EventFlag

constexpr EventFlags deviceIndependentFlags(EventFlags flags) {
    return flags & EventFlag::deviceIndependentMask;
}

// Mouse button numbers: 0 left, 1 right, 2 and above the other buttons.
using MouseButton = std::uint32_t;

// The momentum phase of a scroll, with the platform's values. It is `none` while the fingers
// move on the device; any other value marks inertial scrolling after they left it.
using ScrollMomentumPhase = std::uint32_t;

namespace ScrollPhase {
inline constexpr ScrollMomentumPhase none = 0;
inline constexpr ScrollMomentumPhase began = 0x1;
inline constexpr ScrollMomentumPhase stationary = 0x2;
inline constexpr ScrollMomentumPhase changed = 0x4;
inline constexpr ScrollMomentumPhase ended = 0x8;
inline constexpr ScrollMomentumPhase cancelled = 0x10;
inline constexpr ScrollMomentumPhase mayBegin = 0x20;
}  // namespace ScrollPhase

// One input event as the event system carries it through taps and monitors. Keyboard events
// fill the key fields; pointer events (which some taps also listen to) fill `mouseButton`, their
// location and the window under it, and scrolls their momentum phase.
struct KeyEvent {
    EventType type = EventType::null;
    // Time since the machine started.
    Duration timestamp{};
    EventFlags flags = 0;
    KeyCode keyCode = 0;
    bool isAutorepeat = false;
    // The user data of the event source that made the event: the program marks its own
    // synthetic events with it. Hardware events carry 0.
    std::int64_t sourceUserData = 0;
    MouseButton mouseButton = 0;
    // Pointer events: where the pointer was, in the window server's space (origin at the top left
    // of the primary display, y down); nothing when the event carries no location.
    std::optional<Point> location = std::nullopt;
    // Pointer events: the number of the window under the pointer; 0 when none is known.
    WindowID windowNumber = 0;
    ScrollMomentumPhase momentumPhase = ScrollPhase::none;

    bool operator==(const KeyEvent&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const KeyEvent& event);

// Which state a source reads and contributes to: the hardware alone (HID system state), or
// the whole login session, synthetic input included (combined session state).
enum class EventSourceStateID : std::int32_t {
    privateState = -1,
    combinedSessionState = 0,
    hidSystemState = 1,
};

// Where synthetic events come from. Every event made from a source carries its `userData`.
struct EventSource {
    EventSourceStateID stateID = EventSourceStateID::hidSystemState;
    std::int64_t userData = 0;

    bool operator==(const EventSource&) const = default;
};

// Creating and posting synthetic keyboard events, and reading the keyboard's state. Every
// operation may be called from any thread.
class KeyEventService {
public:
    virtual ~KeyEventService() = default;

    // Nothing when the system cannot make a source.
    virtual std::optional<EventSource> createEventSource(EventSourceStateID stateID) = 0;

    // A key down or key up of `keyCode`, stamped now, without flags, carrying the source's user
    // data (0 without a source). Nothing when the event cannot be made.
    virtual std::optional<KeyEvent> createKeyboardEvent(const std::optional<EventSource>& source,
                                                        KeyCode keyCode, bool isDown) = 0;

    // Posts at the HID event tap location: the event goes through every session event tap and
    // hot key as if it came from the keyboard. Delivery happens later on the main thread.
    virtual void post(const KeyEvent& event) = 0;
    // Posts straight to one process, past the event taps and hot keys.
    virtual void postToProcess(ProcessID processIdentifier, const KeyEvent& event) = 0;

    // Whether the key is down in that state. With a key remap in force the hardware state holds
    // the key the remap produces.
    virtual bool keyState(EventSourceStateID stateID, KeyCode keyCode) const = 0;
    virtual EventFlags flagsState(EventSourceStateID stateID) const = 0;
    virtual bool buttonState(EventSourceStateID stateID, MouseButton button) const = 0;
};

}  // namespace torvane::os
