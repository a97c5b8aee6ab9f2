/*
 * Turns a transaction's outcome into what callers need: a text reason for a failure and the frame
 * a window ended at. Both frame lookups share one backward search and differ only in how they
 * match a step.
 */
#include "Features/Layout/WorkspaceWindowTransactionResult.hpp"

#include <algorithm>
#include <ranges>

namespace torvane {

namespace {

// The animation failures carry no role and do not come through here, so the fallback role only
// keeps the function total.
std::string roleText(const WorkspaceWindowTransactionFailure& failure) {
    return std::string(rawValue(failure.role().value_or(WorkspaceWindowTransactionRole::incoming)));
}

template <typename Matches>
std::optional<Rect> lastObservedFrame(const std::vector<WorkspaceWindowTransactionStep>& steps, Matches matches) {
    // Reverse iterators, not a view: clang 14 cannot compile libstdc++ 12's range adaptors.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        // Steps that did not succeed are passed over, so an earlier success can still supply the
        // frame.
        if (step->succeeded && matches(*step)) return step->observedFrame;
    }
    return std::nullopt;
}

}  // namespace

std::string workspaceTransactionFailureReason(const WorkspaceWindowTransactionFailure& failure) {
    using Kind = WorkspaceWindowTransactionFailure::Kind;
    switch (failure.kind()) {
    case Kind::duplicateWindow: return "duplicate-" + roleText(failure) + "-window";
    case Kind::originalFrameUnavailable: return roleText(failure) + "-original-frame-unavailable";
    case Kind::destinationFrameUnavailable: return roleText(failure) + "-destination-frame-unavailable";
    case Kind::requestedFrameRejected: return roleText(failure) + "-requested-frame-rejected";
    case Kind::animationCancelled: return "animation-cancelled";
    case Kind::animationFailed: return "animation-failed";
    }
    // Reached only for a value outside the enumeration, as each kind returns above.
    return "animation-failed";
}

// Several windows may share a role such as workspaceMember; the one latest in the list then
// decides.
std::optional<Rect> observedFrame(WorkspaceWindowTransactionRole role,
                                  const std::vector<WorkspaceWindowTransactionStep>& steps) {
    return lastObservedFrame(steps, [role](const auto& step) { return step.role == role; });
}

std::optional<Rect> observedFrame(const Uuid& windowID, const std::vector<WorkspaceWindowTransactionStep>& steps) {
    return lastObservedFrame(steps, [&windowID](const auto& step) { return step.windowID == windowID; });
}

}  // namespace torvane
