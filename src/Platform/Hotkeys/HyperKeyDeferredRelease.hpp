#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "Foundation/Clock.hpp"
#include "Foundation/WorkQueue.hpp"

namespace torvane {

// A Hyper release waiting to run. Cancelling it, from any thread, keeps its action from running.
class HyperKeyDeferredRelease {
public:
    explicit HyperKeyDeferredRelease(std::function<void()> cancelHandler) : cancelHandler_(std::move(cancelHandler)) {}

    void cancel() const {
        if (cancelHandler_) cancelHandler_();
    }

private:
    std::function<void()> cancelHandler_;
};

// Runs `action` after the release delay unless the returned release is cancelled first. Called
// without the tap's lock, from whichever thread carries out the tap's effects; `id` names the
// release for the caller's own bookkeeping.
using HyperKeyDeferredReleaseScheduler =
    std::function<std::shared_ptr<HyperKeyDeferredRelease>(std::int64_t id, std::function<void()> action)>;

// How long Hyper stays held after the physical key goes up: a key pressed meanwhile still gets the
// Hyper modifiers, and a quick re-press keeps them down without a release and press in between.
inline constexpr Duration hyperKeyReleaseDelay = std::chrono::milliseconds(140);

// The scheduler of the running program: a one-shot timer on `clock` that hands the action to
// `queue`, so the release is posted off the main thread; a cancellation at any moment before the
// action starts keeps it from running. `clock` must accept timers from any thread when releases
// may be scheduled or cancelled off the main thread. Both must outlive every release.
HyperKeyDeferredReleaseScheduler makeHyperKeyDeferredReleaseScheduler(Clock& clock, WorkQueue& queue);

}  // namespace torvane
