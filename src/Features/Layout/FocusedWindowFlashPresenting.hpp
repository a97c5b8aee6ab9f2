#pragma once

#include <string_view>

#include "Foundation/Geometry.hpp"

namespace torvane {

// How the flash around a window looks: the window was already focused, or has just been focused.
enum class FocusedWindowFlashStyle { alreadyFocused, focused };

constexpr std::string_view rawValue(FocusedWindowFlashStyle style) {
    return style == FocusedWindowFlashStyle::alreadyFocused ? "alreadyFocused" : "focused";
}

// Shows a click-through border around a window frame (screen space) for a moment. Main thread.
class FocusedWindowFlashPresenting {
public:
    virtual ~FocusedWindowFlashPresenting() = default;
    virtual void flash(const Rect& frame, FocusedWindowFlashStyle style) = 0;
};

}  // namespace torvane
