#include "Foundation/ClosureQueue.hpp"

#include <utility>

namespace torvane {

void ClosureQueue::push(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

std::optional<std::function<void()>> ClosureQueue::pop() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) {
        return std::nullopt;
    }
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    return work;
}

std::size_t ClosureQueue::size() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void ClosureQueue::clear() {
    // Destroying work may push more (a task frame going away); keep clearing until nothing is left,
    // and destroy it outside the lock since those destructors may call `push`.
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

}  // namespace torvane
