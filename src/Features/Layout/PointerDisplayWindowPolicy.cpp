/*
 * Picks which of an app's windows a command should act on, given where the pointer is, and works
 * out the order for cycling through them. Screen and Space filtering comes first, and the
 * preference passes then run over what is left, so list order settles ties. A second path serves a
 * display that shows no more than one window: it rotates a list stored earlier under the app and
 * display. The functions keep no state; the cycle memory is passed in by the caller, and pruning
 * returns a new map.
 */
#include "Features/Layout/PointerDisplayWindowPolicy.hpp"

#include <algorithm>

#include "Features/Layout/LayoutRectGeometry.hpp"

namespace torvane {
namespace {

// The centre test admits windows that the area test would refuse: one hanging over a corner with
// 60% of its width and 60% of its height on the screen shows 36% of its area, yet its centre is on
// it.
bool isOnScreen(const Rect& bounds, const Rect& screenFrame, Point location) {
    if (bounds.contains(location)) return true;
    const Rect overlap = bounds.intersection(screenFrame);
    // A window of zero size must leave here, since the area test below would pass it as 0 <= 0.
    if (!bounds.intersects(screenFrame) || overlap.isEmpty()) return false;
    // Exactly half of the window on the screen counts.
    return screenFrame.contains(Point{bounds.midX(), bounds.midY()}) || area(bounds) * 0.5 <= area(overlap);
}

bool isOnSpace(const WindowSnapshot& window, os::SpaceID space) {
    return window.spaceIDs.empty() || std::ranges::find(window.spaceIDs, space) != window.spaceIDs.end();
}

}  // namespace

std::optional<os::Screen> screenContaining(Point location, const std::vector<os::Screen>& screens) {
    for (const auto& screen : screens) {
        if (screen.frame.contains(location)) return screen;
    }
    return std::nullopt;
}

bool isSameWindow(const WindowSnapshot& a, const WindowSnapshot& b) {
    // When just one side has a number, the ids decide; when both have one, the ids are not
    // consulted.
    if (a.cgWindowID && b.cgWindowID) return *a.cgWindowID == *b.cgWindowID;
    return a.id == b.id;
}

std::vector<WindowSnapshot> rotatedWindows(std::size_t position, const std::vector<WindowSnapshot>& windows) {
    std::vector<WindowSnapshot> result;
    // Also protects the `size() - 1` below, which would wrap around for an empty list. With
    // position 1, [A, B, C, D] gives [C, D, A].
    if (position >= windows.size()) return result;
    result.reserve(windows.size() - 1);
    result.insert(result.end(), windows.begin() + static_cast<std::ptrdiff_t>(position) + 1, windows.end());
    result.insert(result.end(), windows.begin(), windows.begin() + static_cast<std::ptrdiff_t>(position));
    return result;
}

std::vector<WindowSnapshot> windowsOnPointerDisplay(const std::vector<WindowSnapshot>& windows, bool ignoringSpaces,
                                                    const Rect& screenFrame, std::optional<os::SpaceID> currentSpaceID,
                                                    Point location) {
    std::vector<WindowSnapshot> result;
    for (const auto& window : windows) {
        if (!window.bounds || !isOnScreen(*window.bounds, screenFrame, location)) continue;
        if (!ignoringSpaces && currentSpaceID && !isOnSpace(window, *currentSpaceID)) continue;
        result.push_back(window);
    }
    return result;
}

std::optional<WindowSnapshot> preferredPointerDisplayWindow(const std::vector<WindowSnapshot>& windows,
                                                            const PointerDisplayContext& context) {
    const auto eligible =
        windowsOnPointerDisplay(windows, false, context.screen.frame, context.currentSpaceID, context.location);
    // The dereference relies on the filter above having dropped windows without bounds.
    const auto underPointer = [&](const WindowSnapshot& window) { return window.bounds->contains(context.location); };
    const auto first = [&](auto&& matches) -> std::optional<WindowSnapshot> {
        const auto found = std::ranges::find_if(eligible, matches);
        if (found == eligible.end()) return std::nullopt;
        return *found;
    };
    if (auto window = first([&](const WindowSnapshot& w) { return w.isFocused && underPointer(w); })) return window;
    if (auto window = first(underPointer)) return window;
    if (auto window = first([](const WindowSnapshot& w) { return w.isFocused; })) return window;
    if (!eligible.empty()) return eligible.front();
    return std::nullopt;
}

std::optional<std::vector<WindowSnapshot>> pointerDisplayCycleToRemember(const std::vector<WindowSnapshot>& onDisplay) {
    std::vector<WindowSnapshot> numbered;
    for (const auto& window : onDisplay) {
        if (window.cgWindowID) numbered.push_back(window);
    }
    // Counted after filtering: three windows of which one has a number leave nothing to remember.
    if (numbered.size() < 2) return std::nullopt;
    return numbered;
}

std::vector<WindowSnapshot> rememberedPointerCycle(const WindowSnapshot& focused,
                                                   const std::vector<WindowSnapshot>& onDisplay,
                                                   const PointerWindowCycleMemory& memory,
                                                   const PointerWindowCycleKey& key) {
    // An empty live list goes on to the memory too.
    if (onDisplay.size() > 1) return {};
    const auto entry = memory.find(key);
    if (entry == memory.end() || entry->second.size() < 2) return {};
    const auto& remembered = entry->second;
    const auto position = std::ranges::find_if(remembered, [&](const WindowSnapshot& w) { return isSameWindow(w, focused); });
    if (position == remembered.end()) return {};
    auto result = rotatedWindows(static_cast<std::size_t>(position - remembered.begin()), remembered);
    // Rotation drops one position only, so this removes further snapshots of the focused window.
    // With B focused, [A, B, C, B] rotates to [C, B, A] and ends as [C, A].
    std::erase_if(result, [&](const WindowSnapshot& w) { return isSameWindow(w, focused); });
    return result;
}

PointerWindowCycleMemory prunedPointerWindowCycleMemory(const PointerWindowCycleMemory& memory,
                                                        const std::set<std::string>& runningAppIDs) {
    PointerWindowCycleMemory result;
    for (const auto& [key, windows] : memory) {
        // The display plays no part, so an app's entries for different displays stay or go
        // together.
        if (runningAppIDs.contains(key.appID)) result.emplace(key, windows);
    }
    return result;
}

}  // namespace torvane
