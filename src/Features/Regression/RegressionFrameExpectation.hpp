#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Foundation/Geometry.hpp"

namespace torvane {

class SettingsValue;

// A rectangle as fractions of a reference area (a display's usable area), origin at its bottom
// left, y growing upwards: a case places and expects windows this way so that it runs on any
// screen size.
struct RegressionNormalizedFrame {
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;

    bool operator==(const RegressionNormalizedFrame&) const = default;

    // Finite, non-negative origin, positive size, and inside the unit square.
    bool isValid() const;

    // All four keys required; an invalid frame fails as corrupted data at the record.
    static RegressionNormalizedFrame decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// Where a window's frame must end: a normalized rectangle, one of the named placements, or
// unchanged or changed against its initial frame.
struct RegressionFrameExpectation {
    enum class Kind {
        normalized,
        unchanged,
        changed,
        leftSevenSixteenths,
        leftHalf,
        leftFiveEighths,
        rightHalf,
        maximized,
        centered,
        topLeftFiveEighthsHeight,
    };

    Kind kind = Kind::unchanged;
    RegressionNormalizedFrame frame{};  // read only for `normalized`

    static RegressionFrameExpectation named(Kind kind) { return {kind, {}}; }
    static RegressionFrameExpectation normalized(RegressionNormalizedFrame frame) { return {Kind::normalized, frame}; }

    bool operator==(const RegressionFrameExpectation& other) const {
        return kind == other.kind && (kind != Kind::normalized || frame == other.frame);
    }

    // The name of a named case ("leftHalf"); "normalized(x,y,width,height)" for a rectangle, each
    // number in its shortest exact form with at least one digit after the point.
    std::string label() const;

    // The frame the window must end with, from its initial frame and the usable placement bounds
    // of the display it ends on: the initial frame for unchanged and changed (how changed is
    // judged is the oracle's), otherwise a rectangle inside the bounds, or nothing without bounds.
    std::optional<Rect> expectedFrame(const Rect& initialFrame, const std::optional<Rect>& usablePlacementBounds) const;

    // A name (exact letter case) or a normalized frame record.
    static RegressionFrameExpectation decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// A number in the shortest decimal form that reads back to the same double, with ".0" on a whole
// number ("0.5", "1.0", "875.0").
std::string regressionNumberText(double value);

}  // namespace torvane
