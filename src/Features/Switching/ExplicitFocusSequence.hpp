#pragma once

#include <cstdint>
#include <functional>

#include "Foundation/Observable.hpp"
#include "Foundation/Subscription.hpp"
#include "Foundation/Task.hpp"

namespace torvane {

// The newest-press rule of switching: every explicit focus (a shortcut press, a command, a focus
// through the window focus primitive) raises the sequence, and asynchronous work that noted the
// sequence before a suspension gives up when it changed meanwhile, so presses never land out of
// order. Pending workspace focus work is dropped by every explicit focus too.
//
// Main thread. The switching coordinator owns it and hands it to the collaborators that start or
// check explicit focuses.
class ExplicitFocusSequence {
public:
    ExplicitFocusSequence() = default;
    ~ExplicitFocusSequence() { workspaceFocusTask_.cancel(); }
    ExplicitFocusSequence(const ExplicitFocusSequence&) = delete;
    ExplicitFocusSequence& operator=(const ExplicitFocusSequence&) = delete;

    // Cancels and clears the pending workspace focus work, then raises the sequence.
    void begin() {
        if (workspaceFocusTask_) {
            workspaceFocusTask_.cancel();
            workspaceFocusTask_ = {};
        }
        // Unsigned arithmetic wraps at the top of the range.
        sequence_.set(sequence_.value() + 1);
    }
    std::uint64_t value() const { return sequence_.value(); }
    Subscription observe(std::function<void(const std::uint64_t&)> handler) { return sequence_.subscribe(std::move(handler)); }

    // Pending workspace focus work; every explicit focus cancels and clears it.
    const TaskHandle<void>& workspaceFocusTask() const { return workspaceFocusTask_; }
    void setWorkspaceFocusTask(TaskHandle<void> task) { workspaceFocusTask_ = std::move(task); }

private:
    Observable<std::uint64_t> sequence_{0};
    TaskHandle<void> workspaceFocusTask_;
};

}  // namespace torvane
