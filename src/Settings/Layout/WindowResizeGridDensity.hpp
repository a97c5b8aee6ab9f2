#pragma once

#include <array>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// The step grid of Hyper plus and minus resizing: a finer grid gives smaller steps.
enum class WindowResizeGridDensity { coarse, standard, fine };

constexpr std::string_view rawValue(WindowResizeGridDensity density) {
    switch (density) {
        case WindowResizeGridDensity::coarse: return "coarse";
        case WindowResizeGridDensity::standard: return "standard";
        case WindowResizeGridDensity::fine: return "fine";
    }
    return "";
}

template <>
struct EnumCases<WindowResizeGridDensity> {
    static constexpr std::array all{WindowResizeGridDensity::coarse, WindowResizeGridDensity::standard, WindowResizeGridDensity::fine};
};

// Grid cells per axis: 8, 16 or 24.
constexpr int cellCount(WindowResizeGridDensity density) {
    switch (density) {
        case WindowResizeGridDensity::coarse: return 8;
        case WindowResizeGridDensity::standard: return 16;
        case WindowResizeGridDensity::fine: return 24;
    }
    return 16;
}

}  // namespace torvane
