/*
 * Builds a scheduler whose timer, queued action and cancel handle share one flag. The flag is
 * tested when the timer fires and again when the queue runs the action, so a cancellation between
 * the two still counts.
 */
#include "Platform/Hotkeys/HyperKeyDeferredRelease.hpp"

#include <atomic>

namespace torvane {

HyperKeyDeferredReleaseScheduler makeHyperKeyDeferredReleaseScheduler(Clock& clock, WorkQueue& queue) {
    return [&clock, &queue](std::int64_t, std::function<void()> action) {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        const TimerId timer = clock.scheduleAfter(hyperKeyReleaseDelay, [&queue, cancelled, action = std::move(action)] {
            if (cancelled->load()) return;
            queue.async([cancelled, action] {
                if (!cancelled->load()) action();
            });
        });
        return std::make_shared<HyperKeyDeferredRelease>([&clock, cancelled, timer] {
            // The exchange lets only the first cancellation reach the clock.
            if (!cancelled->exchange(true)) clock.cancelTimer(timer);
        });
    };
}

}  // namespace torvane
