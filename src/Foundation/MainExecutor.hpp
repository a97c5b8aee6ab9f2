#pragma once

#include <functional>

namespace torvane {

// Posts work to the thread that owns the system's state. Work runs in FIFO order, never inside
// `post` itself. `post` may be called from any thread.
class MainExecutor {
public:
    virtual ~MainExecutor() = default;
    virtual void post(std::function<void()> work) = 0;
};

}  // namespace torvane
