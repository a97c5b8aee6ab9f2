#include "Platform/Hotkeys/GlobalShortcutMatch.hpp"

#include "Platform/Hotkeys/HotkeyModifierMasks.hpp"

namespace torvane {

bool shortcutMatches(const GlobalShortcutBinding& shortcut, std::uint32_t keyCode, os::EventFlags flags,
                     const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    if (shortcut.keyBinding.keyCode != keyCode) return false;
    const os::EventFlags required = eventFlagMask(shortcut.modifiers, shortcut.layer);
    if (!holdsAll(flags, required)) return false;
    if ((flags & os::EventFlag::shift) != 0 && (required & os::EventFlag::shift) == 0) return false;
    return shortcut.layer != HyperShortcutLayer::second || isMet(PhysicalShiftRequirement::leftOnly, physicalShifts);
}

}  // namespace torvane
