// The app's windows as the window server lists them: every Space, on screen or not.

#include <algorithm>
#include <iterator>

#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/WindowServerWindowList.hpp"

namespace torvane {

const AccessibilityWindowProvider::WindowListIndex& AccessibilityWindowProvider::indexOf(const os::WindowInfoList& list) {
    if (windowListIndex_.list.lock() == list) return windowListIndex_;
    WindowListIndex index;
    index.list = list;
    // Counted first, then placed: one allocation for all positions, whatever the number of apps.
    for (const auto& entry : *list) ++index.groups[entry.ownerPID].second;
    std::size_t start = 0;
    for (auto& [owner, group] : index.groups) {
        group.first = start;
        start += group.second;
        group.second = 0;
    }
    index.positions.resize(start);
    for (std::size_t position = 0; position < list->size(); ++position) {
        auto& group = index.groups.at((*list)[position].ownerPID);
        index.positions[group.first + group.second++] = position;
    }
    windowListIndex_ = std::move(index);
    return windowListIndex_;
}

void AccessibilityWindowProvider::readServerWindows(const RunningAppSnapshot& app, std::optional<os::SpaceID> activeSpaceID,
                                                    std::span<const WindowSnapshot> read, ServerWindows& into) {
    into.list.reset();
    into.owned.reset();
    into.windows.clear();
    into.spaceIDs.clear();
    // The Spaces of the windows this pass has read, by number (the last read of a number wins):
    // pointers into `read`, sorted once, rather than a copy of every window's Spaces.
    auto& readSpaces = into.readSpaces;
    readSpaces.clear();
    for (const auto& snapshot : read) {
        if (snapshot.cgWindowID && !snapshot.spaceIDs.empty()) readSpaces.emplace_back(*snapshot.cgWindowID, &snapshot.spaceIDs);
    }
    // The pointers follow the order read, so sorting the pairs keeps it among equal numbers.
    std::ranges::sort(readSpaces);
    // A window's Spaces are asked for once while the window server counts no change of the app's
    // windows (moving a window to another Space is one).
    KnownWindowSpaces* known = nullptr;
    if (const auto changeCount = services_.windowServer.windowChangeCount(app.processIdentifier)) {
        known = &knownWindowSpaces_[app.processIdentifier];
        if (known->changeCount != *changeCount) *known = KnownWindowSpaces{*changeCount, {}};
    }
    // Appends the window's Spaces to the block: the first of those read, those known, those asked for.
    const auto addSpacesOf = [&](os::WindowID window) {
        const auto after = std::ranges::upper_bound(readSpaces, window, {}, &std::pair<os::WindowID, const std::vector<os::SpaceID>*>::first);
        if (after != readSpaces.begin() && std::prev(after)->first == window) {
            into.spaceIDs.insert(into.spaceIDs.end(), std::prev(after)->second->begin(), std::prev(after)->second->end());
            return;
        }
        if (known) {
            if (const auto found = known->spaceIDs.find(window); found != known->spaceIDs.end()) {
                into.spaceIDs.insert(into.spaceIDs.end(), found->second.begin(), found->second.end());
                return;
            }
        }
        const auto spaces = services_.spaceDiagnostics.spaceIDs(window);
        if (!spaces) return;
        if (known) known->spaceIDs.insert_or_assign(window, *spaces);
        into.spaceIDs.insert(into.spaceIDs.end(), spaces->begin(), spaces->end());
    };
    const auto take = [&](std::size_t position, const os::WindowInfo& entry) {
        if (!isListedWindowOf(entry, app.processIdentifier)) return;
        const auto first = static_cast<std::uint32_t>(into.spaceIDs.size());
        addSpacesOf(entry.number);
        into.windows.push_back({&entry, static_cast<std::int64_t>(position), first,
                                static_cast<std::uint32_t>(into.spaceIDs.size()) - first});
    };
    constexpr std::uint32_t options = os::WindowListOption::excludeDesktopElements;
    // The app's own entries when the window server gives them apart: a list that changed with
    // every Space change or focus is not read whole for one app's windows.
    if ((into.owned = services_.windowServer.copyWindowInfoOfOwner(app.processIdentifier, options))) {
        if (!activeSpaceID) activeSpaceID = services_.spaceDiagnostics.activeSpaceID();
        into.activeSpaceID = activeSpaceID;
        into.windows.reserve(into.owned->size());
        into.spaceIDs.reserve(into.owned->size());
        for (const auto& [position, entry] : *into.owned) take(position, entry);
        return;
    }
    into.list = services_.windowServer.copyWindowInfo(options, 0);
    if (!into.list) return;
    const auto& list = *into.list;
    const auto& index = indexOf(into.list);
    if (!activeSpaceID) activeSpaceID = services_.spaceDiagnostics.activeSpaceID();
    into.activeSpaceID = activeSpaceID;
    const auto group = index.groups.find(app.processIdentifier);
    if (group == index.groups.end()) return;
    const auto [first, count] = group->second;
    into.windows.reserve(count);
    into.spaceIDs.reserve(count);
    for (std::size_t i = first; i < first + count; ++i) take(index.positions[i], list[index.positions[i]]);
}

std::vector<CGWindowSnapshot> AccessibilityWindowProvider::windowServerWindows(const RunningAppSnapshot& app,
                                                                              std::optional<os::SpaceID> activeSpaceID,
                                                                              std::span<const WindowSnapshot> read) {
    ServerWindows server;
    readServerWindows(app, activeSpaceID, read, server);
    std::vector<CGWindowSnapshot> windows;
    windows.reserve(server.windows.size());
    for (const auto& window : server.windows) {
        auto snapshot = makeCGWindowSnapshot(window.stableSortHint, *window.entry, app.processIdentifier, server.activeSpaceID);
        const auto spaces = server.spacesOf(window);
        snapshot->spaceIDs.assign(spaces.begin(), spaces.end());
        windows.push_back(std::move(*snapshot));
    }
    return windows;
}

std::optional<CGWindowSnapshot> AccessibilityWindowProvider::windowServerWindow(const RunningAppSnapshot& app,
                                                                               os::WindowID windowID) {
    // The number is read first: the other entries of the app are not made into snapshots at all.
    const auto take = [&](std::size_t position, const os::WindowInfo& entry) -> std::optional<CGWindowSnapshot> {
        if (entry.number != windowID) return std::nullopt;
        return makeCGWindowSnapshot(static_cast<std::int64_t>(position), entry, app.processIdentifier, std::nullopt);
    };
    constexpr std::uint32_t options = os::WindowListOption::excludeDesktopElements;
    if (const auto owned = services_.windowServer.copyWindowInfoOfOwner(app.processIdentifier, options)) {
        for (const auto& [position, entry] : *owned) {
            if (auto snapshot = take(position, entry)) return snapshot;
        }
        return std::nullopt;
    }
    const auto list = services_.windowServer.copyWindowInfo(options, 0);
    if (!list) return std::nullopt;
    const auto& index = indexOf(list);
    const auto group = index.groups.find(app.processIdentifier);
    if (group == index.groups.end()) return std::nullopt;
    const auto [first, count] = group->second;
    for (std::size_t i = first; i < first + count; ++i) {
        if (auto snapshot = take(index.positions[i], (*list)[index.positions[i]])) return snapshot;
    }
    return std::nullopt;
}

}  // namespace torvane
