#pragma once

#include "OS/KeyCodes.hpp"
#include "OS/KeyEvents.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"

namespace torvane {

// How shortcut replay drives the hot-key engine with synthetic input, as if keys were pressed; the
// replay poster posts only what the engine does not consume. Main thread.
class HotkeyInputDriving {
public:
    virtual ~HotkeyInputDriving() = default;

    // A key down; true when the engine consumed it.
    virtual bool handleKeyDown(os::KeyCode keyCode, os::EventFlags modifierFlags,
                               const HyperKeyPhysicalShiftSnapshot& physicalShifts, bool isInjected) = 0;
    virtual void injectHyperKeyDown() = 0;
    virtual void injectHyperKeyUp() = 0;
    // A key up; true when the engine consumed it.
    virtual bool consumeInjectedKey(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                    const HyperKeyPhysicalShiftSnapshot& physicalShifts) = 0;
};

}  // namespace torvane
