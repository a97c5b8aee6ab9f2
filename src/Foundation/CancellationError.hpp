#pragma once

#include <stdexcept>

namespace torvane {

// Thrown at a cancelled task's suspension point (a sleep, a cancellation check, a wait for another
// task), and stored as the outcome of a task cancelled before it finished.
class CancellationError : public std::runtime_error {
public:
    CancellationError() : std::runtime_error("The task was cancelled.") {}
};

}  // namespace torvane
