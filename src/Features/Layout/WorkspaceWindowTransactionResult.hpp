#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Features/Layout/WorkspaceWindowTransactionRequest.hpp"
#include "Foundation/Geometry.hpp"
#include "Foundation/Uuid.hpp"

namespace torvane {

// What a transaction did to one window.
struct WorkspaceWindowTransactionStep {
    WorkspaceWindowTransactionRole role = WorkspaceWindowTransactionRole::incoming;
    Uuid windowID;
    Rect originalFrame;
    Rect requestedFrame;
    // The frame last read back.
    std::optional<Rect> observedFrame;
    // Frame writes made for the window; 0 when it already stood where it was asked to.
    std::int64_t attemptCount = 0;
    bool succeeded = false;

    bool operator==(const WorkspaceWindowTransactionStep&) const = default;
};

// Why a transaction did not place every window.
class WorkspaceWindowTransactionFailure {
public:
    enum class Kind {
        duplicateWindow,              // a window occurs in two requests (the later one's role)
        originalFrameUnavailable,     // a window's frame cannot be read
        destinationFrameUnavailable,  // a captured frame names a window not in the transaction
        requestedFrameRejected,       // a window did not end at its requested frame
        animationCancelled,           // the animation or the settle wait was cancelled
        animationFailed,              // the animator reported a refused write
    };

    static WorkspaceWindowTransactionFailure duplicateWindow(WorkspaceWindowTransactionRole role) {
        return {Kind::duplicateWindow, role};
    }
    static WorkspaceWindowTransactionFailure originalFrameUnavailable(WorkspaceWindowTransactionRole role) {
        return {Kind::originalFrameUnavailable, role};
    }
    static WorkspaceWindowTransactionFailure destinationFrameUnavailable(WorkspaceWindowTransactionRole role) {
        return {Kind::destinationFrameUnavailable, role};
    }
    static WorkspaceWindowTransactionFailure requestedFrameRejected(WorkspaceWindowTransactionRole role) {
        return {Kind::requestedFrameRejected, role};
    }
    static WorkspaceWindowTransactionFailure animationCancelled() { return {Kind::animationCancelled, std::nullopt}; }
    static WorkspaceWindowTransactionFailure animationFailed() { return {Kind::animationFailed, std::nullopt}; }

    Kind kind() const { return kind_; }
    // The role of the request concerned; absent for the animation's failures.
    const std::optional<WorkspaceWindowTransactionRole>& role() const { return role_; }

    bool operator==(const WorkspaceWindowTransactionFailure&) const = default;

private:
    WorkspaceWindowTransactionFailure(Kind kind, std::optional<WorkspaceWindowTransactionRole> role)
        : kind_(kind), role_(role) {}

    Kind kind_;
    std::optional<WorkspaceWindowTransactionRole> role_;
};

// "duplicate-incoming-window", "displaced-requested-frame-rejected", "animation-cancelled", ...
std::string workspaceTransactionFailureReason(const WorkspaceWindowTransactionFailure& failure);

inline std::ostream& operator<<(std::ostream& stream, const WorkspaceWindowTransactionFailure& failure) {
    return stream << workspaceTransactionFailureReason(failure);
}

struct WorkspaceWindowTransactionResult {
    // One per window attempted, in request order.
    std::vector<WorkspaceWindowTransactionStep> steps;
    // The windows put back, in the order they were put back; empty when nothing was.
    std::vector<WorkspaceWindowTransactionStep> rollbackSteps;
    // Absent when every window was placed.
    std::optional<WorkspaceWindowTransactionFailure> failure;

    bool operator==(const WorkspaceWindowTransactionResult&) const = default;
};

// Where the last succeeded step of that role (or window) says its window ended; none without one.
std::optional<Rect> observedFrame(WorkspaceWindowTransactionRole role,
                                  const std::vector<WorkspaceWindowTransactionStep>& steps);
std::optional<Rect> observedFrame(const Uuid& windowID, const std::vector<WorkspaceWindowTransactionStep>& steps);

}  // namespace torvane
