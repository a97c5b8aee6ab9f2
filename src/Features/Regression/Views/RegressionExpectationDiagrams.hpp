#pragma once

#include <string>
#include <vector>

#include "Features/Regression/RegressionExpectations.hpp"
#include "Features/Regression/RegressionFrameExpectation.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

// The two small diagrams of a window expectation as geometry and texts; the page draws them.
// Both tiles are 88 by 55; the placement is drawn inside the tile less 4 on every edge.
struct RegressionExpectationDiagrams {
    static constexpr double tileWidth = 88;
    static constexpr double tileHeight = 55;
    static constexpr double placementInset = 4;

    // Where the window is expected in `inner`, with y growing downwards (a normalized frame's y is
    // measured from the bottom, so it is flipped). Nothing is clamped.
    static Rect framePlacement(const RegressionFrameExpectation& expectation, const Rect& inner);
    // The placement within a whole tile at the origin.
    static Rect framePlacementInTile(const RegressionFrameExpectation& expectation);
    // The caption's symbol and title ("Left Half"), and the symbol drawn over the tile (only for
    // unchanged and changed; empty otherwise).
    static std::string frameCaptionSymbol(const RegressionFrameExpectation& expectation);
    static std::string frameCaptionTitle(const RegressionFrameExpectation& expectation);
    static std::string frameOverlaySymbol(const RegressionFrameExpectation& expectation);

    struct DisplayTile {
        int number = 1;  // its position, from 1
        std::string label;
        bool highlighted = false;
        bool operator==(const DisplayTile&) const = default;
    };
    static std::vector<DisplayTile> displayTiles(const RegressionScreenExpectation& expectation);
    static std::string screenCaptionSymbol(const RegressionScreenExpectation& expectation);
    static std::string screenCaptionTitle(const RegressionScreenExpectation& expectation);
};

}  // namespace torvane
