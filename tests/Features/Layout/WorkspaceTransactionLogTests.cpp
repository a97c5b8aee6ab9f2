/*
 * Pins down the log text of workspace placement transactions. The main test feeds hand-built
 * results to logWorkspaceTransactionOutcome and compares the captured entries, in order, with
 * whole lines: an info line per applied or rollback step, then one error line if the result
 * carries a failure. The second test covers the words those lines are made of: failure reasons,
 * roles, operations and rectangles. No window or desktop is involved, since a result is plain
 * data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/Layout/WorkspaceTransactionLog.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Platform/Accessibility/AccessibilityTestSupport.hpp"

namespace torvane::workspace_transaction_log_tests {
namespace {

using Role = WorkspaceWindowTransactionRole;
using Failure = WorkspaceWindowTransactionFailure;

// The same identifier is written out in head and failed below, so the three have to change
// together.
const Uuid workspaceID = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const Uuid windowID = *Uuid::parse("00000000-0000-0000-0000-000000000001");

// Original and requested frames are fixed, which lets one frames prefix serve all expected step
// lines. The cases vary the role, what was observed, the attempts and the success.
WorkspaceWindowTransactionStep step(Role role, std::optional<Rect> observed, std::int64_t attempts, bool succeeded) {
    return {role, windowID, Rect(0, 0, 400, 300), Rect(720, 0, 720, 900), observed, attempts, succeeded};
}

class WorkspaceTransactionLogTest : public ::testing::Test {
protected:
    // "level message" for every line written.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        for (const auto& entry : logs.store->allEntries()) {
            // The category goes between level and message, which puts Switching in second place in
            // the expected lines.
            result.push_back(std::string(rawValue(entry.level)) + " " + entry.category + " " + entry.message);
        }
        return result;
    }

    // The order matters: the clock is built on the executor and the log capture on the clock, and
    // members are initialised as declared.
    ManualExecutor executor;
    ManualClock clock{executor};
    testing::LogCapture logs{clock};
};

TEST_F(WorkspaceTransactionLogTest, StepLinesThenOneErrorLineNamingTheRollback) {
    struct Case {
        const char* name;
        // Brace-initialised as applied steps, rollback steps and failure, in that order.
        WorkspaceWindowTransactionResult outcome;
        WorkspaceTransactionOperation operation;
        std::vector<std::string> lines;
    };
    const std::string head = "info Switching workspace-placement step workspace=E621E1F8-C36C-495A-93FC-0C247A3E6E5F ";
    const std::string failed = "error Switching workspace-placement failed workspace=E621E1F8-C36C-495A-93FC-0C247A3E6E5F ";
    const std::string frames = "original={{0, 0}, {400, 300}} requested={{720, 0}, {720, 900}} observed=";
    // A successful step is exact with its observed frame up to 12 points off, as 732, 12, 708 and
    // 888 are against 720, 0, 720 and 900; 13 points off, or no observed frame, makes it aligned.
    // A failed step is rejected. Rollback steps here keep the requested frame of step, so a window
    // back at x 0 is 720 away and reads aligned. The error line ends in not-needed without
    // rollback steps, restored when they all succeeded and incomplete when one failed.
    const Case cases[] = {
        {"a failed preparation",
         {{}, {}, Failure::duplicateWindow(Role::displaced)},
         WorkspaceTransactionOperation::add,
         {failed + "operation=add reason=duplicate-displaced-window rollback=not-needed"}},
        {"the last of three rejected, both put back",
         {{step(Role::incoming, Rect(720, 0, 720, 900), 1, true), step(Role::displaced, Rect(732, 12, 708, 888), 2, true),
           step(Role::workspaceMember, std::nullopt, 2, false)},
          {step(Role::displaced, Rect(0, 0, 400, 300), 1, true), step(Role::incoming, Rect(0, 0, 400, 300), 1, true)},
          Failure::requestedFrameRejected(Role::workspaceMember)},
         WorkspaceTransactionOperation::showRestore,
         {head + "phase=apply role=incoming status=exact attempts=1 " + frames + "{{720, 0}, {720, 900}}",
          head + "phase=apply role=displaced status=exact attempts=2 " + frames + "{{732, 12}, {708, 888}}",
          head + "phase=apply role=workspaceMember status=rejected attempts=2 " + frames + "unavailable",
          head + "phase=rollback role=displaced status=aligned attempts=1 " + frames + "{{0, 0}, {400, 300}}",
          head + "phase=rollback role=incoming status=aligned attempts=1 " + frames + "{{0, 0}, {400, 300}}",
          failed + "operation=show-restore reason=workspaceMember-requested-frame-rejected rollback=restored"}},
        {"a window that could not be put back",
         {{}, {step(Role::incoming, Rect(0, 0, 400, 300), 2, false)}, Failure::animationCancelled()},
         WorkspaceTransactionOperation::moveDisplay,
         {head + "phase=rollback role=incoming status=rejected attempts=2 " + frames + "{{0, 0}, {400, 300}}",
          failed + "operation=move-display reason=animation-cancelled rollback=incomplete"}},
        {"success: 13 points off is aligned, and no error line",
         {{step(Role::incoming, Rect(720, 13, 720, 900), 3, true), step(Role::incoming, std::nullopt, 0, true)}, {},
          std::nullopt},
         WorkspaceTransactionOperation::editorResize,
         {head + "phase=apply role=incoming status=aligned attempts=3 " + frames + "{{720, 13}, {720, 900}}",
          head + "phase=apply role=incoming status=aligned attempts=0 " + frames + "unavailable"}},
    };
    for (const auto& c : cases) {
        // lines() returns all captured entries, so leftovers of the previous case would be
        // compared as well.
        logs.store->clear();
        logWorkspaceTransactionOutcome(logs.loggers.switching, c.outcome, workspaceID, c.operation);
        EXPECT_EQ(lines(), c.lines) << c.name;
    }
}

TEST(WorkspaceTransactionWordsTests, ReasonsOperationsAndRectangleText) {
    struct Reason {
        Failure failure;
        const char* text;
    };
    // The role leads the reason except for a duplicate window, where it stands in the middle; the
    // two animation failures take no role and name none.
    for (const auto& c : {Reason{Failure::duplicateWindow(Role::incoming), "duplicate-incoming-window"},
                          Reason{Failure::originalFrameUnavailable(Role::workspaceMember),
                                 "workspaceMember-original-frame-unavailable"},
                          Reason{Failure::destinationFrameUnavailable(Role::displaced),
                                 "displaced-destination-frame-unavailable"},
                          Reason{Failure::requestedFrameRejected(Role::incoming), "incoming-requested-frame-rejected"},
                          Reason{Failure::animationCancelled(), "animation-cancelled"},
                          Reason{Failure::animationFailed(), "animation-failed"}}) {
        EXPECT_EQ(workspaceTransactionFailureReason(c.failure), c.text);
    }
    EXPECT_EQ(workspaceWindowTransactionRoleFromRawValue("workspaceMember"), Role::workspaceMember);
    // An unknown word gives no role, even where it resembles one.
    EXPECT_EQ(workspaceWindowTransactionRoleFromRawValue("member"), std::nullopt);
    EXPECT_EQ(rawValue(WorkspaceTransactionOperation::editorResize), "editor-resize");
    // Whole numbers print without decimals, fractions and signs are kept, and a zero height is
    // written like any other number.
    EXPECT_EQ(standardRectangleText(Rect(10.5, -20, 300.25, 0)), "{{10.5, -20}, {300.25, 0}}");
}

}  // namespace
}  // namespace torvane::workspace_transaction_log_tests
