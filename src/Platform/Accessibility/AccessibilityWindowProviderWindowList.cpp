// The app's windows as the window server lists them: every Space, on screen or not.

#include <algorithm>
#include <limits>

#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/WindowServerWindowList.hpp"

namespace torvane {

const AccessibilityWindowProvider::WindowListIndex& AccessibilityWindowProvider::indexOf(
    const std::shared_ptr<const nlohmann::json>& list) {
    if (windowListIndex_.list.lock() == list) return windowListIndex_;
    WindowListIndex index;
    index.list = list;
    // A list with anything but records in it is not one the window server gives; read none of it.
    index.holdsOnlyRecords = std::ranges::all_of(*list, [](const nlohmann::json& entry) { return entry.is_object(); });
    if (index.holdsOnlyRecords) {
        // Counted first, then placed: one allocation for all positions, whatever the number of apps.
        constexpr std::int64_t noOwner = std::numeric_limits<std::int64_t>::min();
        std::vector<std::int64_t> owners(list->size(), noOwner);
        for (std::size_t position = 0; position < list->size(); ++position) {
            if (const auto owner = windowInfoOwner((*list)[position])) {
                owners[position] = *owner;
                ++index.groups[*owner].second;
            }
        }
        std::size_t start = 0;
        for (auto& [owner, group] : index.groups) {
            group.first = start;
            start += group.second;
            group.second = 0;
        }
        index.positions.resize(start);
        for (std::size_t position = 0; position < owners.size(); ++position) {
            if (owners[position] == noOwner) continue;
            auto& group = index.groups.at(owners[position]);
            index.positions[group.first + group.second++] = position;
        }
    }
    windowListIndex_ = std::move(index);
    return windowListIndex_;
}

std::vector<CGWindowSnapshot> AccessibilityWindowProvider::windowServerWindows(
    const RunningAppSnapshot& app, std::optional<os::SpaceID> activeSpaceID,
    const std::map<os::WindowID, std::vector<os::SpaceID>>& spaceIDsByWindowID) {
    std::vector<CGWindowSnapshot> windows;
    const auto list = services_.windowServer.copyWindowInfo(os::WindowListOption::excludeDesktopElements, 0);
    if (!list || !list->is_array()) return windows;
    const auto& index = indexOf(list);
    if (!index.holdsOnlyRecords) return windows;
    if (!activeSpaceID) activeSpaceID = services_.spaceDiagnostics.activeSpaceID();
    const auto group = index.groups.find(app.processIdentifier);
    if (group == index.groups.end()) return windows;
    const WindowSpaceLookup lookup = [this](os::WindowID window) {
        return services_.spaceDiagnostics.spaceIDs(window).value_or(std::vector<os::SpaceID>{});
    };
    const auto [first, count] = group->second;
    for (std::size_t i = first; i < first + count; ++i) {
        const std::size_t position = index.positions[i];
        if (auto snapshot = makeCGWindowSnapshot(static_cast<std::int64_t>(position), (*list)[position],
                                                 app.processIdentifier, spaceIDsByWindowID, lookup, activeSpaceID)) {
            windows.push_back(std::move(*snapshot));
        }
    }
    return windows;
}

}  // namespace torvane
