#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "Foundation/MainExecutor.hpp"

class QObject;

namespace torvane::os {

// The main executor of the application: work is posted to Qt's event loop and runs on the thread
// that built the executor (the main thread), one item at a time, in the order it was posted.
// `post` may be called from any thread while the executor exists; work still pending when it is
// destroyed is dropped without running, and so is work posted once its destruction has begun
// (dropped work that posts more, a worker racing the teardown).
class QtMainExecutor final : public MainExecutor {
public:
    // Called on the main thread with what a work item threw, and with what escaped a detached
    // task. An exception must not unwind through Qt's event loop, so it is caught there; the
    // default writes a line to standard error.
    using ErrorHandler = std::function<void(std::exception_ptr error)>;

    // Build on the main thread, after the application object.
    explicit QtMainExecutor(ErrorHandler onError = {});
    ~QtMainExecutor() override;
    QtMainExecutor(const QtMainExecutor&) = delete;
    QtMainExecutor& operator=(const QtMainExecutor&) = delete;

    void post(std::function<void()> work) override;
    // Hands `error` to the error handler at once.
    void reportError(std::exception_ptr error) override;

private:
    std::unique_ptr<QObject> receiver_;
    std::shared_ptr<const ErrorHandler> onError_;
    std::mutex mutex_;
    bool accepting_ = true;
};

// Writes one line about what work on the main thread threw to standard error.
void reportMainThreadErrorToStandardError(std::exception_ptr error);

}  // namespace torvane::os
