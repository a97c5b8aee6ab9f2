#pragma once

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Features/Regression/FixtureIPCAppIdentity.hpp"
#include "Features/Regression/RegressionExpectations.hpp"
#include "Features/Regression/RegressionFixtureSnapshot.hpp"
#include "Features/Regression/RegressionFrameExpectation.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

class SettingsValue;

// One failed assertion: the dotted path of the property ("applications.safari.windows.a.frame"),
// and what was expected and seen, in the oracle's text forms.
struct RegressionOracleMismatch {
    std::string field;
    std::string expected;
    std::string actual;

    bool operator==(const RegressionOracleMismatch&) const = default;
    static RegressionOracleMismatch decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// One frame assertion as judged, kept whether it passed or not, for the report's evidence.
struct RegressionFrameEvaluation {
    RegressionWindowTarget target{};
    RegressionFrameExpectation expectation{};
    // Absent for unchanged and changed, and when the window ends on no known screen.
    std::optional<Rect> usablePlacementBounds{};
    std::optional<Rect> expectedFrame{};
    std::optional<Rect> actualFrame{};

    bool operator==(const RegressionFrameEvaluation&) const = default;
    static RegressionFrameEvaluation decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// Snapshots that contradict themselves or the case: the evaluation stops and nothing is judged.
class RegressionOracleError : public std::runtime_error {
public:
    enum class Kind {
        duplicateApplication,       // two snapshots of one app in the initial or the final list
        duplicateWindow,            // two windows with one id in one snapshot
        missingInitialApplication,  // an expected app (or one of the activation order) was never snapshotted
        missingInitialWindow,       // a frame or screen assertion on a window the fixture did not prepare
        invalidFrameTolerance,      // not finite, or negative
    };

    RegressionOracleError(Kind kind, std::optional<FixtureIPCAppIdentity> application,
                          std::optional<RegressionWindowTarget> target);

    Kind kind() const noexcept { return kind_; }
    const std::optional<FixtureIPCAppIdentity>& application() const noexcept { return application_; }
    const std::optional<RegressionWindowTarget>& target() const noexcept { return target_; }

    bool operator==(const RegressionOracleError& other) const {
        return kind_ == other.kind_ && application_ == other.application_ && target_ == other.target_;
    }

private:
    Kind kind_;
    std::optional<FixtureIPCAppIdentity> application_;
    std::optional<RegressionWindowTarget> target_;
};

struct RegressionOracleResult {
    bool passed = true;  // no mismatches
    std::vector<RegressionOracleMismatch> mismatches{};
    double frameTolerance = 0;
    std::vector<RegressionFrameEvaluation> frames{};
    // The unasserted windows the preserve check tested, in check order.
    std::vector<RegressionWindowTarget> preservedWindows{};

    bool operator==(const RegressionOracleResult&) const = default;
};

// Judges a case: compares the fixture snapshots taken before and after its replay with its
// expectations. Pure: the same inputs always give the same result. Mismatches are results; only
// inconsistent inputs throw `RegressionOracleError`.
struct RegressionOracle {
    // The tolerance the run loop judges frames with, in points per coordinate.
    static constexpr double defaultFrameTolerance = 4.0;

    static RegressionOracleResult evaluate(const std::vector<RegressionFixtureSnapshot>& initialSnapshots,
                                           const std::vector<RegressionFixtureSnapshot>& finalSnapshots,
                                           const RegressionExpectations& expectations, double frameTolerance);

    // "applications." + app + ".windows." + window id.
    static std::string windowFieldPath(const RegressionWindowTarget& target);
    // The screen `display(n)` means for a window: counted from the window's initial screen in the
    // initial snapshot's screen order, wrapping around. Nothing when that screen is unknown.
    static std::optional<std::string> displayScreenID(std::int64_t n, const RegressionFixtureWindowSnapshot& initialWindow,
                                                      const RegressionFixtureSnapshot& initialSnapshot);
    // The screen's visible frame on every side: the area windows are placed in.
    static std::optional<Rect> usablePlacementBounds(const std::optional<std::string>& screenID,
                                                     const RegressionFixtureSnapshot& snapshot);
    // Optional("id") with quotes and backslashes escaped, or nil.
    static std::string optionalText(const std::optional<std::string>& text);
    // "x=0.0, y=25.0, width=960.0, height=875.0".
    static std::string rectText(const Rect& rect);
};

}  // namespace torvane
