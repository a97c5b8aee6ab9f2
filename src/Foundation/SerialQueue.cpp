#include "Foundation/SerialQueue.hpp"

#include <pthread.h>

#include <cstdio>
#include <stdexcept>

#include <fmt/format.h>

namespace torvane {

SerialQueue::SerialQueue(std::string name, ErrorHandler onError)
    : name_(std::move(name)), onError_(onError ? std::move(onError) : ErrorHandler(reportWorkErrorToStandardError)) {
    worker_ = std::thread([this] { runWorker(); });
    // Thread names are limited to 15 bytes; the tail of a dotted name is the telling part.
    const std::string shortName = name_.size() > 15 ? name_.substr(name_.size() - 15) : name_;
    pthread_setname_np(worker_.native_handle(), shortName.c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void SerialQueue::async(std::function<void()> work) {
    enqueue([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            onError_(name_, std::current_exception());
        }
    });
}

void SerialQueue::drain() {
    refuseOnOwnThread("drain");
    sync([] {});
}

void SerialQueue::enqueue(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void SerialQueue::refuseOnOwnThread(const char* operation) const {
    if (isCurrent()) {
        throw std::logic_error(fmt::format(
            "The {} call on queue {} came from the queue's own work and would wait forever.", operation, name_));
    }
}

void SerialQueue::runWorker() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;  // stopping, and everything queued has run
            }
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
    }
}

}  // namespace torvane
