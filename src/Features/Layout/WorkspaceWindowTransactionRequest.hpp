#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "Foundation/Geometry.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"

namespace torvane {

// What a window is in a workspace transaction; the raw value is the case name.
enum class WorkspaceWindowTransactionRole {
    incoming,         // the window being placed
    displaced,        // a member that makes room for it
    workspaceMember,  // a member moved with its workspace
};

constexpr std::string_view rawValue(WorkspaceWindowTransactionRole role) {
    switch (role) {
    case WorkspaceWindowTransactionRole::incoming: return "incoming";
    case WorkspaceWindowTransactionRole::displaced: return "displaced";
    case WorkspaceWindowTransactionRole::workspaceMember: return "workspaceMember";
    }
    return "incoming";
}

constexpr std::optional<WorkspaceWindowTransactionRole> workspaceWindowTransactionRoleFromRawValue(std::string_view text) {
    for (const auto role : {WorkspaceWindowTransactionRole::incoming, WorkspaceWindowTransactionRole::displaced,
                            WorkspaceWindowTransactionRole::workspaceMember}) {
        if (rawValue(role) == text) return role;
    }
    return std::nullopt;
}

inline std::ostream& operator<<(std::ostream& stream, WorkspaceWindowTransactionRole role) {
    return stream << rawValue(role);
}

// Where a window of a transaction goes: a frame, or the frame another window of the same
// transaction had before anything moved (so two windows can trade places).
class WorkspaceWindowTransactionDestination {
public:
    // Rounded to whole points when the transaction is prepared.
    static WorkspaceWindowTransactionDestination exactFrame(Rect frame) {
        return WorkspaceWindowTransactionDestination(frame, std::nullopt);
    }
    static WorkspaceWindowTransactionDestination capturedFrame(Uuid windowID) {
        return WorkspaceWindowTransactionDestination({}, windowID);
    }

    // The window whose original frame is the destination; absent for an exact frame.
    const std::optional<Uuid>& capturedWindowID() const { return capturedWindowID_; }
    const Rect& frame() const { return frame_; }

    bool operator==(const WorkspaceWindowTransactionDestination&) const = default;

private:
    WorkspaceWindowTransactionDestination(Rect frame, std::optional<Uuid> capturedWindowID)
        : frame_(frame), capturedWindowID_(capturedWindowID) {}

    Rect frame_;
    std::optional<Uuid> capturedWindowID_;
};

// One window of a transaction.
struct WorkspaceWindowTransactionRequest {
    WorkspaceWindowTransactionRole role = WorkspaceWindowTransactionRole::incoming;
    SelectedWindow target;
    WorkspaceWindowTransactionDestination destination = WorkspaceWindowTransactionDestination::exactFrame({});
    // A minimized window is placed and then minimized again.
    bool preservesMinimizedState = false;
    // The area against whose edges a window that refuses its size may be aligned; without it
    // there is no fallback.
    std::optional<Rect> alignmentBounds;

    bool operator==(const WorkspaceWindowTransactionRequest&) const = default;
};

// A request with the frames read and resolved before anything moved.
struct PreparedWorkspaceWindowTransactionRequest {
    WorkspaceWindowTransactionRequest request;
    Rect originalFrame;
    Rect requestedFrame;

    const Uuid& windowID() const { return request.target.window.id; }

    bool operator==(const PreparedWorkspaceWindowTransactionRequest&) const = default;
};

}  // namespace torvane
