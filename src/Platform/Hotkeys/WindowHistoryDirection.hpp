#pragma once

#include <string_view>

namespace torvane {

// Which way a step through the window focus history goes.
enum class WindowHistoryDirection { back, forward };

constexpr std::string_view rawValue(WindowHistoryDirection direction) {
    return direction == WindowHistoryDirection::back ? "back" : "forward";
}

}  // namespace torvane
