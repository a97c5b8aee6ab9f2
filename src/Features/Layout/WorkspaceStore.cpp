/*
 * Keeps the remembered workspaces in a list, at most one per context (a display and its Space),
 * and decides which live windows still belong to them. Callers get copies, change them and put
 * them back with setWorkspace. A member is first resolved to a live window through the running
 * apps and the window provider, then that window is checked against the workspace's Space and
 * display. A WorkspaceMemberWindows passed along keeps these answers for reuse while the owning
 * app's window change count stays the same. Methods that drop single members also drop their
 * maximize/restore records.
 */
#include "Features/Layout/WorkspaceStore.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "Features/Layout/PointerDisplayWindowPolicy.hpp"

namespace torvane {

namespace {

// Two missing or two empty values say nothing about identity, so they do not count as a match,
// although plain optional comparison would call them equal.
bool presentNonEmptyAndEqual(const std::optional<std::string>& windows, const std::optional<std::string>& members) {
    return windows && members && !windows->empty() && *windows == *members;
}

}  // namespace

// Goes from the strongest evidence to the weakest. The process must agree in all three places, and
// the bundle identifier too, because the system can give a process id to another app later.
bool isWorkspaceMember(const LiveWindowReference& member, const SelectedWindow& window) {
    const auto& fingerprint = member.fingerprint;
    const auto& snapshot = window.window;
    const os::ProcessID pid = member.ownerProcessIdentifier;
    if (fingerprint.ownerPID != pid || snapshot.ownerPID != pid || window.owner.processIdentifier != pid) return false;
    if (window.owner.bundleIdentifier != fingerprint.bundleIdentifier) return false;
    // When both sides have a window id it decides alone, in either direction: 41 against 42 is no
    // match even if titles and bounds agree.
    if (snapshot.cgWindowID && fingerprint.cgWindowID) return *snapshot.cgWindowID == *fingerprint.cgWindowID;
    if (presentNonEmptyAndEqual(snapshot.accessibilityIdentifier, fingerprint.accessibilityIdentifier)) return true;
    const bool sameKind = snapshot.role == fingerprint.role && snapshot.subrole == fingerprint.subrole;
    // Windows of different kinds can belong to the same document, so role and subrole must agree
    // as well.
    if (presentNonEmptyAndEqual(snapshot.document, fingerprint.document) && sameKind) return true;
    // From here on an equal title and kind are required but not enough, since an app may have
    // several windows that share them.
    if (snapshot.title != fingerprint.title || !sameKind) return false;
    // Bounds that differ by 5 in x alone are within the tolerance of 8 and match; with 20 between
    // them the sort hint decides.
    if (snapshot.bounds && fingerprint.bounds && snapshot.bounds->isApproximatelyEqual(*fingerprint.bounds, 8)) return true;
    return snapshot.stableSortHint == fingerprint.stableSortHint;
}

WorkspaceStore::WorkspaceStore(WorkspaceStoreServices services)
    : services_(std::move(services)), layoutEngine_(services_.screens) {}

std::optional<WindowWorkspace> WorkspaceStore::workspace(const WorkspaceContext& context) const {
    const auto* found = find(context);
    if (!found) return std::nullopt;
    return *found;
}

// The pointer leads into workspaces_ and is good only until that list changes; workspace() hands
// out a copy for this reason.
const WindowWorkspace* WorkspaceStore::find(const WorkspaceContext& context) const {
    const auto found = std::ranges::find(workspaces_, context, &WindowWorkspace::context);
    return found == workspaces_.end() ? nullptr : &*found;
}

// The context is the key, not the id: a workspace with a new id replaces the one stored for the
// same display and Space.
void WorkspaceStore::setWorkspace(WindowWorkspace workspace) {
    const auto found = std::ranges::find(workspaces_, workspace.context, &WindowWorkspace::context);
    if (found == workspaces_.end()) {
        workspaces_.push_back(std::move(workspace));
    } else {
        *found = std::move(workspace);
    }
}

// Returns whether there was one to remove. Its maximize/restore records are not touched here;
// removeAll clears those too.
bool WorkspaceStore::removeWorkspace(const WorkspaceContext& context) {
    return std::erase_if(workspaces_, [&](const WindowWorkspace& w) { return w.context == context; }) > 0;
}

void WorkspaceStore::removeAll() {
    workspaces_.clear();
    services_.maximizeRestoreStore.removeAllWorkspaceRecords();
}

// A separate list, so callers can go through it while setWorkspace changes workspaces_.
std::vector<WorkspaceContext> WorkspaceStore::contexts() const {
    std::vector<WorkspaceContext> contexts;
    for (const auto& workspace : workspaces_) contexts.push_back(workspace.context);
    return contexts;
}

// A context is returned even when the display's current Space is unknown; its spaceID is then
// empty, and the Space check in isInWorkspaceContext is skipped.
std::optional<WorkspaceContext> WorkspaceStore::workspaceContext(const os::Screen& screen) {
    return WorkspaceContext{screen.displayID, services_.spaces.currentSpaceIDForDisplay(screen.displayID)};
}

std::optional<os::Screen> WorkspaceStore::screen(os::DisplayID displayID) {
    for (const auto& screen : services_.screens.screens()) {
        if (screen.displayID == displayID) return screen;
    }
    return std::nullopt;
}

// Empty when the display is not connected. The gap comes from the settings at each call, so a
// changed gap takes effect at once.
std::optional<WindowLayoutContext> WorkspaceStore::layoutContext(const WorkspaceContext& context) {
    const auto found = screen(context.displayID);
    if (!found) return std::nullopt;
    return layoutEngine_.layoutContext(found, services_.settingsStore.settings().windowLayoutGap);
}

std::optional<WindowWorkspace> WorkspaceStore::workspaceUnderPointer() {
    const auto pointerScreen = screenContaining(services_.screens.pointerLocation(), services_.screens.screens());
    const auto found = layoutEngine_.screen(std::nullopt, pointerScreen);
    if (!found) return std::nullopt;
    const auto context = workspaceContext(*found);
    if (!context) return std::nullopt;
    return workspace(*context);
}

// Looks up the app by the member's process first, so a member whose app has quit resolves to
// nothing without asking the window provider.
std::optional<SelectedWindow> WorkspaceStore::resolveLiveWindow(const LiveWindowReference& member,
                                                                bool includingMinimized) {
    const auto& apps = services_.runningApps();
    const auto app = std::ranges::find(apps, member.ownerProcessIdentifier, &RunningAppSnapshot::processIdentifier);
    if (app == apps.end()) return std::nullopt;
    const auto resolution = services_.windowProvider.resolveFocusCandidate(member.fingerprint, *app, includingMinimized);
    if (!resolution.window()) return std::nullopt;
    return SelectedWindow{*resolution.window(), *app};
}

std::optional<SelectedWindow> WorkspaceStore::resolveLiveWindow(const LiveWindowReference& member,
                                                                bool includingMinimized, WorkspaceMemberWindows& carried) {
    // The carried entry is resolved with minimized windows included, so one entry serves both
    // kinds of caller. Only a minimized result for a caller that wants none leads on to a fresh
    // lookup, which is not carried.
    const auto& window = carriedResolution(member, carried).window;
    if (!window || includingMinimized || !window->window.isMinimized) return window;
    // Where minimized windows do not count, another window of the app may match the member.
    return resolveLiveWindow(member, false);
}

WorkspaceMemberWindows::Entry& WorkspaceStore::carriedResolution(const LiveWindowReference& member,
                                                                 WorkspaceMemberWindows& carried) {
    // Read before resolving: if the app's windows change during the lookup, the entry keeps the
    // older count and is resolved again next time.
    const auto changeCount = services_.windowProvider.windowChangeCount(member.ownerProcessIdentifier);
    if (auto* entry = carried.current(member.id, changeCount)) return *entry;
    // The last two fields, the reported Spaces and the frame, stay empty until
    // isMemberInWorkspaceContext needs them.
    return carried.remember(member.id, {resolveLiveWindow(member, true), member.ownerProcessIdentifier, changeCount, {}, {}});
}

// Falls back to the bounds of the snapshot when the provider cannot give a frame now.
std::optional<Rect> WorkspaceStore::currentFrame(const SelectedWindow& window) {
    if (auto frame = services_.windowProvider.currentFrame(window.window)) return frame;
    return window.window.bounds;
}

// The one test behind the fresh and the carried check, which differ only in their readers. A
// reader is called only once the tests before it have passed, so a window on another Space costs
// no frame read. It may return a value or a reference to storage that outlives the call.
template <class ReadSpaces, class ReadFrame, class ReadDisplay>
bool WorkspaceStore::isInWorkspaceContext(const WindowSnapshot& snapshot, const WindowWorkspace& workspace,
                                          bool allowsMinimized, ReadSpaces&& reportedSpaces, ReadFrame&& readFrame,
                                          ReadDisplay&& readDisplay) {
    const std::optional<std::vector<os::SpaceID>>& reported = reportedSpaces();
    // A report replaces the snapshot's Spaces, even an empty one; the snapshot counts only when
    // there is no report.
    const std::vector<os::SpaceID>& spaceIDs = reported ? *reported : snapshot.spaceIDs;
    // For a workspace on Space 5, a window on 5 and 7 passes and one on 7 alone fails. An empty
    // list means unknown and passes.
    if (workspace.context.spaceID && !spaceIDs.empty() && std::ranges::find(spaceIDs, *workspace.context.spaceID) == spaceIDs.end()) {
        return false;
    }
    if (!allowsMinimized && snapshot.isMinimized) return false;
    if (snapshot.role != "AXWindow") return false;
    const std::optional<Rect>& frame = readFrame();
    if (!frame) return false;
    const std::optional<os::Screen>& display = readDisplay();
    if (!display) return false;
    const Rect overlap = frame->intersection(display->frame);
    if (overlap.isEmpty()) return false;
    if (display->frame.contains(Point{frame->midX(), frame->midY()})) return true;
    // On a display from 0 to 1440, a window 800 wide and within its height, at x 1100, has its
    // centre at 1500 and overlaps by 340, less than half, so it fails. At x 1040 the overlap is
    // 400, exactly half, and it passes.
    return frame->width() * frame->height() * 0.5 <= overlap.width() * overlap.height();
}

bool WorkspaceStore::isWindowInWorkspaceContext(const SelectedWindow& window, const WindowWorkspace& workspace,
                                                bool allowsMinimized) {
    std::optional<std::vector<os::SpaceID>> reported;
    std::optional<Rect> frame;
    return isInWorkspaceContext(
        window.window, workspace, allowsMinimized,
        [&]() -> const std::optional<std::vector<os::SpaceID>>& {
            // Without a window id there is nothing to ask by, and the snapshot's Spaces are used.
            if (window.window.cgWindowID) reported = services_.spaces.spaceIDs(*window.window.cgWindowID);
            return reported;
        },
        [&]() -> const std::optional<Rect>& {
            frame = currentFrame(window);
            return frame;
        },
        [&] { return screen(workspace.context.displayID); });
}

// Returns null when the entry is outdated, has no window or holds another window than the given
// one; the caller must then read afresh, not use the entry's Spaces and frame.
WorkspaceMemberWindows::Entry* WorkspaceStore::carriedEntry(const LiveWindowReference& member,
                                                            const SelectedWindow& window,
                                                            WorkspaceMemberWindows& carried) {
    auto* entry = carried.current(member.id, services_.windowProvider.windowChangeCount(member.ownerProcessIdentifier));
    // A minimized member's stand-in (see `resolveLiveWindow`) is another window than the entry's.
    if (!entry || !entry->window || entry->window->window.id != window.window.id) return nullptr;
    return entry;
}

// Like isWindowInWorkspaceContext, but stores what it reads in the member's entry. The caller
// passes the display, so a pass over many members looks it up once.
bool WorkspaceStore::isMemberInWorkspaceContext(const LiveWindowReference& member, const SelectedWindow& window,
                                                const WindowWorkspace& workspace, bool allowsMinimized,
                                                WorkspaceMemberWindows& carried,
                                                const std::optional<os::Screen>& display) {
    auto* entry = carriedEntry(member, window, carried);
    if (!entry) return isWindowInWorkspaceContext(window, workspace, allowsMinimized);
    return isInWorkspaceContext(
        window.window, workspace, allowsMinimized,
        [&]() -> const std::optional<std::vector<os::SpaceID>>& {
            // Two optionals are nested: the outer says the question was asked, the inner holds the
            // answer. The emplace marks it as asked, so a missing answer is remembered and not
            // asked for again.
            if (!entry->reportedSpaces) {
                entry->reportedSpaces.emplace();
                if (window.window.cgWindowID) *entry->reportedSpaces = services_.spaces.spaceIDs(*window.window.cgWindowID);
            }
            return *entry->reportedSpaces;
        },
        [&]() -> const std::optional<Rect>& {
            // Nested in the same way: an unknown frame is kept as an answer too.
            if (!entry->frame) entry->frame = currentFrame(window);
            return *entry->frame;
        },
        [&]() -> const std::optional<os::Screen>& { return display; });
}

// Compares with the remembered members only, without resolving them. The first workspace in the
// list that has the window is returned, as a copy.
std::optional<WindowWorkspace> WorkspaceStore::workspaceMembership(const SelectedWindow& window) const {
    for (const auto& workspace : workspaces_) {
        for (const auto& placement : workspace.placements) {
            if (isWorkspaceMember(placement.member, window)) return workspace;
        }
    }
    return std::nullopt;
}

// Gives the live windows in region order with their regions. Members that no longer resolve, or
// whose window has left the workspace's Space or display, are skipped but not removed; minimized
// ones count.
std::vector<RecentLayoutPlacement> WorkspaceStore::rememberedPlacements(const WindowWorkspace& workspace) {
    std::vector<RecentLayoutPlacement> remembered;
    for (const auto& placement : workspace.placementsInRegionOrder()) {
        auto window = resolveLiveWindow(placement.member, true);
        if (!window || !isWindowInWorkspaceContext(*window, workspace, true)) continue;
        remembered.push_back({std::move(*window), placement.regionIDs});
    }
    return remembered;
}

// A member is stale when its window is gone, has left the workspace's context or no longer stands
// where it was remembered. A null `carried` means that everything is read afresh.
bool WorkspaceStore::isStale(const WorkspacePlacement& placement, const WindowWorkspace& workspace,
                             const std::optional<WindowLayoutContext>& layoutContext, WorkspaceMemberWindows* carried,
                             const std::optional<os::Screen>& display) {
    // Carried, the member's window is looked at where it is kept rather than copied.
    std::optional<SelectedWindow> resolved;
    WorkspaceMemberWindows::Entry* entry = nullptr;
    if (carried) {
        entry = &carriedResolution(placement.member, *carried);
    } else {
        resolved = resolveLiveWindow(placement.member, true);
    }
    const auto& window = entry ? entry->window : resolved;
    if (!window) return true;
    std::optional<Rect> frame;
    if (carried) {
        if (!isMemberInWorkspaceContext(placement.member, *window, workspace, true, *carried, display)) return true;
        // The context check has just read the frame into the member's entry.
        frame = entry->frame ? *entry->frame : currentFrame(*window);
    } else {
        if (!isWindowInWorkspaceContext(*window, workspace, true)) return true;
        frame = currentFrame(*window);
    }
    // Not knowing where the window is, or how its display is laid out, is no reason to drop it.
    if (!frame || !layoutContext) return false;
    const auto evaluation = services_.maximizeRestoreStore.evaluate(*window, *layoutContext, *frame);
    const auto& anchor = evaluation.origin.workspace;
    // The evaluation may speak for another workspace or member, so workspace, context and member
    // must all agree before it decides anything here.
    const bool anchoredHere = anchor && anchor->workspaceID == workspace.id && anchor->workspaceContext == workspace.context &&
                              anchor->memberID == placement.id();
    if (anchoredHere) {
        using Kind = WindowMaximizeRestoreEvaluation::Kind;
        // A window maximized from this workspace rightly stands elsewhere than its remembered
        // bounds, so it stays a member without the comparison below.
        if (evaluation.kind == Kind::restorable || evaluation.kind == Kind::contextChanged) return false;
        // Other kinds fall through to the comparison of bounds.
        if (evaluation.kind == Kind::invalidated) return true;
    }
    const auto& remembered = placement.member.fingerprint.bounds;
    // With x remembered as 100, a window now at 100.5 is within the tolerance of 1 and stays,
    // while one at 140 has been moved and is stale. A member without remembered bounds is stale as
    // well.
    return !remembered || !frame->isApproximatelyEqual(*remembered, 1);
}

bool WorkspaceStore::prune(WindowWorkspace& workspace) { return pruneMembers(workspace, nullptr); }

bool WorkspaceStore::prune(WindowWorkspace& workspace, WorkspaceMemberWindows& carried) {
    return pruneMembers(workspace, &carried);
}

// Changes only the workspace passed in and returns whether members were dropped; the caller saves
// it with setWorkspace.
bool WorkspaceStore::pruneMembers(WindowWorkspace& workspace, WorkspaceMemberWindows* carried) {
    const auto layout = layoutContext(workspace.context);
    // Read once for the pass; only a carried pass looks at it.
    const auto display = carried ? screen(workspace.context.displayID) : std::nullopt;
    // Collected first and removed after the loop, because removing placements while going through
    // them would break the iteration.
    MemberIDSet stale;
    for (const auto& placement : workspace.placements) {
        if (isStale(placement, workspace, layout, carried, display)) stale.insert(placement.id());
    }
    for (const auto& memberID : stale) services_.maximizeRestoreStore.removeWorkspaceRecords(workspace.id, memberID);
    workspace.removePlacements(stale);
    return !stale.empty();
}

// Takes a window placed by Quick Layout out of each workspace that has it, and logs only if there
// was one.
void WorkspaceStore::removeMembershipForQuickLayout(const SelectedWindow& window) {
    long count = 0;
    for (const auto& context : contexts()) {
        auto stored = workspace(context);
        if (!stored) continue;
        const auto placement = stored->placement(window);
        if (!placement) continue;
        stored->removePlacements(MemberIDSet{placement->id()});
        services_.maximizeRestoreStore.removeWorkspaceRecords(stored->id, placement->id());
        setWorkspace(std::move(*stored));
        ++count;
    }
    if (count > 0) services_.log.info(fmt::format("workspace-membership removed trigger=quick-layout workspaceCount={}", count));
}

void WorkspaceStore::removeMembershipAfterRestoreInvalidation(const WorkspaceMaximizeRestoreAnchor& anchor) {
    auto stored = workspace(anchor.workspaceContext);
    // The context may hold a newer workspace by now, so the id must match too, and nothing is
    // saved or logged unless the member is really there.
    if (stored && stored->id == anchor.workspaceID &&
        std::ranges::any_of(stored->placements, [&](const auto& p) { return p.id() == anchor.memberID; })) {
        stored->removePlacements(MemberIDSet{anchor.memberID});
        setWorkspace(std::move(*stored));
        services_.log.info(fmt::format("workspace-membership removed trigger=maximize-restore-invalidated workspace={}",
                                       anchor.workspaceID.text()));
    }
    // Done in either case: the anchor's records have lost their use even when the workspace or
    // member is already gone.
    services_.maximizeRestoreStore.removeWorkspaceRecords(anchor.workspaceID, anchor.memberID);
}

// Leaves the window a member of the workspace in `keeping` at most, so that two workspaces do not
// both lay claim to it.
void WorkspaceStore::removeFromOtherWorkspaces(const SelectedWindow& window, const WorkspaceContext& keeping) {
    for (const auto& context : contexts()) {
        if (context == keeping) continue;
        auto stored = workspace(context);
        if (!stored) continue;
        const auto placement = stored->placement(window);
        if (!placement) continue;
        stored->removePlacements(MemberIDSet{placement->id()});
        services_.maximizeRestoreStore.removeWorkspaceRecords(stored->id, placement->id());
        setWorkspace(std::move(*stored));
    }
}

// Goes by process, not by member id, so all the app's windows leave at once. Workspaces left
// without members stay in the list.
void WorkspaceStore::removeApp(os::ProcessID processIdentifier) {
    services_.maximizeRestoreStore.removeRecords(processIdentifier);
    for (auto& workspace : workspaces_) workspace.removePlacements(processIdentifier);
}

}  // namespace torvane
