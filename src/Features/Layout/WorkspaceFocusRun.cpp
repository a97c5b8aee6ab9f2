// The focus run of a shown workspace: each member in turn is focused and must be seen to keep the
// focus before the next one; the target comes last. Where the desktop sends focus notices the run
// looks when one arrives and once the hold time has passed; elsewhere it polls three times in a row.
// Any explicit focus, or the workspace changing under the run, stops it, so an older show never
// fights a newer action.
#include <algorithm>

#include <fmt/format.h>

#include "Features/Layout/WorkspaceFocusRun.hpp"

namespace torvane {

namespace {

constexpr int maximumFocusAttempts = 3;
constexpr int confirmationPolls = 10;
constexpr int confirmationsNeeded = 3;
constexpr Duration confirmationPollDelay = std::chrono::milliseconds(10);
// How long the member must stay focused, with no notice saying otherwise, to count as confirmed:
// long enough to see an app that takes the focus straight back.
constexpr Duration focusHoldTime = std::chrono::milliseconds(10);
// A notified wait ends unconfirmed when the polls would have: after 10 polls of 10 ms.
constexpr Duration confirmationBound = confirmationPollDelay * confirmationPolls;

}  // namespace

std::optional<WorkspaceFocusTransaction> WorkspaceFocusRun::transaction(
    const WindowWorkspace& workspace, const Uuid& targetMemberID, const MemberIDSet& availableMemberIDs) {
    const auto target = std::ranges::find_if(workspace.placements,
                                             [&](const WorkspacePlacement& p) { return p.id() == targetMemberID; });
    if (target == workspace.placements.end()) return std::nullopt;
    const auto order = workspace.orderedMemberIDs(targetMemberID, availableMemberIDs);
    if (order.empty()) return std::nullopt;
    WorkspaceFocusTransaction transaction{workspace.id, workspace.context, target->member, {}};
    for (const auto& id : order) {
        const auto placement = std::ranges::find_if(workspace.placements,
                                                    [&](const WorkspacePlacement& p) { return p.id() == id; });
        if (placement != workspace.placements.end()) transaction.orderedMembers.push_back(placement->member);
    }
    if (transaction.orderedMembers.empty() || transaction.orderedMembers.back().id != targetMemberID) return std::nullopt;
    return transaction;
}

bool WorkspaceFocusRun::isCurrent(const WorkspaceFocusTransaction& transaction,
                                                              std::uint64_t explicitFocusSequence) const {
    if (services_.host->explicitFocusSequence() != explicitFocusSequence) return false;
    // Asked at every confirmation poll: a look, not a copy of the workspace.
    const auto* workspace = services_.store.find(transaction.workspaceContext);
    if (!workspace || workspace->id != transaction.workspaceID) return false;
    return std::ranges::any_of(workspace->placements, [&](const WorkspacePlacement& p) {
        return p.id() == transaction.targetMember.id;
    });
}

std::optional<SelectedWindow> WorkspaceFocusRun::resolveFocusMember(const WorkspaceFocusTransaction& transaction,
                                                                       const LiveWindowReference& member,
                                                                       WorkspaceMemberWindows& carried) {
    const auto* workspace = services_.store.find(transaction.workspaceContext);
    if (!workspace || workspace->id != transaction.workspaceID) return std::nullopt;
    if (std::ranges::none_of(workspace->placements, [&](const WorkspacePlacement& p) { return p.id() == member.id; })) {
        return std::nullopt;
    }
    // The show resolved the member before the run; its window holds while its app's windows did
    // not change since.
    auto window = services_.store.resolveLiveWindow(member, false, carried);
    if (!window) return std::nullopt;
    const auto display = services_.store.screen(workspace->context.displayID);
    if (!services_.store.isMemberInWorkspaceContext(member, *window, *workspace, false, carried, display)) return std::nullopt;
    return window;
}

bool WorkspaceFocusRun::FocusNoticeFilter::changesWhatWasSeen(const FocusNotice& notice) const {
    if (notice.activatedApp) return (*notice.activatedApp == ownerPID) != sawFocused;
    // A window the run cannot name for itself may be the member's: looked at in any case.
    if (!element || !notice.window) return true;
    return (*notice.window == *element) != sawFocused;
}

WorkspaceFocusRun::FocusNoticeFilter WorkspaceFocusRun::memberNoticeFilter(const LiveWindowReference& member,
                                                                                 const WindowSnapshot& window) const {
    FocusNoticeFilter filter{member.ownerProcessIdentifier, std::nullopt, false};
    const auto& handles = services_.windowProvider.handlesByID();
    if (const auto handle = handles.find(window.id); handle != handles.end()) filter.element = handle->second.element;
    return filter;
}

bool WorkspaceFocusRun::isFocusedMember(const LiveWindowReference& member) {
    const auto app = services_.host->activeApplication();
    if (!app || app->processIdentifier != member.ownerProcessIdentifier) return false;
    // Where both name a window number, the fingerprints match by it alone (`WindowFingerprint::matches`):
    // a look then reads the focused window's number and the rules, not a whole snapshot.
    const auto& fingerprint = member.fingerprint;
    if (fingerprint.cgWindowID) {
        if (fingerprint.ownerPID != app->processIdentifier || fingerprint.bundleIdentifier != app->bundleIdentifier) {
            return false;
        }
        if (const auto focused = services_.windowProvider.isFocusedWindow(*app, true, *fingerprint.cgWindowID)) {
            return *focused;
        }
    }
    const auto focused = services_.windowProvider.focusedWindow(*app, true);
    return focused && focused->ownerPID == member.ownerProcessIdentifier &&
           member.fingerprint.matches(windowFingerprint(SelectedWindow{*focused, *app}));
}

Task<bool> WorkspaceFocusRun::waitForWorkspaceFocusConfirmation(const LiveWindowReference& member,
                                                                   const WorkspaceFocusTransaction& transaction,
                                                                   std::uint64_t explicitFocusSequence) {
    int matches = 0;
    for (int poll = 0; poll < confirmationPolls; ++poll) {
        try {
            co_await sleepFor(confirmationPollDelay);
        } catch (const CancellationError&) {
            co_return false;
        }
        if (co_await isCancelled() || !isCurrent(transaction, explicitFocusSequence)) {
            co_return false;
        }
        matches = isFocusedMember(member) ? matches + 1 : 0;
        if (matches == confirmationsNeeded) co_return true;
    }
    co_return false;
}

Task<bool> WorkspaceFocusRun::waitForNotifiedFocusConfirmation(const LiveWindowReference& member,
                                                                  const WorkspaceFocusTransaction& transaction,
                                                                  std::uint64_t explicitFocusSequence,
                                                                  std::shared_ptr<WakeUps> wakeUps,
                                                                  std::shared_ptr<FocusNoticeFilter> notices) {
    const auto& clock = (co_await currentContext()).clock();
    const MonotonicTime deadline = deadlineAfter(clock.now(), confirmationBound);
    std::optional<MonotonicTime> focusedSince;
    std::uint64_t signalledAtLook = 0;
    bool confirmed = false;
    for (;;) {
        if (co_await isCancelled() || !isCurrent(transaction, explicitFocusSequence)) break;
        const auto now = clock.now();
        // The hold is over and no notice has said otherwise since the member was seen focused: the
        // desktop tells of every focus change, so it is focused still.
        if (focusedSince && notices->signalled == signalledAtLook && now - *focusedSince >= focusHoldTime) {
            confirmed = true;
            break;
        }
        signalledAtLook = notices->signalled;
        if (isFocusedMember(member)) {
            if (!focusedSince) focusedSince = now;
            if (now - *focusedSince >= focusHoldTime) {
                confirmed = true;
                break;
            }
        } else {
            focusedSince.reset();
        }
        notices->sawFocused = focusedSince.has_value();
        if (now >= deadline) break;
        // Looked at again on the next notice, and when the hold time or the bound is up.
        wakeUps->wakeAt(focusedSince ? std::min(deadlineAfter(*focusedSince, focusHoldTime), deadline) : deadline);
        try {
            co_await wakeUps->next();
        } catch (const CancellationError&) {
            break;
        }
    }
    wakeUps->cancelTimer();
    wakeUps->stopWaiting();
    co_return confirmed;
}

Task<void> WorkspaceFocusRun::run(WorkspaceFocusTransaction transaction, std::uint64_t explicitFocusSequence,
                                               WindowFocusMode mode, bool flashesWindow, WorkspaceMemberWindows carried) {
    co_await runTransaction(std::move(transaction), explicitFocusSequence, mode, flashesWindow,
                                          std::move(carried));
    // A newer action owns the task slot once the sequence moved on.
    if (services_.host->explicitFocusSequence() == explicitFocusSequence && services_.host->hasWorkspaceFocusTask()) {
        services_.host->setWorkspaceFocusTask({});
    }
}

Task<void> WorkspaceFocusRun::runTransaction(WorkspaceFocusTransaction transaction,
                                                              std::uint64_t sequence, WindowFocusMode mode,
                                                              bool flashesWindow, WorkspaceMemberWindows carried) {
    const auto& log = services_.log;
    const std::string workspace = transaction.workspaceID.text();
    const auto backgroundCount = static_cast<long>(transaction.orderedMembers.size()) - 1;
    log.info("workspace-focus transaction-start trigger=show workspace={} backgroundCount={} app={} window={}",
             workspace, backgroundCount, transaction.targetMember.ownerName,
             transaction.targetMember.fingerprint.title);
    std::optional<SelectedWindow> focusedTarget;
    long foregrounded = 0;
    for (std::size_t index = 0; index < transaction.orderedMembers.size(); ++index) {
        // The transaction stays as it is for the whole run.
        const auto& member = transaction.orderedMembers[index];
        if (co_await isCancelled() || !isCurrent(transaction, sequence)) {
            log.info("workspace-focus transaction-cancelled workspace={} index={}", workspace, index);
            co_return;
        }
        const bool isTarget = member.id == transaction.targetMember.id;
        const std::string_view role = isTarget ? "target" : "background";
        const auto window = resolveFocusMember(transaction, member, carried);
        if (!window) {
            log.info("workspace-focus transaction-step workspace={} index={} role={} result=unavailable "
                     "app={} window={}",
                     workspace, index, role, member.ownerName, member.fingerprint.title);
            if (isTarget) co_return;
            continue;
        }
        if (co_await isCancelled() || !isCurrent(transaction, sequence)) co_return;
        // Watched before the first request, so that the notice of that very focus is not missed.
        const auto wakeUps = std::make_shared<WakeUps>((co_await currentContext()).clock());
        const auto notices = std::make_shared<FocusNoticeFilter>(memberNoticeFilter(member, window->window));
        std::optional<FocusChangeNotices::Watch> watch;
        if (services_.focusNotices) {
            watch = services_.focusNotices->watch(member.ownerProcessIdentifier, [wakeUps, notices](const FocusNotice& notice) {
                if (!notices->changesWhatWasSeen(notice)) return;
                ++notices->signalled;
                wakeUps->signal();
            });
        }
        int confirmedAttempt = 0;
        for (int attempt = 1; attempt <= maximumFocusAttempts; ++attempt) {
            bool confirmed = false;
            // Two awaits, not one over a conditional: g++ 12 destroys such a temporary task twice.
            if (services_.host->requestWindowFocus(window->window, window->owner, mode)) {
                if (watch) {
                    confirmed = co_await waitForNotifiedFocusConfirmation(member, transaction, sequence, wakeUps, notices);
                } else {
                    confirmed = co_await waitForWorkspaceFocusConfirmation(member, transaction, sequence);
                }
            }
            if (confirmed) {
                confirmedAttempt = attempt;
                break;
            }
            if (attempt == maximumFocusAttempts) break;
            if (co_await isCancelled() || !isCurrent(transaction, sequence)) co_return;
        }
        if (co_await isCancelled() || !isCurrent(transaction, sequence)) co_return;
        const bool confirmed = confirmedAttempt > 0;
        log.info("workspace-focus transaction-step workspace={} index={} role={} result={} attempts={} "
                 "app={} window={}",
                 workspace, index, role, confirmed ? "confirmed" : "failed",
                 confirmed ? confirmedAttempt : maximumFocusAttempts, window->owner.localizedName,
                 window->window.title);
        if (confirmed) {
            if (isTarget) {
                focusedTarget = window;
            } else {
                ++foregrounded;
            }
        } else if (isTarget) {
            services_.host->reportWindowFocusFailure(*window, mode);
            co_return;
        }
    }
    if (!focusedTarget || co_await isCancelled() || !isCurrent(transaction, sequence)) co_return;
    log.info("workspace-focus transaction-complete workspace={} foregrounded={}/{} app={} window={}", workspace,
             foregrounded, backgroundCount, focusedTarget->owner.localizedName, focusedTarget->window.title);
    services_.host->completeWindowFocus(*focusedTarget, flashesWindow);
}

}  // namespace torvane
