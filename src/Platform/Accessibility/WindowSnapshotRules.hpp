#pragma once

#include <optional>
#include <string_view>

#include "Foundation/Geometry.hpp"

namespace torvane {

// Which accessibility elements count as windows. A role of "AXWindow" or no role at all counts;
// a floating layout area counts only where it is allowed (when it is the app's focused window).
bool isAcceptedWindowRole(std::string_view role, std::string_view subrole, bool allowsFloatingLayoutArea);

// The rules on what was read before the frame: the role rule (a floating layout area only when
// focused), no system dialogs, and no minimized windows unless they are asked for (an unknown
// minimized state counts as not minimized).
bool isAcceptedWindowElement(std::string_view role, std::string_view subrole, std::optional<bool> minimized,
                             bool isFocused, bool includeMinimized);

// A window of 1 point or less in either direction is no real window; one whose frame could not be
// read is given the benefit of the doubt.
bool isAcceptedWindowFrame(const std::optional<Rect>& frame);

}  // namespace torvane
