#include "Foundation/ManualExecutor.hpp"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace torvane {

ManualExecutor::~ManualExecutor() {
    // Destroying work may post more (a task frame going away); keep clearing until nothing is left,
    // and do it outside the lock since those destructors may call `post`.
    for (;;) {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                break;
            }
            dropped.swap(queue_);
        }
    }
}

void ManualExecutor::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

bool ManualExecutor::runOne() {
    std::function<void()> work;
    {
        std::lock_guard lock(mutex_);
        if (running_) {
            throw std::logic_error("The manual executor cannot run work from inside running work.");
        }
        if (queue_.empty()) {
            return false;
        }
        work = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
    }
    struct Reset {
        ManualExecutor& self;
        ~Reset() {
            std::lock_guard lock(self.mutex_);
            self.running_ = false;
        }
    } reset{*this};
    work();
    return true;
}

std::size_t ManualExecutor::runUntilIdle(std::size_t stepLimit) {
    std::size_t count = 0;
    while (runOne()) {
        if (++count >= stepLimit && pendingCount() > 0) {
            throw std::runtime_error(fmt::format(
                "The manual executor was still busy after {} steps; some work keeps posting more work.",
                count));
        }
    }
    return count;
}

std::size_t ManualExecutor::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace torvane
