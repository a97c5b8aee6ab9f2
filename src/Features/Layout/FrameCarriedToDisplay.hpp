#pragma once

#include "Features/Layout/WindowLayoutContext.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

// The frame a window gets when it moves from one display to another: a window that (nearly) filled
// the source's usable area fills the target's; any other keeps its relative position and is shrunk,
// never grown, to fit. All three rectangles are in one coordinate space; the result is in whole
// points.
Rect frameCarriedToDisplay(const Rect& frame, const WindowLayoutContext& source, const WindowLayoutContext& target);

}  // namespace torvane
