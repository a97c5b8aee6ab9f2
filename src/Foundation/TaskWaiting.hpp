#pragma once

#include <exception>

#include "Foundation/Task.hpp"

namespace torvane {

// Waits until the task has ended, however it ended (an empty handle has nothing to wait for).
// Only the waiter's own cancellation escapes, as `CancellationError`.
inline Task<void> waitUntilEnded(TaskHandle<void> task) {
    if (!task.isValid()) co_return;
    try {
        co_await task;
    } catch (const CancellationError&) {
        // The awaited task was cancelled, or the waiter was: told apart below.
    } catch (const std::exception&) {
        // A failure of that work is its own to report.
    }
    co_await checkCancellation();
}

}  // namespace torvane
