// The pointer display policy: the windows of an app on the display under the pointer, and how the
// focused-app cycle moves among them, remembering per display the windows it last saw there.

#include <set>

#include "Features/Switching/SwitchWindowSelection.hpp"

namespace torvane {

std::optional<os::Screen> SwitchWindowSelection::screenContaining(Point location) {
    return torvane::screenContaining(location, services_.screens.screens());
}

std::optional<PointerDisplayContext> SwitchWindowSelection::pointerDisplayContext() {
    const Point location = services_.screens.pointerLocation();
    auto screen = screenContaining(location);
    if (!screen) return std::nullopt;
    const auto currentSpaceID = services_.spaceDiagnostics.currentSpaceIDForDisplay(screen->displayID);
    return PointerDisplayContext{location, std::move(*screen), currentSpaceID};
}

FocusedAppPointerContextResult SwitchWindowSelection::focusedAppPointerContext(const RunningAppSnapshot& app,
                                                                              const std::vector<WindowSnapshot>& windows,
                                                                              std::size_t focusedPosition) {
    const auto context = pointerDisplayContext();
    if (!context || focusedPosition >= windows.size()) return FocusedAppPointerContextResult::notApplicable();
    // Every Space of the display: the memory below serves windows the display does not show now.
    const auto onDisplay = windowsOnPointerDisplay(windows, true, context->screen.frame, context->currentSpaceID,
                                                   context->location);
    if (onDisplay.empty()) return FocusedAppPointerContextResult::notApplicable();
    const PointerWindowCycleKey key{app.id(), context->displayID()};
    if (auto remembered = pointerDisplayCycleToRemember(onDisplay)) {
        pointerWindowCycleMemoryByKey_.update([&](auto& memory) { memory[key] = std::move(*remembered); });
    }
    const WindowSnapshot& focused = windows[focusedPosition];

    if (const auto target = preferredPointerDisplayWindow(windows, *context); target && !isSameWindow(*target, focused)) {
        if (const auto resolved = resolve(*target, app)) {
            logDirectShortcutSelection(app, windows, *resolved, "focused-app-pointer-target");
            return FocusedAppPointerContextResult::target(*resolved);
        }
        logDirectShortcutSelection(app, windows, *target, "focused-app-pointer-target-missing-ax-handle");
    }

    const auto position = std::ranges::find_if(onDisplay, [&](const WindowSnapshot& w) { return w.id == focused.id; });
    if (position == onDisplay.end()) {
        if (auto next = firstResolvable(app, onDisplay, windows, "focused-app-pointer-display")) {
            return FocusedAppPointerContextResult::target(std::move(*next));
        }
        return FocusedAppPointerContextResult::noSafePointerTarget(focused);
    }
    const auto remembered = rememberedPointerCycle(focused, onDisplay, pointerWindowCycleMemoryByKey_.value(), key);
    if (auto next = firstResolvable(app, remembered, windows, "focused-app-pointer-remembered-cycle")) {
        return FocusedAppPointerContextResult::target(std::move(*next));
    }
    const auto rest = rotatedWindows(static_cast<std::size_t>(position - onDisplay.begin()), onDisplay);
    if (rest.empty()) return FocusedAppPointerContextResult::noSafePointerTarget(focused);
    if (auto next = firstResolvable(app, rest, windows, "focused-app-pointer-cycle")) {
        return FocusedAppPointerContextResult::target(std::move(*next));
    }
    return FocusedAppPointerContextResult::noSafePointerTarget(focused);
}

void SwitchWindowSelection::prunePointerWindowCycleMemory() {
    // Called after every refresh of the running apps: with nothing remembered there is nothing to
    // prune, and the set of every running app's id is not worth building.
    if (pointerWindowCycleMemoryByKey_.value().empty()) return;
    std::set<std::string> running;
    for (const auto& app : services_.catalog.runningApps()) running.insert(app.id());
    pointerWindowCycleMemoryByKey_.set(prunedPointerWindowCycleMemory(pointerWindowCycleMemoryByKey_.value(), running));
}

}  // namespace torvane
