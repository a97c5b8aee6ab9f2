/*
 * Defines the edge behavior choices for resizing, with a text for each and a list of all of them.
 */
#pragma once

#include <array>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// How contact with a screen edge changes Hyper plus and minus resizing.
enum class WindowResizeEdgeBehavior { adaptive, resizeBothDimensions, ignoreEdges };

constexpr std::string_view rawValue(WindowResizeEdgeBehavior behavior) {
    switch (behavior) {
        case WindowResizeEdgeBehavior::adaptive: return "adaptive";
        case WindowResizeEdgeBehavior::resizeBothDimensions: return "resizeBothDimensions";
        case WindowResizeEdgeBehavior::ignoreEdges: return "ignoreEdges";
    }
    // Only a value outside the three enumerators gets the empty text.
    return "";
}

template <>
struct EnumCases<WindowResizeEdgeBehavior> {
    // A new enumerator must be added here as well as in the switch; the array's length follows the
    // list.
    static constexpr std::array all{WindowResizeEdgeBehavior::adaptive, WindowResizeEdgeBehavior::resizeBothDimensions,
                                    WindowResizeEdgeBehavior::ignoreEdges};
};

}  // namespace torvane
