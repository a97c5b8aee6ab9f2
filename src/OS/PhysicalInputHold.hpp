#pragma once

namespace torvane::os {

// Holds the person's own keyboards and pointers for this program: while held, what they send
// reaches this program's event taps and nothing else (no app, no hot key, no event monitor), and
// the pointer does not move; the program's own posted events go on as before. The hold ends with
// `release`, and with the program itself, however it ends. Main thread.
class PhysicalInputHold {
public:
    virtual ~PhysicalInputHold() = default;

    // True when every keyboard and pointer of the person is held (also when they were held
    // already). False when one could not be held (another program holds it); nothing is held then.
    virtual bool holdPhysicalInput() = 0;
    // Gives the devices back; nothing when none is held.
    virtual void releasePhysicalInput() = 0;
    virtual bool isHoldingPhysicalInput() const = 0;
};

}  // namespace torvane::os
