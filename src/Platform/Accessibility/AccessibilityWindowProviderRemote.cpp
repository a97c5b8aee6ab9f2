// Live handles for windows on other Spaces, rebuilt from the Space window cache or found by a
// remote-token scan, with a short pause after a scan that found nothing.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Platform/Accessibility/AccessibilityAttributes.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"

namespace torvane {

namespace {

// Turns a window number into a live element: the element ID cached for it is tried first, then a
// scan of the app that is given the element IDs already known. What passes the snapshot rules is
// written back to the cache and registered as a handle, so a later restore can do without the
// scan. A scan that yields no usable window leaves a time mark under the app's pid and the window
// number, and while that mark is fresh further scans for the window are refused. Marks go away on
// a successful scan or when they are pruned.
TelemetrySignal candidateRejected(const char* reason) {
    return TelemetrySignal{"windowFocus.candidateRejected", {{"reason", reason}}};
}

}  // namespace

std::optional<WindowSnapshot> AccessibilityWindowProvider::remoteWindowSnapshot(const RemoteAXWindow& remote,
                                                                                const RunningAppSnapshot& app,
                                                                                const WindowSnapshotContext& context) {
    auto snapshot = makeWindowSnapshot(remote.element, app, context);
    // An element the snapshot rules turn down leaves here, before anything is written to the
    // cache.
    if (!snapshot) return std::nullopt;
    // What the element itself does not tell, the way it was reached does.
    if (!snapshot->cgWindowID) snapshot->cgWindowID = remote.windowID;
    if (snapshot->spaceIDs.empty()) {
        // Asked only when the snapshot came without Spaces; no answer leaves the list empty.
        snapshot->spaceIDs = services_.spaceDiagnostics.spaceIDs(remote.windowID).value_or(std::vector<os::SpaceID>{});
    }
    // Filed under the number the element was reached by, which is the number a later cache lookup
    // will ask for.
    services_.spaceWindowCacheStore.recordWindow(app, remote.windowID, remote.elementID, snapshot->spaceIDs);
    return snapshot;
}

std::optional<WindowSnapshot> AccessibilityWindowProvider::restoredSnapshot(const RemoteAXWindow& remote,
                                                                            const WindowSnapshot& candidate,
                                                                            const RunningAppSnapshot& app,
                                                                            bool includeMinimized, std::string_view source) {
    const auto application = applicationElement(app.processIdentifier);
    WindowSnapshotContext context;
    // The snapshot rules take focus into account when they judge an element, so it is read before
    // the snapshot is made.
    context.focusedElement = axElementAttribute(ax_, application, os::AXAttribute::focusedWindow);
    context.includeMinimized = includeMinimized;
    context.activeSpaceID = services_.spaceDiagnostics.activeSpaceID();
    context.resolvesWindowID = true;
    // The remembered window lends its place in the order, and its title in case the element has
    // none.
    context.stableSortHint = candidate.stableSortHint;
    context.fallbackTitle = candidate.title;
    auto snapshot = remoteWindowSnapshot(remote, app, context);
    if (!snapshot) return std::nullopt;
    // Checked first so that the description is not built when the log would drop it.
    if (services_.spaceDiagnosticsLog.records(LogLevel::info)) services_.spaceDiagnosticsLog.info(
        "SpaceCycleDiagnostics focus-candidate-ax-restored app={} source={} cgWindowID={} elementID={} snapshot={}",
        app.localizedName, source, remote.windowID, remote.elementID, snapshot->diagnosticDescription());
    // Registered under the id of the new snapshot, which need not be the candidate's: an element
    // not known before gets a fresh one. Callers have to go on with the returned snapshot to reach
    // this handle.
    registerHandle(snapshot->id, WindowHandle{app.processIdentifier, remote.element, snapshot->cgWindowID});
    return snapshot;
}

std::optional<WindowSnapshot> AccessibilityWindowProvider::restoreRemoteWindowHandle(const WindowSnapshot& candidate,
                                                                                     const RunningAppSnapshot& app,
                                                                                     bool includeMinimized) {
    const ReadPass pass(*this);
    // Both the cache and the scan look windows up by number, so without one there is nothing to
    // try.
    if (!candidate.cgWindowID) return std::nullopt;
    const os::WindowID windowID = *candidate.cgWindowID;
    const os::ProcessID pid = app.processIdentifier;

    const auto cached = restoreCachedRemoteWindows(app, {windowID});
    if (!cached.empty()) {
        // A cached element that no longer makes an acceptable snapshot does not end the search;
        // the scan may still find the window.
        if (auto snapshot = restoredSnapshot(cached.front(), candidate, app, includeMinimized, "target-cache")) {
            return snapshot;
        }
    }
    // A scan of an app that stopped answering would wait on every token it tries.
    if (timedOut(app)) return std::nullopt;

    // Comes after the cache, so a window in its pause can still be restored from there. Returning
    // here does not renew the mark: the pause runs from the last failed scan, not from the last
    // request.
    if (isRemoteWindowResolutionThrottled(pid, windowID)) {
        services_.spaceDiagnosticsLog.info(
            "SpaceCycleDiagnostics focus-candidate-ax-throttled app={} cgWindowID={}", app.localizedName, windowID);
        if (services_.telemetry) services_.telemetry(candidateRejected("remoteAXThrottled"));
        return std::nullopt;
    }

    const auto anchors = remoteElementAnchors(app);
    const auto scanned = services_.privateFocusBackend.remoteWindows(pid, {windowID}, anchors);
    if (!scanned.empty()) {
        if (auto snapshot = restoredSnapshot(scanned.front(), candidate, app, includeMinimized, "target-scan")) {
            if (const auto marks = unresolvedRemoteCGWindowIDsByPID_.find(pid); marks != unresolvedRemoteCGWindowIDsByPID_.end()) {
                marks->second.erase(windowID);
                // No pid is left with an empty set of marks.
                if (marks->second.empty()) unresolvedRemoteCGWindowIDsByPID_.erase(marks);
            }
            return snapshot;
        }
    }

    services_.spaceDiagnosticsLog.info(
        fmt::format("SpaceCycleDiagnostics focus-candidate-ax-unresolved app={} cgWindowID={} anchors={}",
                    app.localizedName, windowID, fmt::join(anchors, ",")));
    if (services_.telemetry) services_.telemetry(candidateRejected("remoteAXUnresolved"));
    // Reached when the scan found nothing and also when the element it found was turned down, so
    // both start the pause.
    markRemoteWindowUnresolved(pid, windowID);
    return std::nullopt;
}

std::vector<RemoteAXWindow> AccessibilityWindowProvider::restoreCachedRemoteWindows(const RunningAppSnapshot& app,
                                                                                    const std::set<os::WindowID>& windowIDs) {
    std::vector<RemoteAXWindow> restored;
    // An app that has timed out is not asked, so its cache entries are not mistaken for stale ones
    // and removed below.
    if (windowIDs.empty() || guardedAccessibility_.hasTimedOut(app.processIdentifier)) return restored;
    for (const auto& entry : services_.spaceWindowCacheStore.entriesForWindowIDs(app, windowIDs)) {
        const auto remote =
            services_.privateFocusBackend.remoteWindow(app.processIdentifier, entry.cgWindowID, entry.remoteAXElementID);
        if (!remote) {
            services_.spaceDiagnosticsLog.info("SpaceCycleDiagnostics cache-rejected app={} cgWindowID={} elementID={}",
                                                           app.localizedName, entry.cgWindowID, entry.remoteAXElementID);
            // The remembered element ID no longer leads to this window, so the entry goes and
            // later lookups do not try it again.
            services_.spaceWindowCacheStore.removeEntry(entry);
            continue;
        }
        services_.spaceDiagnosticsLog.info("SpaceCycleDiagnostics cache-restored app={} cgWindowID={} elementID={}",
                                                       app.localizedName, remote->windowID, remote->elementID);
        restored.push_back(*remote);
    }
    // May hold fewer windows than were asked for, or none; the caller must check before taking the
    // first.
    return restored;
}

void AccessibilityWindowProvider::markRemoteWindowUnresolved(os::ProcessID pid, os::WindowID windowID) {
    // Overwrites an earlier mark, so each failed scan starts the pause anew.
    unresolvedRemoteCGWindowIDsByPID_[pid][windowID] = services_.clock.now();
}

bool AccessibilityWindowProvider::isRemoteWindowResolutionThrottled(os::ProcessID pid, os::WindowID windowID) const {
    const auto marks = unresolvedRemoteCGWindowIDsByPID_.find(pid);
    if (marks == unresolvedRemoteCGWindowIDsByPID_.end()) return false;
    const auto mark = marks->second.find(windowID);
    // A mark exactly `remoteScanRetryDelay` old no longer holds a scan back, the same boundary at
    // which pruning drops it. Expired marks are ignored here, not removed.
    return mark != marks->second.end() && services_.clock.now() - mark->second < remoteScanRetryDelay;
}

void AccessibilityWindowProvider::pruneUnresolvedRemoteWindowIDs(os::ProcessID pid, const WindowNumberSet& listedWindowIDs,
                                                                 const WindowNumberSet& resolvedWindowIDs) {
    const auto marks = unresolvedRemoteCGWindowIDsByPID_.find(pid);
    if (marks == unresolvedRemoteCGWindowIDsByPID_.end()) return;
    const auto now = services_.clock.now();
    // A mark survives only while its window is listed, still unresolved and within the delay. With
    // fresh marks for 7 and 9, 7 alone listed and nothing resolved, 9 is dropped and 7 stays.
    std::erase_if(marks->second, [&](const auto& mark) {
        return !listedWindowIDs.contains(mark.first) || resolvedWindowIDs.contains(mark.first) ||
               now - mark.second >= remoteScanRetryDelay;
    });
    if (marks->second.empty()) unresolvedRemoteCGWindowIDsByPID_.erase(marks);
}

// Merges the element IDs of the handles held for the app with those in its cache entries; an ID
// known from both appears once.
std::set<std::uint64_t> AccessibilityWindowProvider::remoteElementAnchors(const RunningAppSnapshot& app) {
    std::set<std::uint64_t> anchors;
    if (const auto ids = handleIDsByPID_.find(app.processIdentifier); ids != handleIDsByPID_.end()) {
        for (const auto& [id, windowHandle] : ids->second.ids) {
            // Handles whose element carries no ID have nothing to contribute.
            if (const auto& element = windowHandle->element; element.elementID) anchors.insert(*element.elementID);
        }
    }
    for (const auto& entry : services_.spaceWindowCacheStore.entriesForApp(app)) anchors.insert(entry.remoteAXElementID);
    return anchors;
}

// A copy that can include marks past their delay, until they are pruned or replaced; being listed
// here does not by itself mean a scan would be refused.
std::map<os::WindowID, MonotonicTime> AccessibilityWindowProvider::unresolvedRemoteWindowIDs(os::ProcessID pid) const {
    const auto marks = unresolvedRemoteCGWindowIDsByPID_.find(pid);
    return marks == unresolvedRemoteCGWindowIDsByPID_.end() ? std::map<os::WindowID, MonotonicTime>{} : marks->second;
}

}  // namespace torvane
