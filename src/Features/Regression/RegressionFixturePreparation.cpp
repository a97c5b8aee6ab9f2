/*
 * Reads and writes the JSON form of a fixture's preparation, from the app down to its windows and
 * their sizes. Decoding nests the same way and checks the ranges that a single record can show by
 * itself, while defaults fill in absent flags. Encoding leaves out unset optional values but
 * writes the flags and display number even at their defaults.
 */
#include "Features/Regression/RegressionFixturePreparation.hpp"

#include <cmath>

#include "Features/Regression/RegressionCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

// Accepts 1 and refuses 0, so a size may fill the display but not vanish. NaN and the infinities
// are refused too.
bool isNormalizedLength(double value) { return std::isfinite(value) && value > 0 && value <= 1; }

}  // namespace

RegressionNormalizedSize RegressionNormalizedSize::decode(const SettingsValue& value) {
    value.requireObject();
    const RegressionNormalizedSize size{decodeRequired<double>(value, "width"), decodeRequired<double>(value, "height")};
    // Both members are decoded before either range is tested, so a missing height is reported
    // ahead of a width of 2. The range error is raised on the whole size, not on one member.
    if (!isNormalizedLength(size.width) || !isNormalizedLength(size.height)) {
        value.fail(SettingsDecodingError::Kind::dataCorrupted,
                   "A normalized size must be finite, positive, and no larger than 1.");
    }
    return size;
}

nlohmann::ordered_json RegressionNormalizedSize::encoded() const { return {{"width", width}, {"height", height}}; }

RegressionFixtureWindowPreparation RegressionFixtureWindowPreparation::decode(const SettingsValue& value) {
    value.requireObject();
    RegressionFixtureWindowPreparation window;
    window.id = decodeRequired<std::string>(value, "id");
    window.title = decodeOptional<std::string>(value, "title");
    if (const auto url = value.member("documentURL")) window.documentURL = decodeURLText(*url);
    window.frame = decodeOptional<RegressionNormalizedFrame>(value, "frame");
    if (const auto display = value.member("display")) {
        window.display = display->integer();
        // Only the lower bound can be tested here; the upper one waits for
        // makeFixtureWindowPreparation, which has the screens.
        if (window.display < 1) {
            display->fail(SettingsDecodingError::Kind::dataCorrupted, "A fixture display number must be greater than zero.");
        }
    }
    window.minimumSize = decodeOptional<RegressionNormalizedSize>(value, "minimumSize");
    // These fallbacks repeat the struct's own defaults and must change together with them. A
    // record holding only an id becomes a visible, unminimized window on display 1.
    window.minimized = decodeOr<bool>(value, "minimized", false);
    window.visible = decodeOr<bool>(value, "visible", true);
    return window;
}

nlohmann::ordered_json RegressionFixtureWindowPreparation::encoded() const {
    nlohmann::ordered_json object = {{"id", id}};
    if (title) object["title"] = *title;
    if (documentURL) object["documentURL"] = *documentURL;
    if (frame) object["frame"] = frame->encoded();
    // Written even when it is 1, so a window with only an id encodes as id, display, minimized and
    // visible, in that order.
    object["display"] = display;
    if (minimumSize) object["minimumSize"] = minimumSize->encoded();
    object["minimized"] = minimized;
    object["visible"] = visible;
    return object;
}

RegressionFixturePreparation RegressionFixturePreparation::decode(const SettingsValue& value) {
    value.requireObject();
    // The values fill the struct by position, so they must follow its declared order. They are
    // also evaluated from left to right, so a bad application is reported before a bad window.
    return {decodeRequired<FixtureIPCAppIdentity>(value, "application"),
            decodeRequired<std::vector<RegressionFixtureWindowPreparation>>(value, "windows"),
            decodeOptional<std::string>(value, "focusedWindowID"), decodeOr<bool>(value, "activateApplication", false)};
}

nlohmann::ordered_json RegressionFixturePreparation::encoded() const {
    nlohmann::ordered_json object = {{"application", std::string(rawValue(application))},
                                     {"windows", encodeSettingsValue(windows)}};
    if (focusedWindowID) object["focusedWindowID"] = *focusedWindowID;
    object["activateApplication"] = activateApplication;
    return object;
}

}  // namespace torvane
