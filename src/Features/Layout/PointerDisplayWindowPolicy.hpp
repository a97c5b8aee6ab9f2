#pragma once

#include <compare>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "OS/Screens.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"

namespace torvane {

// Where the pointer is: its location (screen space), the screen under it, that screen's display
// and the Space the display shows (none when it cannot be read).
struct PointerDisplayContext {
    Point location;
    os::Screen screen;
    std::optional<os::SpaceID> currentSpaceID;

    os::DisplayID displayID() const { return screen.displayID; }
    bool operator==(const PointerDisplayContext&) const = default;
};

// One app on one display, under which the windows last seen there are remembered.
struct PointerWindowCycleKey {
    // `RunningAppSnapshot::id()` of the app.
    std::string appID;
    os::DisplayID displayID = 0;

    auto operator<=>(const PointerWindowCycleKey&) const = default;
};

// The app's windows last seen on a display (only windows with a window number), in cycling order.
using PointerWindowCycleMemory = std::map<PointerWindowCycleKey, std::vector<WindowSnapshot>>;

// What the pointer policy says for an app in front: focus this window; stay on the focused window
// (the pointer's display offers nothing reachable to move to); or nothing to say, so the plain
// focused-app cycle decides.
class FocusedAppPointerContextResult {
public:
    enum class Kind { target, noSafePointerTarget, notApplicable };

    static FocusedAppPointerContextResult target(WindowSnapshot window) { return {Kind::target, std::move(window)}; }
    static FocusedAppPointerContextResult noSafePointerTarget(WindowSnapshot focused) {
        return {Kind::noSafePointerTarget, std::move(focused)};
    }
    static FocusedAppPointerContextResult notApplicable() { return {Kind::notApplicable, std::nullopt}; }

    Kind kind() const { return kind_; }
    // The window of the first two cases.
    const std::optional<WindowSnapshot>& window() const { return window_; }

private:
    FocusedAppPointerContextResult(Kind kind, std::optional<WindowSnapshot> window)
        : kind_(kind), window_(std::move(window)) {}

    Kind kind_;
    std::optional<WindowSnapshot> window_;
};

// The first screen whose frame contains the point; none when no screen does.
std::optional<os::Screen> screenContaining(Point location, const std::vector<os::Screen>& screens);

// Two snapshots are one window when both have window numbers and they are equal; without numbers
// on both, when their ids are equal.
bool isSameWindow(const WindowSnapshot& a, const WindowSnapshot& b);

// The windows after `position`, then those before it; the window at `position` is left out.
// `position` lies inside the list.
std::vector<WindowSnapshot> rotatedWindows(std::size_t position, const std::vector<WindowSnapshot>& windows);

// The windows on the display, in the given order: a window with bounds that contain the pointer,
// or that overlap the screen with their centre on it or at least half their area on it; then, unless
// `ignoringSpaces` or the Space is unknown, only those on the display's current Space (or on no
// known Space). Bounds, pointer and screen are compared as reported, in one coordinate space.
std::vector<WindowSnapshot> windowsOnPointerDisplay(const std::vector<WindowSnapshot>& windows, bool ignoringSpaces,
                                                    const Rect& screenFrame, std::optional<os::SpaceID> currentSpaceID,
                                                    Point location);

// The window to prefer on the pointer's display (current Space only): the focused one under the
// pointer, else any under the pointer, else the focused one, else the first; none when the display
// shows none of them.
std::optional<WindowSnapshot> preferredPointerDisplayWindow(const std::vector<WindowSnapshot>& windows,
                                                            const PointerDisplayContext& context);

// What to remember of the windows now on a display: those with a window number, when there are at
// least two of them; none when there is nothing worth keeping.
std::optional<std::vector<WindowSnapshot>> pointerDisplayCycleToRemember(const std::vector<WindowSnapshot>& onDisplay);

// The remembered windows to try after `focused`, when it is the only window of its app that the
// display shows now (the others sit on other Spaces, say): the remembered cycle rotated past it,
// without it. Empty when the live list has more than one window or nothing usable is remembered.
std::vector<WindowSnapshot> rememberedPointerCycle(const WindowSnapshot& focused,
                                                   const std::vector<WindowSnapshot>& onDisplay,
                                                   const PointerWindowCycleMemory& memory,
                                                   const PointerWindowCycleKey& key);

// The entries of apps that still run.
PointerWindowCycleMemory prunedPointerWindowCycleMemory(const PointerWindowCycleMemory& memory,
                                                        const std::set<std::string>& runningAppIDs);

}  // namespace torvane
