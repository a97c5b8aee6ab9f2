/*
 * Adds a delay to an instant, clamping at both ends instead of overflowing.
 */
#include "Foundation/Clock.hpp"

namespace torvane {

MonotonicTime deadlineAfter(MonotonicTime from, Duration delay) {
    const Duration since = from.time_since_epoch();
    // The sign test keeps the subtraction itself from overflowing.
    if (delay > Duration::zero() && since > Duration::max() - delay) {
        return MonotonicTime::max();
    }
    if (delay < Duration::zero() && since < Duration::min() - delay) {
        return MonotonicTime::min();
    }
    return from + delay;
}

}  // namespace torvane
