#include "Foundation/ManualWorkQueue.hpp"

#include <utility>

namespace torvane {

ManualWorkQueue::~ManualWorkQueue() {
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

void ManualWorkQueue::async(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

bool ManualWorkQueue::runOne() {
    std::function<void()> work;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            return false;
        }
        work = std::move(queue_.front());
        queue_.pop_front();
    }
    work();
    return true;
}

std::size_t ManualWorkQueue::drain() {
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

std::size_t ManualWorkQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace torvane
