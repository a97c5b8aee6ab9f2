#pragma once

#include "Foundation/Clock.hpp"

namespace torvane {

// The machine's real time: the steady clock, the boot-time clock (which keeps counting while the
// machine sleeps) and the system clock. Timers are left to subclasses, because they must fire on
// whatever loop owns the main thread (the headless `RunLoop`, or the application's event loop).
class SystemClock : public Clock {
public:
    MonotonicTime now() const override;
    Duration systemUptime() const override;
    WallTime wallNow() const override;
};

}  // namespace torvane
