#pragma once

#include <optional>

#include "Features/Layout/WindowFrameAnimating.hpp"
#include "Features/Layout/WindowFrameSettling.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"
#include "Features/Layout/WindowPlacementCommand.hpp"
#include "Features/Layout/WindowPlacementResult.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Accessibility/WindowPlacementProviding.hpp"

namespace torvane {

// A size change of one window, placed step by step: from its current frame to `target`, growing
// or shrinking away from the edges it shares with `reference` (the frame whose size changes),
// inside the context's available frame.
struct WindowResizePlacement {
    SelectedWindow window;
    Rect target;
    Rect reference;
    WindowLayoutContext context;
    // Seconds; absent, zero or less places the window at once.
    std::optional<double> duration;
};

// Puts one window at one frame and reports what really happened. Apps do not always take the
// frame they are given, so no write is trusted: the frame is read back, written once more, and a
// window that keeps a size of its own gets a frame it can take (scaled down into the available
// frame, or its own size against the requested edge of the screen). Main thread; keeps nothing
// between calls.
class WindowPlacementCoordinator {
public:
    // Everything must outlive the coordinator; constrained placements are logged to `log`
    // ("Accessibility").
    WindowPlacementCoordinator(WindowPlacementProviding& windowProvider, WindowFrameAnimating& frameAnimator,
                               WindowFrameSettling& frameSettler, Logger log);

    // Places the window at once: at a frame, or maximized into the context's available frame.
    WindowPlacementResult apply(const SelectedWindow& window, const WindowPlacementCommand& command,
                                const WindowLayoutContext& context);
    // Animates a size change, then settles and corrects once. None when the task was cancelled.
    Task<std::optional<WindowPlacementResult>> animatePlacement(WindowResizePlacement placement);
    // Waits for a frame the caller wrote to come to rest and corrects it once. None when the task
    // was cancelled.
    Task<std::optional<WindowPlacementResult>> settleAndVerify(WindowResizePlacement placement);

private:
    // One settle interval; false when the task was cancelled during or by the end of it.
    Task<bool> settle();

    WindowPlacementProviding& windowProvider_;
    WindowFrameAnimating& frameAnimator_;
    WindowFrameSettling& frameSettler_;
    Logger log_;
};

}  // namespace torvane
