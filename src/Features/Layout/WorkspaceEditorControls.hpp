#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Foundation/Task.hpp"
#include "Platform/Hotkeys/LayoutCreatorControl.hpp"

namespace torvane {

// What the editor's control queue works with; everything must outlive it.
struct WorkspaceEditorControlsServices {
    TaskContext context;
    // The show under way (`WorkspaceShow`), which a queued control waits for and supersedes.
    std::function<TaskHandle<void>()> pendingShow;
    std::function<void()> cancelShow;
    // Whether the Layout Creator is still the visible overlay when a queued control gets its turn.
    std::function<bool()> isEditorShown;
    // Carries out a control other than the size keys at once.
    std::function<void(const LayoutCreatorControl&)> perform;
    // The size keys' resize (`WorkspaceEditorResize`).
    std::function<Task<void>(LayoutCreatorControl)> resize;
};

// The Layout Creator's control keys in order: a key runs at once while no resize or show is under
// way; otherwise, and always for the size keys, it waits in line behind the earlier work (and
// supersedes a pending show), so two resizes never overlap and no key acts on a layout about to
// change. Cancelling drops every control not yet started. Main thread; destroying it ends the
// control under way.
class WorkspaceEditorControls {
public:
    explicit WorkspaceEditorControls(WorkspaceEditorControlsServices services) : services_(std::move(services)) {}
    ~WorkspaceEditorControls();
    WorkspaceEditorControls(const WorkspaceEditorControls&) = delete;
    WorkspaceEditorControls& operator=(const WorkspaceEditorControls&) = delete;

    // Any control but the show, which the caller starts itself.
    void handle(const LayoutCreatorControl& control);
    // Drops the queued controls, cancels the show and the control under way and waits until both ended.
    Task<void> cancelPending();
    // The last queued control, which a show waits for.
    const TaskHandle<void>& task() const { return task_; }
    bool isPending() const { return task_.isValid() && !task_.isDone(); }

private:
    Task<void> runQueued(LayoutCreatorControl control, Uuid id, std::uint64_t generation, TaskHandle<void> previous,
                         TaskHandle<void> show);

    WorkspaceEditorControlsServices services_;
    TaskHandle<void> task_;
    std::optional<Uuid> taskID_;
    // Raised by a cancel: a queued control of an older generation no longer runs.
    std::uint64_t generation_ = 0;
};

}  // namespace torvane
