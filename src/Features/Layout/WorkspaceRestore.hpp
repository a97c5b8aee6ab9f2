#pragma once

#include <map>
#include <optional>

#include "Features/Layout/WindowWorkspace.hpp"
#include "Features/Layout/WorkspaceTransactionLog.hpp"
#include "Features/Layout/WorkspaceWindowTransaction.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Task.hpp"

namespace torvane {

// Putting every member of a workspace back into its regions in one transaction, and remembering
// where the windows ended up. Nothing moves unless every member has a live window and a frame. The
// show, the editor's resize and Quick Layout's workspace resize all restore through it. Main
// thread; holds no state of its own.
class WorkspaceRestore {
public:
    WorkspaceRestore(WorkspaceWindowTransaction& transaction, Logger log) : transaction_(transaction), log_(std::move(log)) {}

    // Puts every member into its regions in one transaction (animated over `duration` when given)
    // and, once committed, writes where they ended up into `workspace`; false, with nothing
    // changed, when a member has no window in `targets` (by member id) or no frame, or the
    // transaction failed. The caller stores the workspace and keeps it alive across the wait.
    Task<bool> run(WindowWorkspace& workspace, WindowLayoutContext context, std::map<Uuid, SelectedWindow> targets,
                   std::optional<double> duration, WorkspaceTransactionOperation operation);

private:
    WorkspaceWindowTransaction& transaction_;
    Logger log_;
};

}  // namespace torvane
