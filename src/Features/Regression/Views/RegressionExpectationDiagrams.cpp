/*
 * Computes the geometry, symbols and captions that illustrate where a window should end up and on
 * which display. Everything is a pure function of the expectation, chosen by its kind; frame
 * placements are worked out relative to a given rectangle, so they scale with it. The switches
 * over a kind have no default case, which lets a compiler warn when a new kind is not handled, and
 * a plain fallback follows each of them.
 */
#include "Features/Regression/Views/RegressionExpectationDiagrams.hpp"

namespace torvane {

namespace {

// The origin moves by the inset and the size shrinks by twice as much, so the centre stays where
// it was.
Rect insetBy(const Rect& rect, double dx, double dy) {
    return {rect.minX() + dx, rect.minY() + dy, rect.size.width - 2 * dx, rect.size.height - 2 * dy};
}

using FrameKind = RegressionFrameExpectation::Kind;

}  // namespace

Rect RegressionExpectationDiagrams::framePlacement(const RegressionFrameExpectation& expectation, const Rect& inner) {
    const double width = inner.size.width;
    const double height = inner.size.height;
    switch (expectation.kind) {
    case FrameKind::normalized: {
        const auto& frame = expectation.frame;
        // Measured from the top, the frame starts at 1 - y - height. In a tile's inner area of 80
        // by 47 at (4, 4), a frame with y 0 and height 0.5 starts at 4 + 23.5 = 27.5 and ends at
        // 51, the bottom edge.
        return {inner.minX() + width * frame.x, inner.minY() + (1 - frame.y - frame.height) * height, width * frame.width,
                height * frame.height};
    }
    // Unchanged and changed name no target position, so these insets are only pictures: a centred
    // box of 64% by 68% here, and a wider, flatter one of 80% by 52% for changed.
    case FrameKind::unchanged: return insetBy(inner, width * 0.18, height * 0.16);
    case FrameKind::changed: return insetBy(inner, width * 0.1, height * 0.24);
    // Seven sixteenths of the width: 35 of an inner width of 80, against 40 for the left half and
    // 50 for five eighths.
    case FrameKind::leftSevenSixteenths: return {inner.minX(), inner.minY(), width * 7 * 0.0625, height};
    case FrameKind::leftHalf: return {inner.minX(), inner.minY(), width * 0.5, height};
    case FrameKind::leftFiveEighths: return {inner.minX(), inner.minY(), width * 5 * 0.125, height};
    case FrameKind::rightHalf: return {inner.midX(), inner.minY(), width * 0.5, height};
    case FrameKind::maximized: return inner;
    case FrameKind::centered: return insetBy(inner, width * 0.22, height * 0.18);
    // Takes half the width and five eighths of the height from the top left corner, so 40 by
    // 29.375 in an inner area of 80 by 47.
    case FrameKind::topLeftFiveEighthsHeight: return {inner.minX(), inner.minY(), width * 0.5, height * 5 * 0.125};
    }
    return inner;
}

// Taking the inset off both sides leaves 80 by 47 of the 88 by 55 tile, starting at (4, 4).
Rect RegressionExpectationDiagrams::framePlacementInTile(const RegressionFrameExpectation& expectation) {
    return framePlacement(expectation, Rect(placementInset, placementInset, tileWidth - 2 * placementInset,
                                            tileHeight - 2 * placementInset));
}

std::string RegressionExpectationDiagrams::frameCaptionSymbol(const RegressionFrameExpectation& expectation) {
    switch (expectation.kind) {
    case FrameKind::normalized:
    case FrameKind::maximized: return "rectangle.inset.filled";
    case FrameKind::unchanged: return "equal";
    case FrameKind::changed: return "arrow.up.left.and.arrow.down.right";
    case FrameKind::leftSevenSixteenths:
    case FrameKind::leftHalf:
    case FrameKind::leftFiveEighths: return "rectangle.lefthalf.filled";
    case FrameKind::rightHalf: return "rectangle.righthalf.filled";
    case FrameKind::centered: return "rectangle.center.inset.filled";
    case FrameKind::topLeftFiveEighthsHeight: return "rectangle.tophalf.inset.filled";
    }
    return "rectangle.inset.filled";
}

std::string RegressionExpectationDiagrams::frameCaptionTitle(const RegressionFrameExpectation& expectation) {
    switch (expectation.kind) {
    case FrameKind::normalized: return "Relative Frame";
    case FrameKind::unchanged: return "Unchanged";
    case FrameKind::changed: return "Changed";
    case FrameKind::leftSevenSixteenths: return "Left 7/16";
    case FrameKind::leftHalf: return "Left Half";
    case FrameKind::leftFiveEighths: return "Left 5/8";
    case FrameKind::rightHalf: return "Right Half";
    case FrameKind::maximized: return "Maximized";
    case FrameKind::centered: return "Centered";
    case FrameKind::topLeftFiveEighthsHeight: return "Top Left, 5/8 Height";
    }
    return {};
}

// The overlay repeats the caption's symbol for these two kinds, so a symbol changed in
// frameCaptionSymbol must be changed here as well.
std::string RegressionExpectationDiagrams::frameOverlaySymbol(const RegressionFrameExpectation& expectation) {
    if (expectation.kind == FrameKind::unchanged) return "equal";
    if (expectation.kind == FrameKind::changed) return "arrow.up.left.and.arrow.down.right";
    return {};
}

std::vector<RegressionExpectationDiagrams::DisplayTile>
RegressionExpectationDiagrams::displayTiles(const RegressionScreenExpectation& expectation) {
    using Kind = RegressionScreenExpectation::Kind;
    // These starting values serve the "changed" kind: two displays with the second one
    // highlighted, meaning any display but the first.
    int count = 2;
    int highlighted = 2;
    if (expectation.kind == Kind::unchanged) {
        count = 1;
        highlighted = 1;
    } else if (expectation.kind == Kind::display) {
        // Displays 1 and 2 are drawn as two tiles with their own one highlighted. From 3 upwards
        // there are three tiles and the last one stands for the display, however high its number.
        // The lower bound of 1 keeps a highlighted tile even for a number below 1.
        count = expectation.display < 3 ? 2 : 3;
        highlighted = expectation.display < 3 ? static_cast<int>(std::max<std::int64_t>(expectation.display, 1)) : 3;
    }
    std::vector<DisplayTile> tiles;
    for (int number = 1; number <= count; ++number) {
        const bool isHighlighted = number == highlighted;
        // The highlighted tile of a display number shows that number: tiles 1, 2, 7 for display 7.
        const auto label = isHighlighted && expectation.kind == Kind::display ? std::to_string(expectation.display)
                                                                               : std::to_string(number);
        tiles.push_back({number, label, isHighlighted});
    }
    return tiles;
}

// Both a changed display and a numbered one use the swap symbol; the title tells them apart.
std::string RegressionExpectationDiagrams::screenCaptionSymbol(const RegressionScreenExpectation& expectation) {
    return expectation.kind == RegressionScreenExpectation::Kind::unchanged ? "display" : "rectangle.2.swap";
}

std::string RegressionExpectationDiagrams::screenCaptionTitle(const RegressionScreenExpectation& expectation) {
    switch (expectation.kind) {
    case RegressionScreenExpectation::Kind::unchanged: return "Same Display";
    case RegressionScreenExpectation::Kind::changed: return "Different Display";
    case RegressionScreenExpectation::Kind::display: return "Relative Display " + std::to_string(expectation.display);
    }
    return {};
}

}  // namespace torvane
