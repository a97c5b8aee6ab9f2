/*
 * Builds the parts that carry out workspace work around one store, one editor session and one
 * host, and joins them with callbacks that lead back through the coordinator. A control key, for
 * example, goes to the editor controls, which either perform it here or hand it to the resize
 * part. The listing, the Space change and the app quit are handled here directly: they read or
 * trim the store first, then bring the answer or the open editor into line with it. The host is
 * attached after construction and used unchecked, so it must be there before the first listing.
 */
#include "Features/Layout/WorkspaceCoordinator.hpp"

#include "Features/Layout/WorkspaceNotices.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

// The store reads the running apps through the host, attached after both are built.
WorkspaceStoreServices storeServices(WorkspaceStoreServices services, WorkspaceSwitchingHost* const& host) {
    // The capture refers to the host pointer itself, not to its value now, which is read before
    // any host is attached. The pointer must therefore outlive the store that keeps this callback.
    // The spelled-out return type hands on the host's list by reference; without it each call
    // would copy the list.
    services.runningApps = [&host]() -> const std::vector<RunningAppSnapshot>& { return host->runningApps(); };
    return services;
}

}  // namespace

// Members are built in their declaration order, whatever the order of this list. Several callbacks
// reach parts that may not exist yet: placement calls the focus following, which in turn asks the
// editor controls and the show. So no part may call back while it is being constructed. The
// callbacks also hold this object's address, which ties them to this one instance.
WorkspaceCoordinator::WorkspaceCoordinator(WorkspaceCoordinatorServices services)
    : services_(std::move(services)),
      store_(storeServices(services_.store, host_)),
      restore_(services_.transaction, services_.store.log),
      changeCommit_({store_, services_.store.maximizeRestoreStore, services_.transaction, services_.store.log}),
      maximizeAnchors_(store_, services_.store.maximizeRestoreStore),
      cycle_({store_, services_.store, services_.permissionClient, services_.transientNoticePresenter, host_}),
      displayMove_({.store = store_,
                    .storeServices = services_.store,
                    .transaction = services_.transaction,
                    .host = host_,
                    .session = session_,
                    .makeSession = [this](const WindowWorkspace& workspace, const WindowLayoutContext& layoutContext,
                                          const os::Screen& screen) {
                        return makeLayoutCreatorSession(workspace, layoutContext, screen);
                    },
                    .focusedPlacementTarget = [this](bool requiresFocused) { return focusedPlacementTarget(requiresFocused); },
                    .resetFocusState = [this](const std::optional<SelectedWindow>& window) {
                        resetLayoutCreatorFocusState(window);
                    },
                    .presentLayoutCreator = [this](LayoutPlacementCreator session) {
                        presentLayoutCreator(std::move(session));
                    },
                    .presentFailure = [this](std::string_view summary, std::string_view symbol) {
                        // The host is dereferenced when a failure is presented, not when the
                        // callback is made, so it may still be unattached here.
                        presentWorkspaceWarning(*host_, services_.transientNoticePresenter, summary, symbol);
                    }}),
      placement_({.store = store_,
                  .storeServices = services_.store,
                  .overlay = services_.overlay,
                  .transaction = services_.transaction,
                  .host = host_,
                  .session = session_,
                  .telemetry = services_.telemetry,
                  .hideEditor = [this] { hideWorkspace(); },
                  .rememberPlaced = [this](const SelectedWindow& window) { focusFollowing_.rememberPlaced(window); }}),
      editorResize_({.store = store_,
                     .storeServices = services_.store,
                     .overlay = services_.overlay,
                     .quickLayout = services_.quickLayout,
                     .restore = restore_,
                     .commit = changeCommit_,
                     .host = host_,
                     .session = session_}),
      focusFollowing_({.store = store_,
                       .storeServices = services_.store,
                       .permissionClient = services_.permissionClient,
                       .overlay = services_.overlay,
                       .quickLayout = services_.quickLayout,
                       .host = host_,
                       .session = session_,
                       .context = services_.context,
                       .isEditorBusy = [this] { return editorControls_.isPending() || show_.isPending(); },
                       .placeInSelectedSlot = [this](const SelectedWindow& window) {
                           placeWindowInLayoutCreatorSlot(window);
                       }}),
      editorControls_({.context = services_.context,
                       .pendingShow = [this] { return show_.task(); },
                       .cancelShow = [this] { show_.cancel(); },
                       .isEditorShown = [this] { return isLayoutCreatorShown(session_, services_.quickLayout); },
                       .perform = [this](const LayoutCreatorControl& control) { performLayoutCreatorControl(control); },
                       .resize = [this](LayoutCreatorControl control) { return editorResize_.resize(control); }}),
      show_({.store = store_,
             .storeServices = services_.store,
             .permissionClient = services_.permissionClient,
             .transientNoticePresenter = services_.transientNoticePresenter,
             .quickLayout = services_.quickLayout,
             .restore = restore_,
             .host = host_,
             .session = session_,
             .hideEditor = [this] { hideWorkspace(); },
             .context = services_.context,
             .focusNotices = services_.focusNotices}) {}

// The collaborators end their own work as they go, the show first (see the members' order).
WorkspaceCoordinator::~WorkspaceCoordinator() = default;

// Reduces the store's answer to yes or no: the returned value has no fields, so only its presence
// tells the caller something.
std::optional<WorkspaceMembership> WorkspaceCoordinator::workspaceMembership(const SelectedWindow& window) {
    if (!store_.workspaceMembership(window)) return std::nullopt;
    return WorkspaceMembership{};
}

WorkspaceListResult WorkspaceCoordinator::listWorkspaces() {
    host_->refreshRunningApps();
    const auto& settings = services_.store.settingsStore.settings();
    // Either switch being off is enough. The flag lets the caller tell this empty list from one
    // that is empty because no workspace exists.
    if (!settings.isLayoutEnabled || !settings.isLayoutCreatorEnabled) return {true, {}};
    WorkspaceListResult result;
    for (const auto& context : store_.contexts()) {
        auto workspace = store_.workspace(context);
        if (!workspace) continue;
        store_.prune(*workspace);
        // Written back whether or not the prune dropped a member, so the store matches the summary
        // built next. A workspace left without members is still listed.
        store_.setWorkspace(*workspace);
        // Regions are counted from the layout, not from the members, so the two can differ: three
        // regions with one window spanning two of them and the third empty give a count of 3 and
        // one member.
        WorkspaceSummary summary{workspace->id, workspace->context, workspace->isEstablished,
                                 workspace->layout.root.regionIDs().size(), {}};
        for (const auto& placement : workspace->placementsInRegionOrder()) {
            const auto live = store_.resolveLiveWindow(placement.member, true);
            // The names come from the remembered member, so a window that is gone still shows its
            // title. Being found is not enough to be available: the window must also stand in this
            // workspace's display and Space. The order matters, as the second check dereferences
            // the found window.
            summary.members.push_back({placement.member.ownerName, placement.member.fingerprint.title,
                                       live && store_.isWindowInWorkspaceContext(*live, *workspace, true)});
        }
        result.workspaces.push_back(std::move(summary));
    }
    return result;
}

void WorkspaceCoordinator::handleWorkspaceSpaceChange() {
    if (!session_ || !session_->hasWorkspace() || !session_->workspaceContext || !session_->screen) return;
    // Asks about the session's own screen, so the editor closes only if the context there has
    // changed. When the context cannot be determined, the editor stays open.
    const auto current = store_.workspaceContext(*session_->screen);
    if (current && *current != *session_->workspaceContext) hideWorkspace();
}

void WorkspaceCoordinator::handleWorkspaceAppTermination(os::ProcessID processIdentifier) {
    // Whichever app quit, the show is cancelled. A running command show works on its own copy of
    // the workspace and stores it whole after the restore, which could bring the removed members
    // back.
    show_.cancel();
    store_.removeApp(processIdentifier);
    // An open editor must not go on showing the quitter's windows as placed: their regions would
    // stay out of the arrows' reach and Return would count members that are gone.
    if (!session_ || !session_->workspaceContext) return;
    // Read only after the removal, so the session below is refreshed from placements without the
    // app that quit.
    const auto workspace = store_.workspace(*session_->workspaceContext);
    if (!workspace) return;
    session_->rememberedPlacements = store_.rememberedPlacements(*workspace);
    // Counts placements, not regions: one window across two regions counts once.
    session_->layoutCreatorPlacedWindowCount = static_cast<int>(workspace->placements.size());
    // The session is brought up to date even while the editor is not shown; only the drawing
    // depends on that.
    if (isLayoutCreatorShown(session_, services_.quickLayout)) services_.overlay.update(session_->overlayState());
}

}  // namespace torvane
