/*
 * Holds queued closures until the caller runs them, with drain and runAll both built on runOne.
 */
#include "Foundation/ManualWorkQueue.hpp"

#include <utility>

namespace torvane {

ManualWorkQueue::~ManualWorkQueue() { queue_.clear(); }

void ManualWorkQueue::async(std::function<void()> work) { queue_.push(std::move(work)); }

bool ManualWorkQueue::runOne() {
    auto work = queue_.pop();
    if (!work) {
        return false;
    }
    (*work)();
    return true;
}

std::size_t ManualWorkQueue::drain() {
    // The count is taken before anything runs: with two items queued, the first of which adds a
    // third, drain returns 2 and leaves one.
    std::size_t count = pendingCount();
    for (std::size_t i = 0; i < count; ++i) {
        runOne();
    }
    return count;
}

std::size_t ManualWorkQueue::runAll() {
    std::size_t count = 0;
    while (runOne()) {
        ++count;
    }
    return count;
}

std::size_t ManualWorkQueue::pendingCount() const { return queue_.size(); }

}  // namespace torvane
