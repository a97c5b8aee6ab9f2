#include "OS/Qt/QtMainExecutor.hpp"

#include <QMetaObject>
#include <QObject>

#include <iostream>

#include "Foundation/ErrorDescription.hpp"

namespace torvane::os {

void reportMainThreadErrorToStandardError(std::exception_ptr error) {
    std::cerr << "torvane: work on the main thread failed: " << describeError(error) << '\n';
}

QtMainExecutor::QtMainExecutor(ErrorHandler onError)
    : receiver_(std::make_unique<QObject>()),
      onError_(std::make_shared<const ErrorHandler>(onError ? std::move(onError) : ErrorHandler(reportMainThreadErrorToStandardError))) {}

// Deleting the receiver removes the events still queued for it, so pending work is dropped.
// Destroying that work may post more (a task freed with it, say); the closed door drops it, where
// it would otherwise land on a receiver that is gone.
QtMainExecutor::~QtMainExecutor() {
    {
        std::lock_guard lock(mutex_);
        accepting_ = false;
    }
    receiver_.reset();
}

void QtMainExecutor::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (accepting_) {
            // Queued calls to one receiver are delivered in the order they were posted, from any
            // thread.
            QMetaObject::invokeMethod(
                receiver_.get(),
                [work = std::move(work), onError = onError_] {
                    try {
                        work();
                    } catch (...) {
                        (*onError)(std::current_exception());
                    }
                },
                Qt::QueuedConnection);
            return;
        }
    }
    // `work` is dropped here, unlocked, since destroying it may post again.
}

void QtMainExecutor::reportError(std::exception_ptr error) {
    (*onError_)(error);
}

}  // namespace torvane::os
