#pragma once

#include <exception>

namespace torvane {

// Thrown at a cancelled task's suspension point (a sleep, a cancellation check, a wait for another
// task), and stored as the outcome of a task cancelled before it finished.
//
// Deliberately not a `std::exception`: cancellation is not an ordinary error. A retry loop or a
// "log and carry on" handler catching `std::exception` must not swallow it, or the cancelled task
// would never stop (its suspension points no longer suspend). Catch it by name where a task must
// tidy up, and rethrow.
class CancellationError {
public:
    const char* what() const noexcept { return "The task was cancelled."; }
};

// Whether `error` holds a `CancellationError`.
inline bool isCancellation(const std::exception_ptr& error) {
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace torvane
