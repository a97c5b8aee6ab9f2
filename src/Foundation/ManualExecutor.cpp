/*
 * Queues posted closures and runs them one at a time on the caller's thread, with an atomic flag
 * that turns nested runs into errors.
 */
#include "Foundation/ManualExecutor.hpp"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace torvane {

// Clearing here, not in the queue's own destructor, keeps `post` valid for work whose destruction
// posts more.
ManualExecutor::~ManualExecutor() { queue_.clear(); }

void ManualExecutor::post(std::function<void()> work) { queue_.push(std::move(work)); }

bool ManualExecutor::runOne() {
    // exchange returns the earlier value, so a nested call throws before its own reset exists and
    // leaves the outer run's flag set.
    if (running_.exchange(true)) {
        throw std::logic_error("The manual executor cannot run work from inside running work.");
    }
    struct Reset {
        std::atomic<bool>& running;
        ~Reset() { running = false; }
    } reset{running_};
    auto work = queue_.pop();
    if (!work) {
        return false;
    }
    (*work)();
    return true;
}

std::size_t ManualExecutor::runUntilIdle(std::size_t stepLimit) {
    std::size_t count = 0;
    while (runOne()) {
        // Reaching the limit matters only while work remains: with a limit of 3, three items
        // return 3, but a fourth still pending throws.
        if (++count >= stepLimit && pendingCount() > 0) {
            throw std::runtime_error(fmt::format(
                "The manual executor was still busy after {} steps; some work keeps posting more work.",
                count));
        }
    }
    return count;
}

std::size_t ManualExecutor::pendingCount() const { return queue_.size(); }

}  // namespace torvane
