#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Foundation/Task.hpp"
#include "Foundation/Uuid.hpp"

namespace torvane {

// The one slot every asynchronous Quick Layout window change runs in. New work takes a new id,
// cancels the running task, waits for it to end and acts only while its id is still the current
// one; a task that ran to its end under the current id empties the slot through `finished`.
//
// Main thread. Destroying it cancels the running task and waits for it.
class QuickLayoutTaskSlot {
public:
    QuickLayoutTaskSlot(TaskContext context, std::function<void(Uuid)> finished)
        : context_(std::move(context)), finished_(std::move(finished)) {}
    ~QuickLayoutTaskSlot() { cancelAndFinish(); }

    QuickLayoutTaskSlot(const QuickLayoutTaskSlot&) = delete;
    QuickLayoutTaskSlot& operator=(const QuickLayoutTaskSlot&) = delete;

    // Makes `operation` the current task under a new id (returned), as `start` does.
    Uuid schedule(TaskHandle<void> previous, std::function<Task<void>(Uuid)> operation);
    // A new current id, for work that records its own state under the id before it starts.
    Uuid claim();
    // Runs `operation` under `id` once `previous` has ended, while `id` is still current and the
    // task not cancelled; then `finished` with the id.
    void start(Uuid id, TaskHandle<void> previous, std::function<Task<void>(Uuid)> operation);
    // Takes the running task out of the slot, cancelled (the caller may wait for it).
    TaskHandle<void> cancel();
    // Empties the slot without cancelling anything.
    void clear();
    void cancelAndFinish();

    bool isCurrent(Uuid id) const { return id_ == id; }
    std::optional<Uuid> id() const { return id_; }
    TaskHandle<void> task() const { return task_; }
    // Whether a task is in the slot, running or not yet emptied.
    bool isOccupied() const { return task_.isValid(); }

private:
    TaskContext context_;
    std::function<void(Uuid)> finished_;
    TaskHandle<void> task_;
    std::optional<Uuid> id_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
