#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "Foundation/Clock.hpp"
#include "Foundation/Completion.hpp"

namespace torvane {

// Wake-ups from callbacks (notices, monitors, a timer) to one waiting task. Only whether one came
// since the task last woke is kept: the waiter reads what it needs afresh anyway. Shared between
// the callbacks and the task; main thread.
class WakeUps : public std::enable_shared_from_this<WakeUps> {
public:
    explicit WakeUps(Clock& clock) : clock_(clock) {}
    WakeUps(const WakeUps&) = delete;
    WakeUps& operator=(const WakeUps&) = delete;
    ~WakeUps() { cancelTimer(); }

    void signal() {
        if (auto next = std::exchange(waiter_, std::nullopt)) {
            (*next)(true);
            return;
        }
        pending_ = true;
    }
    // One wake-up at `deadline` on the clock, in place of an earlier one still set.
    void wakeAt(MonotonicTime deadline) {
        cancelTimer();
        timer_ = clock_.scheduleAt(deadline, [weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                self->timer_.reset();
                self->signal();
            }
        });
    }
    void cancelTimer() {
        if (timer_) clock_.cancelTimer(*std::exchange(timer_, std::nullopt));
    }
    // Ends at the next wake-up, at once when one came since the last; throws `CancellationError`
    // when the waiting task is cancelled.
    auto next() {
        return withCompletion<bool>([this](Completion<bool> done) {
            if (std::exchange(pending_, false)) {
                done(true);
            } else {
                waiter_ = std::move(done);
            }
        });
    }
    // Lets go of a waiter left behind by a cancelled wait.
    void stopWaiting() { waiter_.reset(); }

private:
    Clock& clock_;
    bool pending_ = false;
    std::optional<Completion<bool>> waiter_;
    std::optional<TimerId> timer_;
};

}  // namespace torvane
