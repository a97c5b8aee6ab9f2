#pragma once

#include <functional>
#include <memory>

#include "Foundation/TaskCore.hpp"
#include "Foundation/TaskHandle.hpp"
#include "Foundation/Uuid.hpp"

namespace torvane {

// The hold timer of the modifier-only shortcut: one pending timer at a time, for one hold candidate,
// as a task sleeping on the clock. The sleeping task holds the timer only weakly, so a timer
// cancelled or destroyed meanwhile reports nothing, even when its wake-up is already on its way.
// Main thread.
class ModifierOnlyHoldTimer {
public:
    using Expired = std::function<void(const Uuid& candidateID)>;

    ModifierOnlyHoldTimer(TaskContext context, Expired onExpired);
    ~ModifierOnlyHoldTimer();
    ModifierOnlyHoldTimer(const ModifierOnlyHoldTimer&) = delete;
    ModifierOnlyHoldTimer& operator=(const ModifierOnlyHoldTimer&) = delete;

    // Replaces a pending timer: `onExpired` gets the candidate after `seconds`.
    void schedule(const Uuid& candidateID, double seconds);
    void cancel();
    bool isPending() const { return task_.isValid() && !task_.isDone(); }

private:
    // What the sleeping task holds of the timer; cleared when the timer goes.
    struct Context {
        ModifierOnlyHoldTimer* timer = nullptr;
    };

    TaskContext context_;
    Expired onExpired_;
    TaskHandle<void> task_;
    std::shared_ptr<Context> self_;
};

}  // namespace torvane
