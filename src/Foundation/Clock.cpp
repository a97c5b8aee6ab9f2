#include "Foundation/Clock.hpp"

// The clock interface is header-only; its implementations are ManualClock, SystemClock and RunLoop.
