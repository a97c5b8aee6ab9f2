// Window discovery: every window of one app, also those on Spaces not being shown, each with a
// handle in the registry, in a stable order.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "Platform/Accessibility/AccessibilityAttributes.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/WindowServerWindowList.hpp"

namespace torvane {

namespace {

// `Uuid`'s own order (its bytes, first to last) read as two big-endian words: a pass compares
// ids often, and this needs no call to compare sixteen bytes.
std::pair<std::uint64_t, std::uint64_t> orderedWords(const Uuid& id) {
    std::array<std::uint64_t, 2> words{};
    std::memcpy(words.data(), id.bytes().data(), sizeof(words));
    if constexpr (std::endian::native == std::endian::little) {
        for (auto& word : words) word = std::byteswap(word);
    }
    return {words[0], words[1]};
}

}  // namespace

void AccessibilityWindowProvider::PassHandles::put(const Uuid& id, WindowHandle windowHandle) {
    // The id's order is worked out once, not at every comparison.
    entries_.push_back({orderedWords(id), id, std::move(windowHandle)});
    settled_ = false;
}

void AccessibilityWindowProvider::PassHandles::settle() {
    if (settled_) return;
    // Stable, so equal ids stay in the order put; the last of each is the one kept. A pass puts a
    // few handles for most apps: those are sorted in place, without the buffer a stable sort takes.
    if (entries_.size() <= smallSort) {
        for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
            auto place = entry;
            while (place != entries_.begin() && entry->order < std::prev(place)->order) --place;
            if (place != entry) std::rotate(place, entry, std::next(entry));
        }
    } else {
        std::ranges::stable_sort(entries_, {}, &Entry::order);
    }
    auto kept = entries_.begin();
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        const auto next = std::next(entry);
        if (next != entries_.end() && next->order == entry->order) continue;
        if (kept != entry) *kept = std::move(*entry);
        ++kept;
    }
    entries_.erase(kept, entries_.end());
    settled_ = true;
}

void AccessibilityWindowProvider::registerPassHandles(os::ProcessID pid, const PassHandles& newHandles) {
    // Most handles a pass found are held as they were. The app's keys and the pass's are in the same
    // order, so one walk through both tells which are, and only the others are registered, in order.
    std::vector<std::size_t> changed;
    const auto& entries = newHandles.entries();
    if (const auto app = handleIDsByPID_.find(pid); app != handleIDsByPID_.end()) {
        const auto& ids = app->second.ids;
        auto held = ids.begin();
        for (std::size_t position = 0; position < entries.size(); ++position) {
            const auto& entry = entries[position];
            while (held != ids.end() && orderedWords(held->first) < entry.order) ++held;
            if (held == ids.end() || orderedWords(held->first) != entry.order || *held->second != entry.handle) {
                changed.push_back(position);
            }
        }
    } else {
        for (std::size_t position = 0; position < entries.size(); ++position) changed.push_back(position);
    }
    for (const auto position : changed) registerHandle(entries[position].id, entries[position].handle);
}

const AccessibilityWindowProvider::WindowHandle* AccessibilityWindowProvider::PassHandles::find(const Uuid& id) const {
    const auto order = orderedWords(id);
    const auto found = std::ranges::lower_bound(entries_, order, {}, &Entry::order);
    return found != entries_.end() && found->order == order ? &found->handle : nullptr;
}

WindowNumberSet AccessibilityWindowProvider::PassHandles::windowNumbers() const {
    std::vector<os::WindowID> numbers;
    numbers.reserve(entries_.size());
    for (const auto& entry : entries_) {
        if (entry.handle.cgWindowID) numbers.push_back(*entry.handle.cgWindowID);
    }
    return WindowNumberSet(std::move(numbers));
}

std::vector<WindowSnapshot> AccessibilityWindowProvider::windows(const RunningAppSnapshot& app, bool includeMinimized,
                                                                 bool includeOtherSpaces) {
    // Every window reached may refresh its cache entry: one write for the pass, not one a window.
    return services_.spaceWindowCacheStore.performBatchedWrites(
        [&] { return discoverWindows(app, includeMinimized, includeOtherSpaces); });
}

// The pass keeps its sets of windows as sorted flat vectors (`WindowNumberSet`, `PassHandles`): a
// few allocations for the app, whatever the number of its windows.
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
    // The last complete read is no longer current; its blocks are filled again if this one is.
    CompleteReads::node_type earlierRead;
    if (includeOtherSpaces) {
        earlierRead = completeReads_.extract(pid);
        if (includeMinimized) changeCount = services_.windowServer.windowChangeCount(pid);
        activeSpaceID = services_.spaceDiagnostics.activeSpaceID();
        currentSpaceIDs = services_.spaceDiagnostics.currentSpaceIDs();
    }

    // Room for the windows the app's handles reached last time too: most passes find them again,
    // and growing the list would move every snapshot.
    const auto heldApp = handleIDsByPID_.find(pid);
    const std::size_t heldCount = heldApp == handleIDsByPID_.end() ? 0 : heldApp->second.ids.size();
    std::vector<WindowSnapshot> result;
    result.reserve(axWindows.size() + (includeOtherSpaces ? heldCount : 0));
    PassHandles newHandles;
    newHandles.reserve(result.capacity());
    std::vector<std::uint64_t> anchors;
    anchors.reserve(axWindows.size());
    std::vector<os::WindowID> seenNumbers;
    seenNumbers.reserve(axWindows.size());
    PassScreens screens(services_.screens);
    WindowSnapshotContext context;
    context.screens = &screens;
    context.focusedElement = focused;
    context.includeMinimized = includeMinimized;
    context.activeSpaceID = activeSpaceID;
    context.resolvesWindowID = includeOtherSpaces;
    for (std::size_t index = 0; index < axWindows.size(); ++index) {
        const auto& element = axWindows[index];
        // Rejected elements still tell the scan where the app keeps its element ids.
        if (element.elementID) anchors.push_back(*element.elementID);
        context.stableSortHint = static_cast<std::int64_t>(index);
        // Made in its place in the list, and taken out again when the element is no window.
        auto& snapshot = result.emplace_back();
        if (!makeWindowSnapshotIn(snapshot, element, app, context)) {
            result.pop_back();
            continue;
        }
        newHandles.put(snapshot.id, WindowHandle{pid, element, snapshot.cgWindowID});
        if (snapshot.cgWindowID) {
            seenNumbers.push_back(*snapshot.cgWindowID);
            if (element.elementID) cache.recordWindow(app, *snapshot.cgWindowID, *element.elementID, snapshot.spaceIDs);
        }
    }
    const WindowNumberSet seen(std::move(seenNumbers));

    const auto finish = [&] {
        newHandles.settle();
        registerPassHandles(pid, newHandles);
        // Mostly in order already: sorting then would only copy every snapshot through a buffer.
        if (std::ranges::is_sorted(result, {}, &WindowSnapshot::stableSortHint)) return std::move(result);
        // The places are sorted, each with its snapshot's position (which keeps equal places in
        // the order read), and each snapshot is then moved once: sorting the snapshots themselves
        // would move each of them many times.
        std::vector<std::pair<std::int64_t, std::size_t>> order;
        order.reserve(result.size());
        for (std::size_t position = 0; position < result.size(); ++position) {
            order.emplace_back(result[position].stableSortHint, position);
        }
        std::ranges::sort(order);
        std::vector<WindowSnapshot> sorted;
        sorted.reserve(result.size());
        for (const auto& [place, position] : order) sorted.push_back(std::move(result[position]));
        return sorted;
    };
    if (!includeOtherSpaces) {
        timedOut(app);
        return finish();
    }

    // The window server's list tells which windows lie on hidden Spaces; they take part only
    // through their numbers. Those the accessibility list gave lend it the Spaces read for them.
    // In the blocks the pass before used (a pass within this one starts its own).
    struct LentServerWindows {
        ServerWindows& home;
        ServerWindows value = std::exchange(home, {});
        ~LentServerWindows() {
            // The list itself is not kept past the pass.
            value.list.reset();
            value.owned.reset();
            value.readSpaces.clear();
            home = std::move(value);
        }
    } lent{serverWindowsBlocks_};
    ServerWindows& server = lent.value;
    readServerWindows(app, activeSpaceID, result, server);
    const auto& serverList = server.windows;
    std::vector<os::WindowID> listed;
    listed.reserve(serverList.size());
    // Positions in `serverList` by number, the first of a number kept.
    std::vector<std::pair<os::WindowID, std::size_t>> serverWindows;
    serverWindows.reserve(serverList.size());
    for (std::size_t position = 0; position < serverList.size(); ++position) {
        listed.push_back(serverList[position].entry->number);
        serverWindows.emplace_back(serverList[position].entry->number, position);
    }
    const WindowNumberSet live(std::move(listed));
    // Positions differ, so sorting the pairs keeps the order in which each number was listed.
    std::ranges::sort(serverWindows);
    const auto serverWindow = [&](os::WindowID window) -> const ServerWindows::Window* {
        const auto found = std::ranges::lower_bound(serverWindows, window, {}, &std::pair<os::WindowID, std::size_t>::first);
        return found != serverWindows.end() && found->first == window ? &serverList[found->second] : nullptr;
    };
    cache.pruneEntries(app, live);
    const auto candidates = remoteCandidateWindowIDs(
        serverList, [](const ServerWindows::Window& window) { return window.entry->number; },
        [&](const ServerWindows::Window& window) { return server.spacesOf(window); }, currentSpaceIDs, seen);
    // Room for every window on a hidden Space too: growing the list would move every snapshot.
    result.reserve(result.size() + candidates.size());
    // An app that stopped answering is asked nothing more this pass: its held handles, cache
    // entries and failure marks stay as they are for the next one.
    if (timedOut(app)) return finish();

    // A window on a hidden Space lends the server's order and title to what its element reads.
    const auto contextFor = [&](os::WindowID window) {
        WindowSnapshotContext remoteContext = context;
        remoteContext.resolvesWindowID = true;
        remoteContext.fallbackTitle.reset();
        if (const auto* found = serverWindow(window)) {
            remoteContext.stableSortHint = found->stableSortHint;
            // The window server's title as it keeps it: empty when it gives none.
            remoteContext.fallbackTitle = found->entry->name ? std::string_view(*found->entry->name) : std::string_view();
            remoteContext.knownSpaceIDs.emplace(window, server.spacesOf(*found));
        } else {
            remoteContext.stableSortHint = static_cast<std::int64_t>(axWindows.size() + result.size());
        }
        return remoteContext;
    };
    bool tookRemote = false;
    const auto takeRemote = [&](const RemoteAXWindow& remote) {
        auto snapshot = remoteWindowSnapshot(remote, app, contextFor(remote.windowID));
        if (!snapshot) return false;
        newHandles.put(snapshot->id, WindowHandle{pid, remote.element, snapshot->cgWindowID});
        result.push_back(std::move(*snapshot));
        tookRemote = true;
        return true;
    };

    // Cheapest first: handles still held, then cache entries, then one scan for what is left. The
    // registry does not change before the pass ends, so a handle found now is the one held then.
    std::vector<std::pair<os::WindowID, WindowHandle>> heldHandles;
    std::vector<os::WindowID> heldNumbers;
    heldHandles.reserve(candidates.size());
    heldNumbers.reserve(candidates.size());
    // The app's handles by number and the candidates are both in ascending order: one walk through
    // both finds what a lookup of each candidate would (`trackedHandle`).
    if (const auto held = handleIDsByPID_.find(pid); held != handleIDsByPID_.end()) {
        const auto& byNumber = held->second.byWindowNumber;
        auto next = byNumber.begin();
        for (const auto candidate : candidates) {
            while (next != byNumber.end() && next->first < candidate) ++next;
            if (next == byNumber.end()) break;
            if (next->first != candidate) continue;
            heldNumbers.push_back(candidate);
            heldHandles.emplace_back(candidate, *next->second.begin()->second);
        }
    }
    const WindowNumberSet viaRegistry(std::move(heldNumbers));
    std::vector<os::WindowID> restoredNumbers;
    auto uncached = candidates.without(viaRegistry);
    if (!uncached.empty()) {
        for (const auto& remote : restoreCachedRemoteWindows(app, uncached.toSet())) {
            if (takeRemote(remote)) restoredNumbers.push_back(remote.windowID);
        }
    }
    const WindowNumberSet viaCache(std::move(restoredNumbers));
    if (timedOut(app)) return finish();
    // Failure marks are few and rare: the sets they are kept against are made only when some exist.
    const bool hasFailureMarks = unresolvedRemoteCGWindowIDsByPID_.contains(pid);
    if (hasFailureMarks) pruneUnresolvedRemoteWindowIDs(pid, live, seen.unitedWith(viaRegistry).unitedWith(viaCache));
    std::vector<os::WindowID> failedNumbers;
    if (const auto marks = unresolvedRemoteCGWindowIDsByPID_.find(pid); marks != unresolvedRemoteCGWindowIDsByPID_.end()) {
        for (const auto& [window, mark] : marks->second) failedNumbers.push_back(window);
    }
    const auto targets = std::move(uncached).without(viaCache).without(WindowNumberSet(std::move(failedNumbers)));
    if (!targets.empty()) {
        std::vector<os::WindowID> scannedNumbers;
        const std::set<std::uint64_t> anchorSet(anchors.begin(), anchors.end());
        for (const auto& remote : services_.privateFocusBackend.remoteWindows(pid, targets.toSet(), anchorSet)) {
            scannedNumbers.push_back(remote.windowID);
            // Reached but no window by the rules: a scan within the pause would find the same.
            if (!takeRemote(remote)) markRemoteWindowUnresolved(pid, remote.windowID);
        }
        const WindowNumberSet scanned(std::move(scannedNumbers));
        for (const auto target : targets) {
            if (!scanned.contains(target)) markRemoteWindowUnresolved(pid, target);
        }
        if (timedOut(app)) return finish();
    }

    // Held handles read the candidates nothing else reached. Every number the accessibility list
    // gave is among those seen, which no candidate is: only a window taken from the cache or a scan
    // leaves a candidate reached, and only then is the set of those left worked out.
    std::optional<WindowNumberSet> rest;
    if (tookRemote) {
        newHandles.settle();
        rest = candidates.without(newHandles.windowNumbers()).without(seen);
    }
    for (const auto& [window, held] : heldHandles) {
        if (rest && !rest->contains(window)) continue;
        // The context first: a window the server does not list is placed after those kept so far.
        const auto heldContext = contextFor(window);
        auto& snapshot = result.emplace_back();
        if (!makeWindowSnapshotIn(snapshot, held.element, app, heldContext)) {
            result.pop_back();
            continue;
        }
        newHandles.put(snapshot.id, WindowHandle{pid, held.element, snapshot.cgWindowID});
        if (services_.spaceDiagnosticsLog.records(LogLevel::info)) services_.spaceDiagnosticsLog.info("SpaceCycleDiagnostics cached-ax-window app={} cgWindowID={} snapshot={}",
                                                       app.localizedName, window, snapshot.diagnosticDescription());
    }

    if (timedOut(app)) return finish();

    // Keep the books: forget failures now resolved or gone, and handles of windows that are gone.
    newHandles.settle();
    const auto reached = newHandles.windowNumbers();
    if (hasFailureMarks || unresolvedRemoteCGWindowIDsByPID_.contains(pid)) {
        pruneUnresolvedRemoteWindowIDs(pid, live, reached.unitedWith(seen));
    }
    // The number first: most handles name a listed window, and need no search among the pass's.
    removeHandlesOf(pid, [&](const Uuid& id, const WindowHandle& windowHandle) {
        return (!windowHandle.cgWindowID || !live.contains(*windowHandle.cgWindowID)) && !newHandles.find(id);
    });
    if (changeCount) rememberCompleteRead(pid, *changeCount, live, reached, result, newHandles, std::move(earlierRead));
    return finish();
}

void AccessibilityWindowProvider::rememberCompleteRead(os::ProcessID pid, std::uint64_t changeCount,
                                                       const WindowNumberSet& live, const WindowNumberSet& reached,
                                                       const std::vector<WindowSnapshot>& result,
                                                       const PassHandles& newHandles, CompleteReads::node_type earlier) {
    // Complete means every listed window was reached, each with the number and element id its
    // cache entry is keyed by, and no window is left waiting for another scan.
    if (!reached.includes(live) || unresolvedRemoteCGWindowIDsByPID_.contains(pid)) return;
    // Into the blocks of the read before, when there was one.
    CompleteWindowRead read = earlier ? std::move(earlier.mapped()) : CompleteWindowRead{};
    read.changeCount = changeCount;
    read.windows.clear();
    read.spaceIDs.clear();
    read.snapshots.reset();
    read.windows.reserve(result.size());
    read.spaceIDs.reserve(result.size());
    for (const auto& snapshot : result) {
        const auto* windowHandle = newHandles.find(snapshot.id);
        if (!windowHandle || !windowHandle->cgWindowID || !windowHandle->element.elementID) return;
        read.windows.push_back({snapshot.id, *windowHandle, static_cast<std::uint32_t>(read.spaceIDs.size()),
                                static_cast<std::uint32_t>(snapshot.spaceIDs.size())});
        read.spaceIDs.insert(read.spaceIDs.end(), snapshot.spaceIDs.begin(), snapshot.spaceIDs.end());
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
        const auto spaceIDs = read->second.spacesOf(window);
        const bool listed = spaceIDs.empty() ||
                            std::ranges::any_of(spaceIDs, [&](os::SpaceID space) { return shown.contains(space); });
        return !listed || services_.spaceWindowCacheStore.holdsCurrentEntry(app, *window.handle.cgWindowID,
                                                                            *window.handle.element.elementID, spaceIDs);
    });
}

}  // namespace torvane
