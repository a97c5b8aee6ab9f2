#pragma once

#include <exception>
#include <functional>

namespace torvane {

// Posts work to the thread that owns the system's state. Work runs in FIFO order, never inside
// `post` itself. `post` may be called from any thread.
class MainExecutor {
public:
    virtual ~MainExecutor() = default;
    virtual void post(std::function<void()> work) = 0;

    // The executor's error handler, called on its thread with a failure nobody else can hear: what
    // escaped a detached task. By default the error is rethrown by work on a later turn, so it
    // goes where failing work goes: out of the manual executor's run functions into the test, out
    // of `RunLoop::run`, and to the Qt executor's handler, which the program points at its log.
    virtual void reportError(std::exception_ptr error) {
        post([error] { std::rethrow_exception(error); });
    }
};

}  // namespace torvane
