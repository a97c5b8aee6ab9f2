// Window discovery: every window of one app, also those on Spaces not being shown, each with a
// handle in the registry, in a stable order.

#include <algorithm>

#include <fmt/format.h>

#include "Platform/Accessibility/AccessibilityAttributes.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/WindowServerWindowList.hpp"

namespace torvane {

namespace {

std::set<os::WindowID> unionOf(std::initializer_list<const std::set<os::WindowID>*> sets) {
    std::set<os::WindowID> result;
    for (const auto* set : sets) result.insert(set->begin(), set->end());
    return result;
}

std::set<os::WindowID> difference(const std::set<os::WindowID>& from, const std::set<os::WindowID>& less) {
    std::set<os::WindowID> result;
    std::ranges::set_difference(from, less, std::inserter(result, result.end()));
    return result;
}

}  // namespace

std::vector<WindowSnapshot> AccessibilityWindowProvider::windows(const RunningAppSnapshot& app, bool includeMinimized,
                                                                 bool includeOtherSpaces) {
    // Every window reached may refresh its cache entry: one write for the pass, not one a window.
    return services_.spaceWindowCacheStore.performBatchedWrites(
        [&] { return discoverWindows(app, includeMinimized, includeOtherSpaces); });
}

std::vector<WindowSnapshot> AccessibilityWindowProvider::discoverWindows(const RunningAppSnapshot& app,
                                                                         bool includeMinimized, bool includeOtherSpaces) {
    const ReadPass pass(*this);
    const os::ProcessID pid = app.processIdentifier;
    auto& cache = services_.spaceWindowCacheStore;

    // The accessibility list decides which windows exist on the Spaces being shown.
    const auto application = applicationElement(pid);
    const auto axWindows =
        axElementsAttribute(ax_, application, os::AXAttribute::windows).value_or(std::vector<os::AXElement>{});
    const auto focused = axElementAttribute(ax_, application, os::AXAttribute::focusedWindow);
    std::optional<os::SpaceID> activeSpaceID;
    std::set<os::SpaceID> currentSpaceIDs;
    // Taken before anything is read: a change while this pass reads leaves the count behind.
    std::optional<std::uint64_t> changeCount;
    if (includeOtherSpaces) {
        completeReads_.erase(pid);
        if (includeMinimized) changeCount = services_.windowServer.windowChangeCount(pid);
        activeSpaceID = services_.spaceDiagnostics.activeSpaceID();
        currentSpaceIDs = services_.spaceDiagnostics.currentSpaceIDs();
    }

    std::vector<WindowSnapshot> result;
    std::map<Uuid, WindowHandle> newHandles;
    std::set<std::uint64_t> anchors;
    std::set<os::WindowID> seen;
    WindowSnapshotContext context;
    context.focusedElement = focused;
    context.includeMinimized = includeMinimized;
    context.activeSpaceID = activeSpaceID;
    context.resolvesWindowID = includeOtherSpaces;
    for (std::size_t index = 0; index < axWindows.size(); ++index) {
        const auto& element = axWindows[index];
        // Rejected elements still tell the scan where the app keeps its element ids.
        if (element.elementID) anchors.insert(*element.elementID);
        context.stableSortHint = static_cast<std::int64_t>(index);
        auto snapshot = makeWindowSnapshot(element, app, context);
        if (!snapshot) continue;
        newHandles.insert_or_assign(snapshot->id, WindowHandle{pid, element, snapshot->cgWindowID});
        if (snapshot->cgWindowID) {
            seen.insert(*snapshot->cgWindowID);
            if (element.elementID) cache.recordWindow(app, *snapshot->cgWindowID, *element.elementID, snapshot->spaceIDs);
        }
        result.push_back(std::move(*snapshot));
    }

    const auto finish = [&] {
        for (auto& [id, windowHandle] : newHandles) registerHandle(id, std::move(windowHandle));
        // Mostly in order already: sorting then would only copy every snapshot through a buffer.
        if (!std::ranges::is_sorted(result, {}, &WindowSnapshot::stableSortHint)) {
            std::ranges::stable_sort(result, {}, &WindowSnapshot::stableSortHint);
        }
        return std::move(result);
    };
    if (!includeOtherSpaces) {
        timedOut(app);
        return finish();
    }

    // The window server's list tells which windows lie on hidden Spaces; they take part only
    // through their numbers.
    std::map<os::WindowID, std::vector<os::SpaceID>> knownSpaceIDs;
    for (const auto& snapshot : result) {
        if (snapshot.cgWindowID && !snapshot.spaceIDs.empty()) knownSpaceIDs[*snapshot.cgWindowID] = snapshot.spaceIDs;
    }
    const auto cgWindows = windowServerWindows(app, activeSpaceID, knownSpaceIDs);
    std::set<os::WindowID> live;
    std::map<os::WindowID, const CGWindowSnapshot*> serverWindows;
    for (const auto& window : cgWindows) {
        live.insert(window.id);
        serverWindows.emplace(window.id, &window);
    }
    cache.pruneEntries(app, live);
    const auto candidates = remoteCandidateWindowIDs(cgWindows, currentSpaceIDs, seen);
    // An app that stopped answering is asked nothing more this pass: its held handles, cache
    // entries and failure marks stay as they are for the next one.
    if (timedOut(app)) return finish();

    // A window on a hidden Space lends the server's order and title to what its element reads.
    const auto contextFor = [&](os::WindowID window) {
        WindowSnapshotContext remoteContext = context;
        remoteContext.resolvesWindowID = true;
        remoteContext.fallbackTitle.reset();
        if (const auto found = serverWindows.find(window); found != serverWindows.end()) {
            remoteContext.stableSortHint = found->second->stableSortHint;
            remoteContext.fallbackTitle = found->second->title;
            remoteContext.knownSpaceIDs.emplace(window, found->second->spaceIDs);
        } else {
            remoteContext.stableSortHint = static_cast<std::int64_t>(axWindows.size() + result.size());
        }
        return remoteContext;
    };
    const auto takeRemote = [&](const RemoteAXWindow& remote) {
        auto snapshot = remoteWindowSnapshot(remote, app, contextFor(remote.windowID));
        if (!snapshot) return false;
        newHandles.insert_or_assign(snapshot->id, WindowHandle{pid, remote.element, snapshot->cgWindowID});
        result.push_back(std::move(*snapshot));
        return true;
    };

    // Cheapest first: handles still held, then cache entries, then one scan for what is left.
    std::set<os::WindowID> viaRegistry;
    for (const auto candidate : candidates) {
        if (trackedHandle(pid, candidate)) viaRegistry.insert(candidate);
    }
    std::set<os::WindowID> viaCache;
    for (const auto& remote : restoreCachedRemoteWindows(app, difference(candidates, viaRegistry))) {
        if (takeRemote(remote)) viaCache.insert(remote.windowID);
    }
    if (timedOut(app)) return finish();
    pruneUnresolvedRemoteWindowIDs(pid, live, unionOf({&seen, &viaRegistry, &viaCache}));
    std::set<os::WindowID> recentFailures;
    for (const auto& [window, mark] : unresolvedRemoteWindowIDs(pid)) recentFailures.insert(window);
    const auto targets = difference(difference(difference(candidates, viaRegistry), viaCache), recentFailures);
    if (!targets.empty()) {
        std::set<os::WindowID> scanned;
        for (const auto& remote : services_.privateFocusBackend.remoteWindows(pid, targets, anchors)) {
            scanned.insert(remote.windowID);
            // Reached but no window by the rules: a scan within the pause would find the same.
            if (!takeRemote(remote)) markRemoteWindowUnresolved(pid, remote.windowID);
        }
        for (const auto target : targets) {
            if (!scanned.contains(target)) markRemoteWindowUnresolved(pid, target);
        }
        if (timedOut(app)) return finish();
    }

    std::set<os::WindowID> reached;
    for (const auto& [id, windowHandle] : newHandles) {
        if (windowHandle.cgWindowID) reached.insert(*windowHandle.cgWindowID);
    }
    for (const auto window : difference(difference(candidates, reached), seen)) {
        const auto held = trackedHandle(pid, window);
        if (!held) continue;
        auto snapshot = makeWindowSnapshot(held->element, app, contextFor(window));
        if (!snapshot) continue;
        newHandles.insert_or_assign(snapshot->id, WindowHandle{pid, held->element, snapshot->cgWindowID});
        if (services_.spaceDiagnosticsLog.records(LogLevel::info)) services_.spaceDiagnosticsLog.info("SpaceCycleDiagnostics cached-ax-window app={} cgWindowID={} snapshot={}",
                                                       app.localizedName, window, snapshot->diagnosticDescription());
        result.push_back(std::move(*snapshot));
    }

    if (timedOut(app)) return finish();

    // Keep the books: forget failures now resolved or gone, and handles of windows that are gone.
    reached.clear();
    for (const auto& [id, windowHandle] : newHandles) {
        if (windowHandle.cgWindowID) reached.insert(*windowHandle.cgWindowID);
    }
    pruneUnresolvedRemoteWindowIDs(pid, live, unionOf({&reached, &seen}));
    removeHandlesOf(pid, [&](const Uuid& id, const WindowHandle& windowHandle) {
        return !newHandles.contains(id) && (!windowHandle.cgWindowID || !live.contains(*windowHandle.cgWindowID));
    });
    if (changeCount) rememberCompleteRead(pid, *changeCount, live, reached, result, newHandles);
    return finish();
}

void AccessibilityWindowProvider::rememberCompleteRead(os::ProcessID pid, std::uint64_t changeCount,
                                                       const std::set<os::WindowID>& live,
                                                       const std::set<os::WindowID>& reached,
                                                       const std::vector<WindowSnapshot>& result,
                                                       const std::map<Uuid, WindowHandle>& newHandles) {
    // Complete means every listed window was reached, each with the number and element id its
    // cache entry is keyed by, and no window is left waiting for another scan.
    if (!std::ranges::includes(reached, live) || unresolvedRemoteCGWindowIDsByPID_.contains(pid)) return;
    CompleteWindowRead read{changeCount, {}, std::nullopt};
    read.windows.reserve(result.size());
    for (const auto& snapshot : result) {
        const auto windowHandle = newHandles.find(snapshot.id);
        if (windowHandle == newHandles.end() || !windowHandle->second.cgWindowID ||
            !windowHandle->second.element.elementID) {
            return;
        }
        read.windows.push_back({snapshot.id, windowHandle->second, snapshot.spaceIDs});
    }
    if (services_.spaceDiagnosticsLog.records(LogLevel::info)) read.snapshots = result;
    completeReads_.insert_or_assign(pid, std::move(read));
}

std::optional<std::vector<WindowSnapshot>> AccessibilityWindowProvider::heldCurrentWindowsOf(const RunningAppSnapshot& app) {
    if (!holdsCurrentWindowsOf(app)) return std::nullopt;
    const auto& read = completeReads_.at(app.processIdentifier);
    if (!read.snapshots) return std::nullopt;
    auto windows = *read.snapshots;
    const auto activeSpaceID = services_.spaceDiagnostics.activeSpaceID();
    for (auto& window : windows) window.activeSpaceID = activeSpaceID;
    return windows;
}

bool AccessibilityWindowProvider::holdsCurrentWindowsOf(const RunningAppSnapshot& app) {
    const os::ProcessID pid = app.processIdentifier;
    const auto read = completeReads_.find(pid);
    if (read == completeReads_.end()) return false;
    const auto changeCount = services_.windowServer.windowChangeCount(pid);
    if (!changeCount || *changeCount != read->second.changeCount || unresolvedRemoteCGWindowIDsByPID_.contains(pid)) {
        return false;
    }
    // A read records the windows it takes from the accessibility list, those on a shown Space;
    // the others it reaches through their handles.
    const auto shown = services_.spaceDiagnostics.currentSpaceIDs();
    return std::ranges::all_of(read->second.windows, [&](const CompleteWindowRead::Reached& window) {
        const auto* held = handle(window.id);
        if (!held || *held != window.handle) return false;
        const bool listed = window.spaceIDs.empty() ||
                            std::ranges::any_of(window.spaceIDs, [&](os::SpaceID space) { return shown.contains(space); });
        return !listed || services_.spaceWindowCacheStore.holdsCurrentEntry(app, *window.handle.cgWindowID,
                                                                            *window.handle.element.elementID,
                                                                            window.spaceIDs);
    });
}

}  // namespace torvane
