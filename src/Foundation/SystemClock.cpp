#include "Foundation/SystemClock.hpp"

#include <time.h>

namespace torvane {

MonotonicTime SystemClock::now() const {
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

Duration SystemClock::systemUptime() const {
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        // Only an ancient kernel lacks the boot-time clock; monotonic time is the closest stand-in.
        clock_gettime(CLOCK_MONOTONIC, &now);
    }
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

WallTime SystemClock::wallNow() const {
    return std::chrono::system_clock::now();
}

}  // namespace torvane
