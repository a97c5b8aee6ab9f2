/*
 * Wraps each piece of work with a weak reference to alive_, tested when the work runs, so that
 * work outliving this object is skipped instead of touching what it captured.
 */
#include "OS/Simulated/SimulatedDeferredWork.hpp"

namespace torvane::os {

void SimulatedDeferredWork::post(std::function<void()> work) {
    executor_.post([alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
        if (alive.lock()) work();
    });
}

void SimulatedDeferredWork::after(Duration delay, std::function<void()> work) {
    clock_.scheduleAfter(delay, [alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
        if (alive.lock()) work();
    });
}

}  // namespace torvane::os
