/*
 * Keeps the simulated displays in the shared desktop records, where y runs down from the top of
 * the primary display, and turns them into y-up screens only when they are read. The first display
 * in the list is the primary one, which the others are placed against. A change is written to the
 * records first and its notification posted afterwards, so observers that read the screens find
 * the new state. Removing a display also moves its windows, through the window frames, so that
 * their owners hear of it.
 */
#include "OS/Simulated/SimulatedScreens.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "OS/Simulated/SimulatedDeferredWork.hpp"
#include "OS/Simulated/SimulatedDesktopRecords.hpp"
#include "OS/Simulated/SimulatedWindowFrames.hpp"

namespace torvane::os {

namespace {

// Taken off the top of a display whose visible bounds are not given.
constexpr double menuBarHeight = 25;

// Derived from the id alone, so it is the same in every run: id 26 gives
// 0000001A-0000-4000-8000-00000000001A.
std::string defaultUUID(DisplayID id) { return fmt::format("{:08X}-0000-4000-8000-{:012X}", id, id); }

}  // namespace

std::vector<Screen> SimulatedScreens::screens() {
    const double height = records_.primaryHeight();
    // The lower edge becomes the origin: with a primary height of 900, a visible area at y 25 and
    // 875 high ends at 900 and so starts at 0.
    const auto flipped = [height](const Rect& rect) {
        return Rect(rect.origin.x, height - rect.maxY(), rect.size.width, rect.size.height);
    };
    std::vector<Screen> result;
    for (const auto& display : records_.displays()) {
        result.push_back(
            Screen{display.id, display.uuid, flipped(display.bounds), flipped(display.visibleBounds), display.builtIn});
    }
    return result;
}

std::optional<std::string> SimulatedScreens::displayUUID(DisplayID display) {
    for (const auto& candidate : records_.displays()) {
        if (candidate.id == display) return candidate.uuid;
    }
    return std::nullopt;
}

Subscription SimulatedScreens::observeScreenChanges(std::function<void()> handler) {
    return changed_.subscribe(std::move(handler));
}

void SimulatedScreens::postChange() {
    // Observers run from the posted work, not inside the call that made the change; the work uses
    // this object, which must still exist then.
    later_.post([this] { changed_.emit(); });
}

// The display joins the list only after the last check, so a refused description leaves the list
// as it was.
DisplayID SimulatedScreens::addDisplay(const DisplayDescription& wanted, bool notifies) {
    auto& displays = records_.displays();
    if (wanted.bounds.size.width <= 0 || wanted.bounds.size.height <= 0) failDescription("the frame must have a positive width and height");
    if (displays.empty() && (wanted.bounds.origin.x != 0 || wanted.bounds.origin.y != 0)) {
        failDescription("the first display is the primary one, so its frame must start at 0, 0");
    }
    SimulatedDisplay display;
    display.id = wanted.id != 0 ? wanted.id : nextDisplayID_;
    for (const auto& existing : displays) {
        if (existing.id == display.id) failDescription(fmt::format("display id {} is taken", display.id));
    }
    // Keeps chosen ids and given ones apart: after a display with id 7, the next one without an id
    // gets 8.
    nextDisplayID_ = std::max(nextDisplayID_, display.id + 1);
    display.uuid = wanted.uuid.value_or(defaultUUID(display.id));
    display.bounds = wanted.bounds;
    display.visibleBounds = wanted.visibleBounds.value_or(Rect(wanted.bounds.origin.x, wanted.bounds.origin.y + menuBarHeight,
                                                             wanted.bounds.size.width,
                                                             std::max(0.0, wanted.bounds.size.height - menuBarHeight)));
    display.spaces = wanted.spaces;
    // A display has at least one Space, which the default for the current Space below relies on.
    if (display.spaces.empty()) display.spaces.push_back(nextSpaceID_);
    for (const auto space : display.spaces) {
        if (space == 0 || records_.displayOfSpace(space)) failDescription(fmt::format("Space {} is taken", space));
        nextSpaceID_ = std::max(nextSpaceID_, space + 1);
    }
    display.currentSpace = wanted.currentSpace.value_or(display.spaces.front());
    display.builtIn = wanted.builtIn;
    if (std::ranges::find(display.spaces, display.currentSpace) == display.spaces.end()) {
        failDescription(fmt::format("the current Space {} is not among its spaces", display.currentSpace));
    }
    displays.push_back(std::move(display));
    if (!records_.activeDisplay()) records_.setActiveDisplay(displays.back().id);
    if (notifies) postChange();
    return displays.back().id;
}

void SimulatedScreens::setDisplayGeometry(DisplayID displayID, const Rect& bounds, std::optional<Rect> visibleBounds) {
    auto& display = records_.display(displayID);
    display.bounds = bounds;
    display.visibleBounds = visibleBounds.value_or(
        Rect(bounds.origin.x, bounds.origin.y + menuBarHeight, bounds.size.width, std::max(0.0, bounds.size.height - menuBarHeight)));
    postChange();
}

void SimulatedScreens::removeDisplay(DisplayID displayID) {
    auto& displays = records_.displays();
    const auto found = std::ranges::find(displays, displayID, &SimulatedDisplay::id);
    if (found == displays.end()) throw std::invalid_argument(fmt::format("The simulated desktop has no display {}.", displayID));
    if (found == displays.begin()) throw std::invalid_argument("The primary display of the simulated desktop cannot be removed.");
    const SimulatedDisplay removed = *found;
    const SimulatedDisplay& primary = displays.front();
    // Keeps the window's offset from its display's corner, then limits it to the primary display.
    // With a primary of 1440 x 900, an 800 x 600 window at offset 1560, 700 lands at 640, 300. A
    // window larger than the primary gets a limit of 0 and sits at the corner, its size unchanged.
    const auto gathered = [&](const Rect& frame) {
        const double x = frame.origin.x - removed.bounds.origin.x;
        const double y = frame.origin.y - removed.bounds.origin.y;
        const double maxX = std::max(0.0, primary.bounds.size.width - frame.size.width);
        const double maxY = std::max(0.0, primary.bounds.size.height - frame.size.height);
        return Rect(primary.bounds.origin.x + std::clamp(x, 0.0, maxX), primary.bounds.origin.y + std::clamp(y, 0.0, maxY),
                    frame.size.width, frame.size.height);
    };
    // Front to back, so notifications come in a fixed order.
    for (const WindowID number : std::vector<WindowID>(records_.zOrder())) {
        auto& window = records_.window(number);
        const bool onRemovedSpace = window.state.space && std::ranges::find(removed.spaces, *window.state.space) != removed.spaces.end();
        const bool pinnedToRemoved = window.state.allSpaces && window.state.display == displayID;
        if (!onRemovedSpace && !pinnedToRemoved) continue;
        if (onRemovedSpace) window.state.space = primary.currentSpace;
        // The commit below leaves windows on all Spaces where they are pinned, so the display is
        // changed here.
        if (pinnedToRemoved) window.state.display = primary.id;
        frames_.commit(window, gathered(frames_.currentFrame(window)));
    }
    displays.erase(std::ranges::find(displays, displayID, &SimulatedDisplay::id));
    // The primary display cannot be removed, so there is a first one to fall back on.
    if (records_.activeDisplay() == displayID) records_.setActiveDisplay(displays.front().id);
    // Announced here as well because a display without windows leads to no commit above.
    records_.changes().windowListChanged();
    records_.changes().everyOwnerWindowsChanged();
    postChange();
}

}  // namespace torvane::os
