#pragma once

#include <map>
#include <optional>

#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "Features/Layout/WindowWorkspace.hpp"
#include "Features/Layout/WorkspaceStore.hpp"
#include "Features/Layout/WorkspaceWindowTransaction.hpp"
#include "Foundation/Logger.hpp"

namespace torvane {

// What storing a moved workspace works with; everything must outlive it.
struct WorkspaceChangeCommitServices {
    WorkspaceStore& store;
    WindowMaximizeRestoreStore& maximizeRestoreStore;
    WorkspaceWindowTransaction& transaction;
    Logger log;
};

// Storing a workspace whose member windows a committed transaction has just moved. The windows
// already stand in the new layout, so the store must follow them: a workspace that kept the old
// member frames would lose every moved member at its next prune as "moved by hand". When a newer
// change of the workspace got in while the windows moved, the new layout and frames still go onto
// that workspace as long as it is the same one over the same regions; otherwise the windows go
// back to where the store expects them. Main thread; holds no state of its own.
class WorkspaceChangeCommit {
public:
    explicit WorkspaceChangeCommit(WorkspaceChangeCommitServices services) : services_(std::move(services)) {}

    // The workspace as stored, merged into the one stored now; none when it could not be merged
    // as it was (then the store keeps what it could, or the windows went back). Drops the moved
    // members' maximize/restore records once stored.
    std::optional<WindowWorkspace> commit(const WindowWorkspace& expected, const WindowWorkspace& updated,
                                          const std::map<Uuid, SelectedWindow>& targets);

private:
    // Puts each window of `targets` listed in `frames` (by member id) back at that frame, in one
    // transaction without animation; true when it committed.
    bool moveMembersBack(const Uuid& workspaceID, const std::map<Uuid, Rect>& frames,
                         const std::map<Uuid, SelectedWindow>& targets);

    WorkspaceChangeCommitServices services_;
};

// The workspace to store after a change moved the members of `expected` as `updated` says, given
// the one stored now (`current`): `current` with `updated`'s layout and member frames, as long as
// nothing else changed its id, context, layout or any member's regions meanwhile (members that
// left since do not matter); none otherwise.
std::optional<WindowWorkspace> mergedWorkspace(const WindowWorkspace& expected, const WindowWorkspace& updated,
                                               const WindowWorkspace& current);

}  // namespace torvane
