/*
 * Tests one key event against one shortcut: key code first, then the held modifiers, and the
 * physical Shift state last, for the second layer alone.
 */
#include "Platform/Hotkeys/GlobalShortcutMatch.hpp"

#include "Platform/Hotkeys/HotkeyModifierMasks.hpp"

namespace torvane {

bool shortcutMatches(const GlobalShortcutBinding& shortcut, std::uint32_t keyCode, os::EventFlags flags,
                     const HyperKeyPhysicalShiftSnapshot& physicalShifts, ShortcutModifierMatch match) {
    if (shortcut.keyBinding.keyCode != keyCode) return false;
    const os::EventFlags required = eventFlagMask(shortcut.modifiers, shortcut.layer);
    if (!holdsAll(flags, required)) return false;
    constexpr os::EventFlags anyModifier =
        os::EventFlag::shift | os::EventFlag::control | os::EventFlag::option | os::EventFlag::command;
    const os::EventFlags refusedBeyondChord = match == ShortcutModifierMatch::exact ? anyModifier : os::EventFlag::shift;
    // Bits of the chord itself never refuse. If required is Command alone, Command with Option
    // passes under allowingExtraModifiers and fails under exact, while Command with Shift fails
    // under both.
    if ((flags & refusedBeyondChord & ~required) != 0) return false;
    return shortcut.layer != HyperShortcutLayer::second || isMet(PhysicalShiftRequirement::leftOnly, physicalShifts);
}

}  // namespace torvane
