/*
 * Moves the members of a workspace into the frames of their regions as one transaction, then
 * records where the windows landed. All requests are built first, and one missing window or frame
 * stops the run before anything moves. Only a transaction without failure reaches the loop that
 * rewrites the remembered bounds. The frame and window id maps, keyed by placement id, link the
 * two halves.
 */
#include "Features/Layout/WorkspaceRestore.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace torvane {

Task<bool> WorkspaceRestore::run(WindowWorkspace& workspace, WindowLayoutContext context,
                                  std::map<Uuid, SelectedWindow> targets, std::optional<double> duration,
                                  WorkspaceTransactionOperation operation) {
    const auto& log = log_;
    const auto regions = LayoutPlacementSelection::from(workspace.layout).regions(context);
    const Rect bounds = context.availableFrame();
    std::map<Uuid, Rect> frames;
    std::map<Uuid, Uuid> windowIDs;
    std::vector<WorkspaceWindowTransactionRequest> requests;
    for (const auto* placement : workspace.orderedPlacements()) {
        const auto target = targets.find(placement->id());
        const auto frame = WindowLayoutContext::frame(placement->regionIDs, regions);
        if (target == targets.end() || !frame) {
            log.error(fmt::format("workspace-restore failed workspace={} reason=member-or-destination-unavailable",
                                  workspace.id.text()));
            co_return false;
        }
        frames.emplace(placement->id(), *frame);
        // The target moves into its request; only its window id is asked for once it ran.
        windowIDs.emplace(placement->id(), target->second.id());
        requests.push_back({WorkspaceWindowTransactionRole::workspaceMember, std::move(target->second),
                            WorkspaceWindowTransactionDestination::exactFrame(*frame), true, bounds});
    }
    log.info("workspace-placement transaction workspace={} operation={} memberCount={}", workspace.id.text(),
             rawValue(operation), requests.size());

    auto& transaction = transaction_;
    WorkspaceWindowTransactionResult outcome;
    // Only the animated path waits; the other prepares and applies without suspending. A failed
    // `prepare` applies nothing, and its error lands in `outcome` so that one check below covers
    // both paths.
    if (duration) {
        outcome = co_await transaction.run(requests, *duration);
    } else if (auto prepared = transaction.prepare(requests)) {
        outcome = transaction.applyFrames(*prepared);
    } else {
        outcome.failure = prepared.error();
    }
    logWorkspaceTransactionOutcome(log, outcome, workspace.id, operation);
    if (outcome.failure) co_return false;

    for (auto& placement : workspace.placements) {
        const auto windowID = windowIDs.find(placement.id());
        const auto frame = frames.find(placement.id());
        if (windowID == windowIDs.end() || frame == frames.end()) continue;
        std::optional<Rect> observed;
        // Searched from the end because a window can have several steps and its last successful
        // one tells where it stands. With successes at widths 500 and 480 and then a failure, 480
        // is kept; with no success, the requested frame is.
        for (auto step = outcome.steps.rbegin(); step != outcome.steps.rend(); ++step) {
            if (step->windowID != windowID->second || !step->succeeded) continue;
            observed = step->observedFrame;
            break;
        }
        placement.member.fingerprint.bounds = observed.value_or(frame->second);
    }
    // Counts steps rather than windows, so a window with two such steps adds two.
    const auto repairedCount = std::ranges::count_if(outcome.steps, [](const auto& step) { return step.attemptCount > 0; });
    log.info("workspace-placement committed workspace={} operation={} memberCount={} repairedCount={}",
             workspace.id.text(), rawValue(operation), workspace.placements.size(), repairedCount);
    co_return true;
}

}  // namespace torvane
