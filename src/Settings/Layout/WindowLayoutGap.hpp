/*
 * Defines the window gap choices, with a text and a size in points for each. The enumerators, both
 * switches and the list of cases are kept in step by hand.
 */
#pragma once

#include <array>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// The gap between placed windows, and between windows and the screen's edge.
enum class WindowLayoutGap { none, compact, standard, spacious, generous };

// Changing a text here changes what the choice is called wherever raw values are used.
constexpr std::string_view rawValue(WindowLayoutGap gap) {
    switch (gap) {
        case WindowLayoutGap::none: return "none";
        case WindowLayoutGap::compact: return "compact";
        case WindowLayoutGap::standard: return "standard";
        case WindowLayoutGap::spacious: return "spacious";
        case WindowLayoutGap::generous: return "generous";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

template <>
struct EnumCases<WindowLayoutGap> {
    // The array takes its length from this list, so a forgotten enumerator does not stop
    // compilation.
    static constexpr std::array all{WindowLayoutGap::none, WindowLayoutGap::compact, WindowLayoutGap::standard,
                                    WindowLayoutGap::spacious, WindowLayoutGap::generous};
};

// 0, 8, 16, 24 or 32 points.
constexpr double points(WindowLayoutGap gap) {
    // Each choice adds 8 points to the one before.
    switch (gap) {
        case WindowLayoutGap::none: return 0;
        case WindowLayoutGap::compact: return 8;
        case WindowLayoutGap::standard: return 16;
        case WindowLayoutGap::spacious: return 24;
        case WindowLayoutGap::generous: return 32;
    }
    return 0;
}

}  // namespace torvane
