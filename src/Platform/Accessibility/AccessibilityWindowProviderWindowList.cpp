// The app's windows as the window server lists them: every Space, on screen or not.

#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/WindowServerWindowList.hpp"

namespace torvane {

std::vector<CGWindowSnapshot> AccessibilityWindowProvider::windowServerWindows(
    const RunningAppSnapshot& app, std::optional<os::SpaceID> activeSpaceID,
    const std::map<os::WindowID, std::vector<os::SpaceID>>& spaceIDsByWindowID) {
    std::vector<CGWindowSnapshot> windows;
    const auto list = services_.windowServer.copyWindowInfo(os::WindowListOption::excludeDesktopElements, 0);
    if (!list || !list->is_array()) return windows;
    // A list with anything but records in it is not one the window server gives; read none of it.
    for (const auto& entry : *list) {
        if (!entry.is_object()) return windows;
    }
    if (!activeSpaceID) activeSpaceID = services_.spaceDiagnostics.activeSpaceID();
    const WindowSpaceLookup lookup = [this](os::WindowID window) {
        return services_.spaceDiagnostics.spaceIDs(window).value_or(std::vector<os::SpaceID>{});
    };
    std::int64_t position = 0;
    for (const auto& entry : *list) {
        if (auto snapshot = makeCGWindowSnapshot(position, entry, app.processIdentifier, spaceIDsByWindowID, lookup,
                                                 activeSpaceID)) {
            windows.push_back(std::move(*snapshot));
        }
        ++position;
    }
    return windows;
}

}  // namespace torvane
