/*
 * Converts frame expectations between their settings form, a readable label and the concrete
 * rectangle a window must end with. decode takes either a text, looked up in one table of names,
 * or a record of four fractions checked against the unit square; encoded writes the same two
 * shapes back. expectedFrame scales the chosen placement to the bounds it is given, in coordinates
 * where y grows upwards.
 */
#include "Features/Regression/RegressionFrameExpectation.hpp"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

using Kind = RegressionFrameExpectation::Kind;

// normalized has no row, since it is written as a record: the text "normalized" is therefore
// refused by decode. A new named kind needs a row here, or nameOf would call it "normalized" and
// decode would not know its name.
constexpr std::array<std::pair<Kind, std::string_view>, 9> names{{
    {Kind::unchanged, "unchanged"},
    {Kind::changed, "changed"},
    {Kind::leftSevenSixteenths, "leftSevenSixteenths"},
    {Kind::leftHalf, "leftHalf"},
    {Kind::leftFiveEighths, "leftFiveEighths"},
    {Kind::rightHalf, "rightHalf"},
    {Kind::maximized, "maximized"},
    {Kind::centered, "centered"},
    {Kind::topLeftFiveEighthsHeight, "topLeftFiveEighthsHeight"},
}};

std::string_view nameOf(Kind kind) {
    for (const auto& [candidate, name] : names) {
        if (candidate == kind) return name;
    }
    return "normalized";
}

}  // namespace

std::string regressionNumberText(double value) {
    std::string text = fmt::format("{}", value);
    // A whole number that comes out as "875" gains ".0"; text with an exponent, such as "1e+30",
    // stays as it is, and the finite test keeps "inf" and "nan" unchanged.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// The edges are compared without any tolerance: x 0.5 with width 0.5 reaches exactly 1 and passes,
// while x 0.5 with width 0.625 gives 1.125 and fails.
bool RegressionNormalizedFrame::isValid() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height) && x >= 0 && y >= 0 &&
           width > 0 && height > 0 && x + width <= 1 && y + height <= 1;
}

RegressionNormalizedFrame RegressionNormalizedFrame::decode(const SettingsValue& value) {
    value.requireObject();
    const RegressionNormalizedFrame frame{decodeRequired<double>(value, "x"), decodeRequired<double>(value, "y"),
                                          decodeRequired<double>(value, "width"), decodeRequired<double>(value, "height")};
    if (!frame.isValid()) {
        value.fail(SettingsDecodingError::Kind::dataCorrupted,
                   "A normalized frame must be finite, positive, and contained inside 0...1.");
    }
    return frame;
}

nlohmann::ordered_json RegressionNormalizedFrame::encoded() const {
    return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

std::string RegressionFrameExpectation::label() const {
    if (kind != Kind::normalized) return std::string(nameOf(kind));
    return fmt::format("normalized({},{},{},{})", regressionNumberText(frame.x), regressionNumberText(frame.y),
                       regressionNumberText(frame.width), regressionNumberText(frame.height));
}

std::optional<Rect> RegressionFrameExpectation::expectedFrame(const Rect& initialFrame,
                                                              const std::optional<Rect>& usablePlacementBounds) const {
    // Tested before the bounds, so that these two kinds give an answer even when no bounds are
    // known.
    if (kind == Kind::unchanged || kind == Kind::changed) return initialFrame;
    if (!usablePlacementBounds) return std::nullopt;
    const Rect& b = *usablePlacementBounds;
    switch (kind) {
        case Kind::normalized:
            return Rect(b.minX() + b.width() * frame.x, b.minY() + b.height() * frame.y, b.width() * frame.width,
                        b.height() * frame.height);
        // For bounds 1600 wide this is 1600 * 7 / 16 = 700; the five-eighths case below gives
        // 1000.
        case Kind::leftSevenSixteenths: return Rect(b.minX(), b.minY(), b.width() * 7 * 0.0625, b.height());
        case Kind::leftHalf: return Rect(b.minX(), b.minY(), b.width() * 0.5, b.height());
        case Kind::leftFiveEighths: return Rect(b.minX(), b.minY(), b.width() * 5 * 0.125, b.height());
        case Kind::rightHalf: return Rect(b.midX(), b.minY(), b.width() * 0.5, b.height());
        case Kind::maximized: return Rect(b.minX(), b.minY(), b.width(), b.height());
        case Kind::centered:
            // The initial size is kept even when it is larger than the bounds.
            return Rect(b.midX() - initialFrame.width() * 0.5, b.midY() - initialFrame.height() * 0.5,
                        initialFrame.width(), initialFrame.height());
        // The top edge is maxY: with bounds from y 0 to 800 the height is 500 and the origin lies
        // at y 300.
        case Kind::topLeftFiveEighthsHeight: {
            const double height = b.height() * 5 * 0.125;
            return Rect(b.minX(), b.maxY() - height, b.width() * 0.5, height);
        }
        // Both have returned above; they are listed so that the switch names every kind.
        case Kind::unchanged:
        case Kind::changed: break;
    }
    return initialFrame;
}

RegressionFrameExpectation RegressionFrameExpectation::decode(const SettingsValue& value) {
    // A text must be one of the names (it never falls back to the record form); anything else is
    // read as a rectangle, whose errors are the ones reported.
    const auto text = value.textIfPresent();
    if (!text) return normalized(RegressionNormalizedFrame::decode(value));
    for (const auto& [kind, name] : names) {
        if (name == *text) return named(kind);
    }
    value.fail(SettingsDecodingError::Kind::dataCorrupted, "Unknown regression frame expectation " + *text + ".");
}

nlohmann::ordered_json RegressionFrameExpectation::encoded() const {
    if (kind == Kind::normalized) return frame.encoded();
    return std::string(nameOf(kind));
}

}  // namespace torvane
