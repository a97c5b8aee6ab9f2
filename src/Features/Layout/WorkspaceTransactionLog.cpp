/*
 * Turns the result of a workspace window transaction into log lines and only reads what it is
 * given. An outcome is written as its apply steps, then its rollback steps, then an error line if
 * it failed. The step lines share one writer, which takes its status word and frame text from the
 * helpers here.
 */
#include "Features/Layout/WorkspaceTransactionLog.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "Features/Layout/WindowPlacementGeometry.hpp"

namespace torvane {

namespace {

// The empty check has to come first, because all_of is true for an empty list and would report
// "restored". One failed step among three gives "incomplete".
std::string_view rollbackWord(const WorkspaceWindowTransactionResult& outcome) {
    if (outcome.rollbackSteps.empty()) return "not-needed";
    const bool restored = std::ranges::all_of(outcome.rollbackSteps, [](const auto& step) { return step.succeeded; });
    return restored ? "restored" : "incomplete";
}

}  // namespace

std::string_view workspaceTransactionStepStatus(const WorkspaceWindowTransactionStep& step) {
    if (!step.succeeded) return "rejected";
    if (step.observedFrame && isWithinPlacementTolerance(*step.observedFrame, step.requestedFrame)) return "exact";
    return "aligned";
}

std::string standardRectangleText(const Rect& rect) {
    // A doubled brace prints as one brace, so the five opening ones are two literal braces and the
    // start of a field. The g format drops trailing zeros and keeps six significant digits: 720.0
    // prints as 720, 1234.567 as 1234.57.
    return fmt::format("{{{{{:g}, {:g}}}, {{{:g}, {:g}}}}}", rect.origin.x, rect.origin.y, rect.size.width,
                       rect.size.height);
}

void logWorkspaceTransactionStep(const Logger& log, const WorkspaceWindowTransactionStep& step,
                                 WorkspaceTransactionPhase phase, const Uuid& workspaceID) {
    // Its frames are costly to write out: not for a line nobody keeps.
    if (!log.records(LogLevel::info)) return;
    log.info(fmt::format(
        "workspace-placement step workspace={} phase={} role={} status={} attempts={} original={} requested={} "
        "observed={}",
        workspaceID.text(), rawValue(phase), rawValue(step.role), workspaceTransactionStepStatus(step),
        step.attemptCount, standardRectangleText(step.originalFrame), standardRectangleText(step.requestedFrame),
        step.observedFrame ? standardRectangleText(*step.observedFrame) : std::string("unavailable")));
}

void logWorkspaceTransactionOutcome(const Logger& log, const WorkspaceWindowTransactionResult& outcome,
                                    const Uuid& workspaceID, WorkspaceTransactionOperation operation) {
    for (const auto& step : outcome.steps) logWorkspaceTransactionStep(log, step, WorkspaceTransactionPhase::apply, workspaceID);
    for (const auto& step : outcome.rollbackSteps) {
        logWorkspaceTransactionStep(log, step, WorkspaceTransactionPhase::rollback, workspaceID);
    }
    // This test does not depend on the info level, so a failure is still passed on as an error
    // when the step lines were skipped.
    if (!outcome.failure) return;
    log.error(fmt::format("workspace-placement failed workspace={} operation={} reason={} rollback={}",
                          workspaceID.text(), rawValue(operation), workspaceTransactionFailureReason(*outcome.failure),
                          rollbackWord(outcome)));
}

}  // namespace torvane
