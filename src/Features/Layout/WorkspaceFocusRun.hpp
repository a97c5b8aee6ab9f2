#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Features/Layout/WorkspaceFocusTransaction.hpp"
#include "Features/Layout/WorkspaceMemberWindows.hpp"
#include "Features/Layout/WorkspaceStore.hpp"
#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/WakeUps.hpp"
#include "Platform/Accessibility/FocusChangeNotices.hpp"

namespace torvane {

// What the focus run works with; everything must outlive it.
struct WorkspaceFocusRunServices {
    // The workspaces: the run stops once its workspace or target member is gone.
    WorkspaceStore& store;
    AccessibilityWindowProvider& windowProvider;
    // The switching host, attached after both are built: read at each use, set before a run starts.
    WorkspaceSwitchingHost* const& host;
    Logger log;
    // The desktop's focus notices, which confirm a member's focus without polling; without them, or
    // where they do not reach an app, the run polls.
    FocusChangeNotices* focusNotices = nullptr;
};

// The focus run of a shown workspace: members focused in region order with the target last, each
// confirmed from the desktop's focus notices or, without them, by three matching polls 10 ms
// apart, up to three requests a member. Any explicit focus, or the workspace losing the target
// under the run, stops it, so an older show never fights a newer action. Each member's window is
// resolved through the windows the show carried (`WorkspaceMemberWindows`) while its app's
// `windowChangeCount` stands. Main thread; holds no state between runs.
class WorkspaceFocusRun {
public:
    explicit WorkspaceFocusRun(WorkspaceFocusRunServices services) : services_(std::move(services)) {}

    // The members to raise, in region order with the target last; none when the target is not
    // an available member.
    static std::optional<WorkspaceFocusTransaction> transaction(const WindowWorkspace& workspace,
                                                                const Uuid& targetMemberID,
                                                                const MemberIDSet& availableMemberIDs);
    // The run; its task is switching's workspace focus task, which it clears at the end while no
    // newer explicit focus took over. `carried` holds the members' windows as the show resolved them.
    Task<void> run(WorkspaceFocusTransaction transaction, std::uint64_t explicitFocusSequence, WindowFocusMode mode,
                   bool flashesWindow, WorkspaceMemberWindows carried = {});
    // Whether no explicit focus happened since the run began and the workspace still holds the target.
    bool isCurrent(const WorkspaceFocusTransaction& transaction, std::uint64_t explicitFocusSequence) const;
    // Whether the active app is the member's and its focused window the member's window: each look
    // of the run, and the command's after it.
    bool isFocusedMember(const LiveWindowReference& member);

private:
    Task<void> runTransaction(WorkspaceFocusTransaction transaction, std::uint64_t sequence, WindowFocusMode mode,
                              bool flashesWindow, WorkspaceMemberWindows carried);
    std::optional<SelectedWindow> resolveFocusMember(const WorkspaceFocusTransaction& transaction,
                                                     const LiveWindowReference& member, WorkspaceMemberWindows& carried);
    // Focus confirmed by polling: three polls in a row 10 ms apart see the member focused, within 10.
    // Both waits are awaited at once by the run, whose frame holds the member and the transaction
    // they read, so they take them by reference.
    Task<bool> waitForWorkspaceFocusConfirmation(const LiveWindowReference& member,
                                                 const WorkspaceFocusTransaction& transaction,
                                                 std::uint64_t explicitFocusSequence);
    // Which focus notices are worth a look while a member's focus is awaited: those that say
    // otherwise than the last look saw (another app active, another window focused, once the member
    // was seen focused; the member's app or window, while it was not).
    struct FocusNoticeFilter {
        os::ProcessID ownerPID = 0;
        // The member window's element, when the provider holds its handle.
        std::optional<os::AXElement> element;
        bool sawFocused = false;
        // Notices that changed what was seen, so far.
        std::uint64_t signalled = 0;
        bool changesWhatWasSeen(const FocusNotice& notice) const;
    };
    FocusNoticeFilter memberNoticeFilter(const LiveWindowReference& member, const WindowSnapshot& window) const;
    // Focus confirmed from the desktop's focus notices (`wakeUps`, fed through `notices`): the
    // member is seen focused and stays so, with no notice against it, for `focusHoldTime`, within
    // the same bound as the polls.
    Task<bool> waitForNotifiedFocusConfirmation(const LiveWindowReference& member,
                                                const WorkspaceFocusTransaction& transaction,
                                                std::uint64_t explicitFocusSequence, std::shared_ptr<WakeUps> wakeUps,
                                                std::shared_ptr<FocusNoticeFilter> notices);

    WorkspaceFocusRunServices services_;
};

}  // namespace torvane
