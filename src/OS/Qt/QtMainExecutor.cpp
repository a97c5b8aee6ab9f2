#include "OS/Qt/QtMainExecutor.hpp"

#include <QMetaObject>
#include <QObject>

#include <iostream>
#include <stdexcept>

namespace torvane::os {

void reportMainThreadErrorToStandardError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        std::cerr << "torvane: work on the main thread failed: " << exception.what() << '\n';
    } catch (...) {
        std::cerr << "torvane: work on the main thread failed with an unknown error\n";
    }
}

QtMainExecutor::QtMainExecutor(ErrorHandler onError)
    : receiver_(std::make_unique<QObject>()),
      onError_(std::make_shared<const ErrorHandler>(onError ? std::move(onError) : ErrorHandler(reportMainThreadErrorToStandardError))) {}

// Deleting the receiver removes the events still queued for it, so pending work is dropped.
QtMainExecutor::~QtMainExecutor() = default;

void QtMainExecutor::post(std::function<void()> work) {
    // Queued calls to one receiver are delivered in the order they were posted, from any thread.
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
}

}  // namespace torvane::os
