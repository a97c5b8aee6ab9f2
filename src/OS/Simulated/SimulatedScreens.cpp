#include "OS/Simulated/SimulatedScreens.hpp"

#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

std::vector<Screen> SimulatedScreens::screens() {
    const double height = desktop_.primaryHeight();
    const auto flipped = [height](const Rect& rect) {
        return Rect(rect.origin.x, height - rect.maxY(), rect.size.width, rect.size.height);
    };
    std::vector<Screen> result;
    for (const auto& display : desktop_.displays()) {
        result.push_back(
            Screen{display.id, display.uuid, flipped(display.bounds), flipped(display.visibleBounds), display.builtIn});
    }
    return result;
}

std::optional<std::string> SimulatedScreens::displayUUID(DisplayID display) {
    for (const auto& candidate : desktop_.displays()) {
        if (candidate.id == display) return candidate.uuid;
    }
    return std::nullopt;
}

Point SimulatedScreens::pointerLocation() { return desktop_.pointer_; }

Subscription SimulatedScreens::observeScreenChanges(std::function<void()> handler) {
    return changed_.subscribe(std::move(handler));
}

}  // namespace torvane::os
