/*
 * Picks the display a layout works on and builds the layout context from it. Lookups ask the
 * screen provider for its list at each call, so they follow displays that come and go, and they
 * hand back copies that can go stale if kept. The main display is preferred as the default, then
 * the first in the list, and a result is empty only when nothing in that chain yields a screen.
 */
#include "Features/Layout/WindowLayoutEngine.hpp"

#include <algorithm>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/PointerDisplayWindowPolicy.hpp"

namespace torvane {

// Adds up the area the frames cover on each screen, so frames that overlap one another count twice
// there. With no overlap at all the first screen wins; only an empty list gives none.
std::optional<os::Screen> screenWithLargestOverlap(const std::vector<Rect>& frames, const std::vector<os::Screen>& screens) {
    if (screens.empty()) return std::nullopt;
    const auto overlap = [&frames](const os::Screen& screen) {
        double total = 0;
        for (const Rect& frame : frames) total += area(frame.intersection(screen.frame));
        return total;
    };
    const os::Screen* best = &screens.front();
    double bestOverlap = overlap(*best);
    for (const auto& screen : screens) {
        const double covered = overlap(screen);
        // Strictly greater, so the earlier screen keeps a tie.
        if (covered > bestOverlap) {
            best = &screen;
            bestOverlap = covered;
        }
    }
    return *best;
}

std::optional<os::Screen> WindowLayoutEngine::mainScreen(const std::vector<os::Screen>& screens) const {
    if (!mainDisplay_) return std::nullopt;
    const auto display = mainDisplay_();
    if (!display) return std::nullopt;
    // The main display is matched by id, and one that is not in the list counts as none, which
    // sends `defaultScreen` on to the first screen.
    const auto found = std::ranges::find(screens, *display, &os::Screen::displayID);
    if (found == screens.end()) return std::nullopt;
    return *found;
}

std::optional<os::Screen> WindowLayoutEngine::defaultScreen() const {
    const auto screens = screens_.screens();
    if (auto main = mainScreen(screens)) return main;
    if (screens.empty()) return std::nullopt;
    return screens.front();
}

std::optional<os::Screen> WindowLayoutEngine::screenWithLargestOverlap(const std::vector<Rect>& frames) const {
    return torvane::screenWithLargestOverlap(frames, screens_.screens());
}

std::optional<os::Screen> WindowLayoutEngine::screen(const std::optional<Rect>& containing,
                                                     const std::optional<os::Screen>& fallback) const {
    if (containing) {
        const auto screens = screens_.screens();
        // The frame's centre decides first. Overlap is measured only when the centre lies on no
        // screen, for instance in the space between two displays.
        if (auto found = screenContaining(Point{containing->midX(), containing->midY()}, screens)) return found;
        // This finds a screen whenever there is one, so `fallback` matters only without a frame or
        // with an empty list.
        if (auto found = torvane::screenWithLargestOverlap({*containing}, screens)) return found;
    }
    if (fallback) return fallback;
    return defaultScreen();
}

std::optional<WindowLayoutContext> WindowLayoutEngine::layoutContext(const std::optional<os::Screen>& screen,
                                                                     WindowLayoutGap gap) const {
    // A given screen is taken as it is, without checking that it is still listed.
    const auto chosen = screen ? screen : defaultScreen();
    if (!chosen) return std::nullopt;
    // The visible frame on every side: a panel at a side of a Linux desktop takes its room as one
    // at the top or bottom does, and a window placed over it would be drawn under it.
    return WindowLayoutContext{chosen->visibleFrame, gap};
}

std::optional<os::Screen> WindowLayoutEngine::nextScreen(const std::optional<os::Screen>& after) const {
    const auto screens = screens_.screens();
    if (screens.empty()) return std::nullopt;
    if (after) {
        const auto found = std::ranges::find(screens, after->displayID, &os::Screen::displayID);
        // The remainder wraps round: after index 2 of three screens comes 3 % 3 = 0, and a lone
        // screen is followed by itself.
        if (found != screens.end()) return screens[static_cast<std::size_t>(found - screens.begin() + 1) % screens.size()];
    }
    // Reached without a starting screen, or when its display has left the list.
    return screens.front();
}

}  // namespace torvane
