// The focus run of a shown workspace: each member in turn is focused and must be seen focused for
// three polls in a row before the next one; the target comes last. Any explicit focus, or the
// workspace changing under the run, stops it, so an older show never fights a newer action.
#include <algorithm>

#include <fmt/format.h>

#include "Features/Layout/WorkspaceCoordinator.hpp"

namespace torvane {

namespace {

// Builds the list of members to bring forward, then walks it: each member is turned into a live
// window, the host is asked to focus it, and the desktop is polled until it agrees.
// `showWorkspace` drives the walk and frees the host's task slot afterwards. The explicit focus
// sequence handed in at the start is compared with the host's along the way, so a newer action
// ends the walk at its next check. A background member that is gone or will not take focus is
// passed over; the same for the target ends the run.
constexpr int maximumFocusAttempts = 3;
// Ten polls of 10 ms keep one wait to about 100 ms of sleeping, so three attempts cost a member
// about 300 ms at most, besides the time the lookups take.
constexpr int confirmationPolls = 10;
constexpr int confirmationsNeeded = 3;
constexpr Duration confirmationPollDelay = std::chrono::milliseconds(10);

}  // namespace

// Gives nothing when the target has no placement, when no member is available, or when the list
// would not end with the target. With A, B and C placed and available and B the target, the list
// the run needs is A, C, B.
std::optional<WorkspaceFocusTransaction> WorkspaceCoordinator::workspaceFocusTransaction(
    const WindowWorkspace& workspace, const Uuid& targetMemberID, const MemberIDSet& availableMemberIDs) const {
    const auto target = std::ranges::find_if(workspace.placements,
                                             [&](const WorkspacePlacement& p) { return p.id() == targetMemberID; });
    if (target == workspace.placements.end()) return std::nullopt;
    const auto order = workspace.orderedMemberIDs(targetMemberID, availableMemberIDs);
    if (order.empty()) return std::nullopt;
    WorkspaceFocusTransaction transaction{workspace.id, workspace.context, target->member, {}};
    for (const auto& id : order) {
        const auto placement = std::ranges::find_if(workspace.placements,
                                                    [&](const WorkspacePlacement& p) { return p.id() == id; });
        // An ordered ID without a placement is left out; it does not fail the whole list.
        if (placement != workspace.placements.end()) transaction.orderedMembers.push_back(placement->member);
    }
    // The run counts all members but the last as background and finishes on the target, so a list
    // that ends on another member is refused here.
    if (transaction.orderedMembers.empty() || transaction.orderedMembers.back().id != targetMemberID) return std::nullopt;
    return transaction;
}

bool WorkspaceCoordinator::isWorkspaceFocusTransactionCurrent(const WorkspaceFocusTransaction& transaction,
                                                              std::uint64_t explicitFocusSequence) const {
    if (host_->explicitFocusSequence() != explicitFocusSequence) return false;
    // Asked at every confirmation poll: a look, not a copy of the workspace.
    const auto* workspace = store_.find(transaction.workspaceContext);
    // The ID is compared as well as the context: a workspace deleted and made anew in the same
    // context is a different one, and the old run must not act on it.
    if (!workspace || workspace->id != transaction.workspaceID) return false;
    // Just the target is looked for. A background member that has left the workspace does not stop
    // the run; `resolveFocusMember` finds it missing and the run skips it.
    return std::ranges::any_of(workspace->placements, [&](const WorkspacePlacement& p) {
        return p.id() == transaction.targetMember.id;
    });
}

// Reads the workspace afresh for each member, since it can change while the run waits on earlier
// ones.
std::optional<SelectedWindow> WorkspaceCoordinator::resolveFocusMember(const WorkspaceFocusTransaction& transaction,
                                                                       const LiveWindowReference& member) {
    const auto workspace = store_.workspace(transaction.workspaceContext);
    if (!workspace || workspace->id != transaction.workspaceID) return std::nullopt;
    if (std::ranges::none_of(workspace->placements, [&](const WorkspacePlacement& p) { return p.id() == member.id; })) {
        return std::nullopt;
    }
    const auto& apps = host_->runningApps();
    const auto app = std::ranges::find_if(apps, [&](const RunningAppSnapshot& a) {
        return a.processIdentifier == member.ownerProcessIdentifier;
    });
    if (app == apps.end()) return std::nullopt;
    // The fingerprint is looked up within the one app found by process ID, so a member whose app
    // has quit, or restarted under another ID, does not resolve.
    const auto resolution = services_.store.windowProvider.resolveFocusCandidate(member.fingerprint, *app, false);
    if (!resolution.window()) return std::nullopt;
    SelectedWindow window{*resolution.window(), *app};
    if (!store_.isWindowInWorkspaceContext(window, *workspace, false)) return std::nullopt;
    return window;
}

// Takes its parameters by value so that the coroutine's own frame keeps them alive across the
// sleeps. False means a timeout, a cancellation or a newer action alike, so the caller has to
// check which it was.
Task<bool> WorkspaceCoordinator::waitForWorkspaceFocusConfirmation(LiveWindowReference member,
                                                                   WorkspaceFocusTransaction transaction,
                                                                   std::uint64_t explicitFocusSequence) {
    int matches = 0;
    for (int poll = 0; poll < confirmationPolls; ++poll) {
        try {
            // The sleep comes before the look, so the earliest confirmation is after three sleeps,
            // about 30 ms.
            co_await sleepFor(confirmationPollDelay);
        } catch (const CancellationError&) {
            co_return false;
        }
        if (co_await isCancelled() || !isWorkspaceFocusTransactionCurrent(transaction, explicitFocusSequence)) {
            co_return false;
        }
        bool matched = false;
        // The active app is compared first, which spares the focused window lookup while another
        // app is in front.
        if (const auto app = host_->activeApplication(); app && app->processIdentifier == member.ownerProcessIdentifier) {
            const auto focused = services_.store.windowProvider.focusedWindow(*app, true);
            matched = focused && focused->ownerPID == member.ownerProcessIdentifier &&
                      member.fingerprint.matches(windowFingerprint(SelectedWindow{*focused, *app}));
        }
        // A miss starts the count again: hit, hit, miss, hit, hit, hit confirms at the sixth poll.
        // A streak that begins at the ninth poll reaches two and fails.
        matches = matched ? matches + 1 : 0;
        if (matches == confirmationsNeeded) co_return true;
    }
    co_return false;
}

Task<void> WorkspaceCoordinator::showWorkspace(WorkspaceFocusTransaction transaction, std::uint64_t explicitFocusSequence,
                                               WindowFocusMode mode, bool flashesWindow) {
    // The run's early exits all return to this point, so the slot is cleared in one place however
    // the run ended.
    co_await runWorkspaceFocusTransaction(std::move(transaction), explicitFocusSequence, mode, flashesWindow);
    // A newer action owns the task slot once the sequence moved on.
    if (host_->explicitFocusSequence() == explicitFocusSequence && host_->hasWorkspaceFocusTask()) {
        host_->setWorkspaceFocusTask({});
    }
}

Task<void> WorkspaceCoordinator::runWorkspaceFocusTransaction(WorkspaceFocusTransaction transaction,
                                                              std::uint64_t sequence, WindowFocusMode mode,
                                                              bool flashesWindow) {
    // A reference into the coordinator is held across suspensions, so the coordinator must outlive
    // the run.
    const auto& log = services_.store.log;
    const std::string workspace = transaction.workspaceID.text();
    const auto backgroundCount = static_cast<long>(transaction.orderedMembers.size()) - 1;
    log.info(fmt::format("workspace-focus transaction-start trigger=show workspace={} backgroundCount={} app={} window={}",
                         workspace, backgroundCount, transaction.targetMember.ownerName,
                         transaction.targetMember.fingerprint.title));
    std::optional<SelectedWindow> focusedTarget;
    long foregrounded = 0;
    for (std::size_t index = 0; index < transaction.orderedMembers.size(); ++index) {
        const auto member = transaction.orderedMembers[index];
        if (co_await isCancelled() || !isWorkspaceFocusTransactionCurrent(transaction, sequence)) {
            log.info(fmt::format("workspace-focus transaction-cancelled workspace={} index={}", workspace, index));
            co_return;
        }
        const bool isTarget = member.id == transaction.targetMember.id;
        const std::string_view role = isTarget ? "target" : "background";
        const auto window = resolveFocusMember(transaction, member);
        if (!window) {
            log.info(fmt::format("workspace-focus transaction-step workspace={} index={} role={} result=unavailable "
                                 "app={} window={}",
                                 workspace, index, role, member.ownerName, member.fingerprint.title));
            // Without a live window there is nothing to hand to `reportWindowFocusFailure`, so a
            // missing target ends the run with the log line alone.
            if (isTarget) co_return;
            continue;
        }
        if (co_await isCancelled() || !isWorkspaceFocusTransactionCurrent(transaction, sequence)) co_return;
        int confirmedAttempt = 0;
        for (int attempt = 1; attempt <= maximumFocusAttempts; ++attempt) {
            // A refused request skips the wait and goes straight to the next attempt; an accepted
            // one is followed by a full round of polls.
            if (host_->requestWindowFocus(window->window, window->owner, mode) &&
                co_await waitForWorkspaceFocusConfirmation(member, transaction, sequence)) {
                confirmedAttempt = attempt;
                break;
            }
            if (attempt == maximumFocusAttempts) break;
            if (co_await isCancelled() || !isWorkspaceFocusTransactionCurrent(transaction, sequence)) co_return;
        }
        // A stopped wait looks like a failed one. Without this check, a run overtaken by a newer
        // action would go on to report a focus failure for the target.
        if (co_await isCancelled() || !isWorkspaceFocusTransactionCurrent(transaction, sequence)) co_return;
        const bool confirmed = confirmedAttempt > 0;
        log.info(fmt::format("workspace-focus transaction-step workspace={} index={} role={} result={} attempts={} "
                             "app={} window={}",
                             workspace, index, role, confirmed ? "confirmed" : "failed",
                             confirmed ? confirmedAttempt : maximumFocusAttempts, window->owner.localizedName,
                             window->window.title));
        if (confirmed) {
            if (isTarget) {
                focusedTarget = window;
            } else {
                // A background member that was not confirmed is left out of this count, and the
                // run still goes on to the next one.
                ++foregrounded;
            }
        } else if (isTarget) {
            host_->reportWindowFocusFailure(*window, mode);
            co_return;
        }
    }
    // Checked once more before completion, so that a newer action is not followed by this run's
    // completion and flash.
    if (!focusedTarget || co_await isCancelled() || !isWorkspaceFocusTransactionCurrent(transaction, sequence)) co_return;
    log.info(fmt::format("workspace-focus transaction-complete workspace={} foregrounded={}/{} app={} window={}", workspace,
                         foregrounded, backgroundCount, focusedTarget->owner.localizedName, focusedTarget->window.title));
    host_->completeWindowFocus(*focusedTarget, flashesWindow);
}

}  // namespace torvane
