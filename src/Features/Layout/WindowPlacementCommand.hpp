#pragma once

#include <ostream>

#include "Foundation/Geometry.hpp"

namespace torvane {

// What to do with a window's frame: give it exactly this frame, or maximize it into the layout
// context's available frame.
class WindowPlacementCommand {
public:
    static WindowPlacementCommand frame(Rect frame) { return WindowPlacementCommand(false, frame); }
    static WindowPlacementCommand maximize() { return WindowPlacementCommand(true, {}); }

    bool isMaximize() const { return maximize_; }
    // The frame of a `frame` command.
    const Rect& frameValue() const { return frame_; }

    bool operator==(const WindowPlacementCommand&) const = default;

private:
    WindowPlacementCommand(bool maximize, Rect frame) : maximize_(maximize), frame_(frame) {}

    bool maximize_;
    Rect frame_;
};

inline std::ostream& operator<<(std::ostream& stream, const WindowPlacementCommand& command) {
    if (command.isMaximize()) return stream << "maximize";
    const Rect& f = command.frameValue();
    return stream << "frame(" << f.minX() << ", " << f.minY() << ", " << f.width() << ", " << f.height() << ")";
}

}  // namespace torvane
