/*
 * Runs editor controls one at a time by chaining tasks: each queued control awaits the one queued
 * before it. handle chooses between running at once and queuing, runQueued takes the turn, and
 * cancelPending raises the generation that runQueued compares before it acts.
 */
#include "Features/Layout/WorkspaceEditorControls.hpp"

#include <array>

namespace torvane {

WorkspaceEditorControls::~WorkspaceEditorControls() { task_.cancelAndFinish(); }

void WorkspaceEditorControls::handle(const LayoutCreatorControl& control) {
    using Kind = LayoutCreatorControl::Kind;
    const bool waits = control.kind == Kind::adjustSize || control.kind == Kind::equalize;
    if (!task_.isValid() && !services_.pendingShow().isValid() && !waits) {
        services_.perform(control);
        return;
    }
    services_.cancelShow();
    const Uuid id = Uuid::random();
    taskID_ = id;
    // The old handle is passed in by value before the assignment replaces it, which links the new
    // control to the one ahead.
    task_ = spawn(services_.context, runQueued(control, id, generation_, task_, services_.pendingShow()));
}

Task<void> WorkspaceEditorControls::runQueued(LayoutCreatorControl control, Uuid id, std::uint64_t generation,
                                              TaskHandle<void> previous, TaskHandle<void> show) {
    for (const auto& task : std::array<TaskHandle<void>, 2>{previous, show}) {
        if (!task.isValid()) continue;
        try {
            co_await task;
        } catch (...) {
            // Only that the earlier work has ended matters.
        }
    }
    const bool cancelled = co_await isCancelled();
    const bool current = generation == generation_ && !cancelled && services_.isEditorShown();
    const bool resizes = control.kind == LayoutCreatorControl::Kind::adjustSize ||
                         control.kind == LayoutCreatorControl::Kind::equalize;
    if (current && resizes) {
        co_await services_.resize(control);
    } else if (current) {
        services_.perform(control);
    }
    // Only the newest control empties the slot. With A and then B queued, A finds B's ID here and
    // leaves B's handle for the next key to wait on.
    if (taskID_ == id) {
        task_ = {};
        taskID_.reset();
    }
}

Task<void> WorkspaceEditorControls::cancelPending() {
    // A queued control that has not started yet no longer runs.
    ++generation_;
    task_.cancel();
    services_.cancelShow();
    // Copied handles, because runQueued may empty task_ while this still awaits it.
    const std::array<TaskHandle<void>, 2> pending{services_.pendingShow(), task_};
    for (const auto& task : pending) {
        if (!task.isValid()) continue;
        try {
            co_await task;
        } catch (...) {
            // Only that the work has ended matters, not how.
        }
    }
}

}  // namespace torvane
