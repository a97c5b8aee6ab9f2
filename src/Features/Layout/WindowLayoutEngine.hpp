#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Features/Layout/WindowLayoutContext.hpp"
#include "Foundation/Geometry.hpp"
#include "OS/Screens.hpp"

namespace torvane {

// Which screen a window belongs to, the layout context a screen gives and which screen comes next,
// read from the current screen list on every call (screens in the system's order, told apart by
// display). Keeps no state. Main thread.
class WindowLayoutEngine {
public:
    // The display of the main screen (the one holding the window with keyboard focus), when known.
    using MainDisplay = std::function<std::optional<os::DisplayID>()>;

    // `screens` must outlive the engine. Without `mainDisplay` the first screen counts as main.
    explicit WindowLayoutEngine(os::Screens& screens, MainDisplay mainDisplay = {})
        : screens_(screens), mainDisplay_(std::move(mainDisplay)) {}

    // The first screen holding the frame's centre, else the one it overlaps most; without a frame
    // (or a screen) the fallback, else the default screen.
    std::optional<os::Screen> screen(const std::optional<Rect>& containing,
                                     const std::optional<os::Screen>& fallback = std::nullopt) const;
    // The screen with the most area under the frames, the earlier one on a tie; none without screens.
    std::optional<os::Screen> screenWithLargestOverlap(const std::vector<Rect>& frames) const;
    // The main screen, else the first one.
    std::optional<os::Screen> defaultScreen() const;
    // The screen's layout rectangle: its visible frame, without the panels at any of its edges; the
    // default screen stands in for none.
    std::optional<WindowLayoutContext> layoutContext(const std::optional<os::Screen>& screen, WindowLayoutGap gap) const;
    // The screen after it in the list, the first after the last and for an unknown or no screen.
    std::optional<os::Screen> nextScreen(const std::optional<os::Screen>& after) const;

private:
    std::optional<os::Screen> mainScreen(const std::vector<os::Screen>& screens) const;

    os::Screens& screens_;
    MainDisplay mainDisplay_;
};

// The screen with the most area under the frames, the earlier one on a tie; none without screens.
std::optional<os::Screen> screenWithLargestOverlap(const std::vector<Rect>& frames, const std::vector<os::Screen>& screens);

}  // namespace torvane
