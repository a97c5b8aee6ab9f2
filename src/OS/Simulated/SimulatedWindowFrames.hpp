#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Foundation/Clock.hpp"
#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

class SimulatedDesktopRecords;
struct SimulatedWindow;

// How the simulated desktop's windows take the frames written to them, as apps do: a window keeps
// within its size limits, may refuse writes or minimizing, may show a written frame only after a
// while (on the clock), and may move back where it stood before anyone reads it. Readers see a
// window through `currentFrame` and settle it first, so what is due shows and what the app moves
// back is put back. Tests set how each window behaves here.
class SimulatedWindowFrames {
public:
    SimulatedWindowFrames(Clock& clock, SimulatedDesktopRecords& records) : clock_(clock), records_(records) {}

    // The frame readers see now, in the window server's space.
    Rect currentFrame(const SimulatedWindow& window) const;
    // What a read does first: the app moves a written window back, or a due frame shows.
    void settle(SimulatedWindow& window);
    // Settles every window whose written frame shows later.
    void settlePending();
    // A write through the window's app: origin and size written apart are one frame to it.
    void write(SimulatedWindow& window, std::optional<Point> origin, std::optional<Size> size);
    // The frame shows at once; a window moved onto another display joins the Space it shows.
    void commit(SimulatedWindow& window, const Rect& frame);

    // Set by tests, as a user would move a window or an app would behave.
    void setWindowFrame(WindowID window, const Rect& frameInWindowServerSpace);
    void setWindowSizeLimits(WindowID window, std::optional<Size> minimum, std::optional<Size> maximum);
    void setWindowRefusesFrameWrites(WindowID window, bool refuses);
    // A written frame shows only after this long (whole milliseconds).
    void setWindowSettleDelay(WindowID window, Duration delay);
    void setWindowMovesBack(WindowID window, std::int64_t times);
    void setWindowRefusesMinimizing(WindowID window, bool refuses);

private:
    void commitDuePendingFrame(SimulatedWindow& window);

    Clock& clock_;
    SimulatedDesktopRecords& records_;
};

}  // namespace torvane::os
