#include "Features/Layout/WindowFrameAnimationTiming.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace torvane {

namespace {

// About thirty years: far past any animation, and well inside what a `Duration` holds.
constexpr double longestSleepSeconds = 1e9;

// Counts on the clock's uptime, which keeps running while the machine sleeps: an animation the
// machine slept through is over when it wakes, and its next step writes the end frames.
class ContinuousWindowFrameAnimationTiming final : public WindowFrameAnimationTiming {
public:
    explicit ContinuousWindowFrameAnimationTiming(const Clock& clock) : clock_(clock), origin_(clock.systemUptime()) {}

    double elapsed() const override { return std::chrono::duration<double>(clock_.systemUptime() - origin_).count(); }

    Task<void> sleep(double seconds) override {
        // To the nearest nanosecond: rounding up would let the last ulp of a sum such as
        // 0.1 × 6 ÷ 6 hold the end of an animation back past its duration.
        const double bounded = std::isnan(seconds) ? 0 : std::clamp(seconds, -longestSleepSeconds, longestSleepSeconds);
        const auto offset = std::chrono::round<Duration>(std::chrono::duration<double>(bounded));
        co_await sleepFor(origin_ + offset - clock_.systemUptime());
    }

private:
    const Clock& clock_;
    Duration origin_;
};

}  // namespace

std::unique_ptr<WindowFrameAnimationTiming> makeContinuousWindowFrameAnimationTiming(const Clock& clock) {
    return std::make_unique<ContinuousWindowFrameAnimationTiming>(clock);
}

}  // namespace torvane
