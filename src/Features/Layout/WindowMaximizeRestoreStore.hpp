#pragma once

#include <optional>
#include <vector>

#include "Features/Layout/WindowLayoutContext.hpp"
#include "Features/Layout/WindowWorkspace.hpp"
#include "Foundation/Geometry.hpp"
#include "Foundation/Uuid.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"

namespace torvane {

// The workspace member a record belongs to, so that workspace operations can drop it with the
// membership and a restore can go back to the member's region.
struct WorkspaceMaximizeRestoreAnchor {
    Uuid workspaceID;
    WorkspaceContext workspaceContext;
    Uuid memberID;

    bool operator==(const WorkspaceMaximizeRestoreAnchor&) const = default;
};

// How a window was maximized: as a workspace member (with its anchor) or on its own.
struct WindowMaximizeRestoreOrigin {
    std::optional<WorkspaceMaximizeRestoreAnchor> workspace;

    static WindowMaximizeRestoreOrigin ordinary() { return {}; }
    static WindowMaximizeRestoreOrigin anchored(WorkspaceMaximizeRestoreAnchor anchor) { return {std::move(anchor)}; }
    bool isWorkspace() const { return workspace.has_value(); }
    bool operator==(const WindowMaximizeRestoreOrigin&) const = default;
};

// What the app remembers of one window it maximized.
struct WindowMaximizeRestoreRecord {
    os::ProcessID ownerPID = 0;
    // The snapshot id last seen for the window; it changes between discoveries.
    Uuid volatileWindowID;
    std::optional<os::WindowID> cgWindowID;
    // Where the window goes back to: fitted into the available frame and rounded.
    Rect restoreFrame;
    Rect maximizedFrame;
    Rect screenFrame;
    Rect availableFrame;
    WindowLayoutGap gap = WindowLayoutGap::none;
    WindowMaximizeRestoreOrigin origin;

    bool operator==(const WindowMaximizeRestoreRecord&) const = default;

    // Made on the same screen setup: the same gap, the screen frame within one point and the
    // available frame within 12.
    bool matches(const WindowLayoutContext& context) const;
    // The window's process, and its window number when both know one, else its snapshot id.
    bool belongsTo(const SelectedWindow& window) const;
};

// What a record says about a window now.
struct WindowMaximizeRestoreEvaluation {
    enum class Kind {
        // Still maximized as recorded on the same screen setup; `frame` is where it goes back to.
        restorable,
        // Moved or resized since, or going back would change nothing: the record is gone.
        invalidated,
        // Still maximized, but the screen frame, available frame or gap changed: the record stays.
        contextChanged,
        // No record for the window.
        none,
    };

    Kind kind = Kind::none;
    Rect frame;
    WindowMaximizeRestoreOrigin origin;

    static WindowMaximizeRestoreEvaluation restorable(Rect frame, WindowMaximizeRestoreOrigin origin) {
        return {Kind::restorable, frame, std::move(origin)};
    }
    static WindowMaximizeRestoreEvaluation invalidated(WindowMaximizeRestoreOrigin origin) {
        return {Kind::invalidated, {}, std::move(origin)};
    }
    static WindowMaximizeRestoreEvaluation contextChanged(WindowMaximizeRestoreOrigin origin) {
        return {Kind::contextChanged, {}, std::move(origin)};
    }
    static WindowMaximizeRestoreEvaluation none() { return {}; }

    bool operator==(const WindowMaximizeRestoreEvaluation&) const = default;
};

// The frames to put maximized windows back to, one record per window at most, in memory for the
// run of the program. Main thread.
class WindowMaximizeRestoreStore {
public:
    const std::vector<WindowMaximizeRestoreRecord>& records() const { return records_; }

    // The window's record against its current frame and screen; refreshes the record's window ids
    // and drops it when it no longer holds.
    WindowMaximizeRestoreEvaluation evaluate(const SelectedWindow& window, const WindowLayoutContext& context,
                                             const Rect& currentFrame);
    // Replaces the window's records with a new one, unless going back would not visibly change the
    // window. Without `maximizedFrame` the available frame is taken.
    void recordMaximizedWindow(const SelectedWindow& window, const Rect& restoreFrame,
                               const std::optional<Rect>& maximizedFrame, const WindowLayoutContext& context,
                               WindowMaximizeRestoreOrigin origin);
    // Adds a record as it stands (a workspace member re-recorded for a changed screen).
    void appendRecord(WindowMaximizeRestoreRecord record) { records_.push_back(std::move(record)); }
    void removeRecords(const SelectedWindow& window);
    void removeRecords(os::ProcessID ownerPID);
    // The records anchored to the workspace (and to the member, when one is given).
    void removeWorkspaceRecords(const Uuid& workspaceID, const std::optional<Uuid>& memberID);
    void removeAllWorkspaceRecords();

private:
    std::vector<WindowMaximizeRestoreRecord> records_;
};

}  // namespace torvane
