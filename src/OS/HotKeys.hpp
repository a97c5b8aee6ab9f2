#pragma once

#include <compare>
#include <cstdint>
#include <functional>

#include "Foundation/Clock.hpp"
#include "Foundation/Expected.hpp"
#include "OS/KeyEvents.hpp"

namespace torvane::os {

// Status codes of the hot-key service, with the platform's values.
using OSStatus = std::int32_t;
inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus paramErr = -50;
inline constexpr OSStatus eventInternalErr = -9868;
inline constexpr OSStatus eventParameterNotFoundErr = -9870;
inline constexpr OSStatus eventNotHandledErr = -9874;
inline constexpr OSStatus eventHotKeyExistsErr = -9878;
inline constexpr OSStatus eventHotKeyInvalidErr = -9879;

// Modifier bits of a hot key (not the event flags).
using CarbonModifiers = std::uint32_t;
namespace CarbonModifier {
inline constexpr CarbonModifiers cmdKey = 0x0100;
inline constexpr CarbonModifiers shiftKey = 0x0200;
inline constexpr CarbonModifiers optionKey = 0x0800;
inline constexpr CarbonModifiers controlKey = 0x1000;
}  // namespace CarbonModifier

// The hot-key modifiers that event flags amount to.
constexpr CarbonModifiers carbonModifiers(EventFlags flags) {
    CarbonModifiers modifiers = 0;
    if (flags & EventFlag::command) modifiers |= CarbonModifier::cmdKey;
    if (flags & EventFlag::shift) modifiers |= CarbonModifier::shiftKey;
    if (flags & EventFlag::option) modifiers |= CarbonModifier::optionKey;
    if (flags & EventFlag::control) modifiers |= CarbonModifier::controlKey;
    return modifiers;
}

// How the program names its hot keys to the system: a four-character signature and a number.
struct HotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool operator==(const HotKeyID&) const = default;
};

// The platform's event kinds for a hot key going down and up.
enum class HotKeyEventKind : std::uint32_t { pressed = 5, released = 6 };

struct HotKeyEvent {
    HotKeyEventKind kind = HotKeyEventKind::pressed;
    HotKeyID hotKeyID;
    // Time since the machine started.
    Duration timestamp{};
    // What reading the hot-key id out of the event answers: `noErr`, or the error of an event
    // whose id cannot be read (then `hotKeyID` means nothing).
    OSStatus hotKeyIDStatus = noErr;
    bool operator==(const HotKeyEvent&) const = default;
};

struct HotKeyRef {
    std::uint64_t value = 0;
    auto operator<=>(const HotKeyRef&) const = default;
};

struct HotKeyHandlerRef {
    std::uint64_t value = 0;
    auto operator<=>(const HotKeyHandlerRef&) const = default;
};

// Called on the main thread for each hot-key event. Handlers are asked newest first; one that
// answers `eventNotHandledErr` lets the next one see the event.
using HotKeyHandler = std::function<OSStatus(const HotKeyEvent& event)>;

// System-wide hot keys: a key down whose key code and exact modifiers match a registered hot key
// is taken from the event stream (no app sees it) and reported as `pressed`; the matching key up
// as `released`. Registration and handler calls are made on the main thread.
class HotKeyService {
public:
    virtual ~HotKeyService() = default;

    virtual std::expected<HotKeyHandlerRef, OSStatus> installHotKeyHandler(
        HotKeyHandler handler) = 0;
    virtual OSStatus removeHotKeyHandler(HotKeyHandlerRef handler) = 0;

    // `eventHotKeyExistsErr` when the same key and modifiers are already taken, by this
    // program or another one.
    virtual std::expected<HotKeyRef, OSStatus> registerHotKey(std::uint32_t keyCode,
                                                              CarbonModifiers modifiers,
                                                              HotKeyID hotKeyID) = 0;
    virtual OSStatus unregisterHotKey(HotKeyRef hotKey) = 0;
};

}  // namespace torvane::os
