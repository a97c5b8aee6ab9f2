/*
 * Builds a chord's modifier mask for each of the two system interfaces by setting one bit per
 * wanted modifier; an empty set in the base layer gives 0.
 */
#include "Platform/Hotkeys/HotkeyModifierMasks.hpp"

namespace torvane {

os::CarbonModifiers carbonModifierMask(const ShortcutModifierSet& modifiers, HyperShortcutLayer layer) {
    namespace Modifier = os::CarbonModifier;
    os::CarbonModifiers mask = 0;
    if (modifiers.command) mask |= Modifier::cmdKey;
    // Two causes set one bit: command in the second layer gives 0x0100 | 0x0200 = 0x0300, whether
    // or not the set holds shift.
    if (modifiers.shift || layer == HyperShortcutLayer::second) mask |= Modifier::shiftKey;
    if (modifiers.option) mask |= Modifier::optionKey;
    if (modifiers.control) mask |= Modifier::controlKey;
    return mask;
}

os::EventFlags eventFlagMask(const ShortcutModifierSet& modifiers, HyperShortcutLayer layer) {
    namespace Flag = os::EventFlag;
    os::EventFlags mask = 0;
    if (modifiers.command) mask |= Flag::command;
    if (modifiers.shift || layer == HyperShortcutLayer::second) mask |= Flag::shift;
    if (modifiers.control) mask |= Flag::control;
    if (modifiers.option) mask |= Flag::option;
    return mask;
}

}  // namespace torvane
