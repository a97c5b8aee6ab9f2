#pragma once

#include <string>
#include <string_view>

#include "Features/Layout/WorkspaceWindowTransactionResult.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Uuid.hpp"

namespace torvane {

// The workspace operation a transaction carried out, as its log lines name it.
enum class WorkspaceTransactionOperation { add, replace, swap, resize, editorResize, showRestore, moveDisplay };

constexpr std::string_view rawValue(WorkspaceTransactionOperation operation) {
    switch (operation) {
    case WorkspaceTransactionOperation::add: return "add";
    case WorkspaceTransactionOperation::replace: return "replace";
    case WorkspaceTransactionOperation::swap: return "swap";
    case WorkspaceTransactionOperation::resize: return "resize";
    case WorkspaceTransactionOperation::editorResize: return "editor-resize";
    case WorkspaceTransactionOperation::showRestore: return "show-restore";
    case WorkspaceTransactionOperation::moveDisplay: return "move-display";
    }
    return "add";
}

// Which list of a transaction's result a step came from.
enum class WorkspaceTransactionPhase { apply, rollback };

constexpr std::string_view rawValue(WorkspaceTransactionPhase phase) {
    return phase == WorkspaceTransactionPhase::apply ? "apply" : "rollback";
}

// "exact" (succeeded, observed within 12 points of the requested frame), "aligned" (succeeded
// otherwise) or "rejected".
std::string_view workspaceTransactionStepStatus(const WorkspaceWindowTransactionStep& step);

// The platform's standard rectangle text, origin then size, each in braces: "{{0, 25}, {720, 875}}".
std::string standardRectangleText(const Rect& rect);

// One info line for one step of a workspace's transaction.
void logWorkspaceTransactionStep(const Logger& log, const WorkspaceWindowTransactionStep& step,
                                 WorkspaceTransactionPhase phase, const Uuid& workspaceID);
// The step lines of both phases, then, when the transaction failed, one error line with the reason
// and how far the rollback got.
void logWorkspaceTransactionOutcome(const Logger& log, const WorkspaceWindowTransactionResult& outcome,
                                    const Uuid& workspaceID, WorkspaceTransactionOperation operation);

}  // namespace torvane
