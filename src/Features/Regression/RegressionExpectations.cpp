/*
 * Reads the expectations of a case from a settings mapping, writes them back as ordered JSON, and
 * derives the assertion count and the set of named windows. Decoding descends from the
 * expectations to applications, windows, and then frames and screens, and encoding follows the
 * same nesting. Optional values that are absent stay out of the JSON, which keeps "not asserted"
 * distinct from false or empty when the output is read again.
 */
#include "Features/Regression/RegressionExpectations.hpp"

#include "Settings/SettingsDecoding.hpp"

namespace torvane {

RegressionWindowTarget RegressionWindowTarget::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<FixtureIPCAppIdentity>(value, "application"), decodeRequired<std::string>(value, "windowID")};
}

nlohmann::ordered_json RegressionWindowTarget::encoded() const {
    // The JSON library makes an object of this list because each element is a pair that starts
    // with a string; an element of another shape would turn the whole value into an array.
    return {{"application", std::string(rawValue(application))}, {"windowID", windowID}};
}

std::string_view rawValue(RegressionWindowPresence presence) {
    return presence == RegressionWindowPresence::present ? "present" : "absent";
}

RegressionScreenExpectation RegressionScreenExpectation::decode(const SettingsValue& value) {
    // A number first; only what is no whole number is read as a text.
    std::optional<std::int64_t> number;
    try {
        // The catch covers this call alone. The range check stays outside the `try`, since its own
        // failure would otherwise be swallowed and the number read as text.
        number = value.integer();
    } catch (const SettingsDecodingError&) {
    }
    // So 2 becomes display number 2, while 0 and -1 fail with the message about numbers, not the
    // general one below.
    if (number) {
        if (*number < 1) {
            value.fail(SettingsDecodingError::Kind::dataCorrupted, "A regression display number must be greater than zero.");
        }
        return displayNumber(*number);
    }
    const std::string text = value.text();
    if (text == "unchanged") return named(Kind::unchanged);
    if (text == "changed") return named(Kind::changed);
    value.fail(SettingsDecodingError::Kind::dataCorrupted,
               "A screen expectation must be unchanged, changed, or a positive display number.");
}

nlohmann::ordered_json RegressionScreenExpectation::encoded() const {
    switch (kind) {
        case Kind::display: return display;
        case Kind::unchanged: return "unchanged";
        case Kind::changed: return "changed";
    }
    return nullptr;
}

RegressionWindowExpectation RegressionWindowExpectation::decode(const SettingsValue& value) {
    value.requireObject();
    // The initializers fill the struct by position. `key`, `main`, `minimized` and `visible` share
    // one type, so swapping two of them still compiles and silently changes what is asserted.
    // Without `presence` the window is expected to be present, so an entry with just an id still
    // asserts something.
    return {decodeRequired<std::string>(value, "id"),
            decodeOr<RegressionWindowPresence>(value, "presence", RegressionWindowPresence::present),
            decodeOptional<bool>(value, "key"),
            decodeOptional<bool>(value, "main"),
            decodeOptional<bool>(value, "minimized"),
            decodeOptional<bool>(value, "visible"),
            decodeOptional<RegressionFrameExpectation>(value, "frame"),
            decodeOptional<RegressionScreenExpectation>(value, "screen")};
}

nlohmann::ordered_json RegressionWindowExpectation::encoded() const {
    nlohmann::ordered_json object = {{"id", id}, {"presence", std::string(rawValue(presence))}};
    // This tests whether a value was given, not the value itself, so an expected false is written
    // too.
    if (key) object["key"] = *key;
    if (main) object["main"] = *main;
    if (minimized) object["minimized"] = *minimized;
    if (visible) object["visible"] = *visible;
    if (frame) object["frame"] = frame->encoded();
    if (screen) object["screen"] = screen->encoded();
    return object;
}

RegressionApplicationExpectation RegressionApplicationExpectation::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<FixtureIPCAppIdentity>(value, "application"), decodeOptional<bool>(value, "active"),
            decodeOptional<std::vector<std::string>>(value, "windowIDs"),
            decodeOr<std::vector<RegressionWindowExpectation>>(value, "windows", {})};
}

nlohmann::ordered_json RegressionApplicationExpectation::encoded() const {
    nlohmann::ordered_json object = {{"application", std::string(rawValue(application))}};
    if (active) object["active"] = *active;
    // An empty list is written as well, because it asserts that no windows are left.
    if (windowIDs) object["windowIDs"] = *windowIDs;
    object["windows"] = encodeSettingsValue(windows);
    return object;
}

// Two entries in the activation order, plus one application with `active`, `windowIDs` and one
// window giving `key` and `frame`, count as 2 + 2 + (1 + 2) = 7.
std::size_t RegressionExpectations::assertionCount() const {
    std::size_t count = activationOrder.size();
    for (const RegressionApplicationExpectation& application : applications) {
        count += application.active.has_value() + application.windowIDs.has_value();
        for (const RegressionWindowExpectation& window : application.windows) {
            // The 1 stands for the window's presence, which is asserted even when no other state
            // is given.
            count += 1 + window.key.has_value() + window.main.has_value() + window.minimized.has_value() +
                     window.visible.has_value() + window.frame.has_value() + window.screen.has_value();
        }
    }
    return count;
}

std::set<RegressionWindowTarget> RegressionExpectations::assertedWindowTargets() const {
    std::set<RegressionWindowTarget> targets;
    for (const RegressionApplicationExpectation& application : applications) {
        for (const RegressionWindowExpectation& window : application.windows) {
            // The application is part of the target, so equal ids in two applications stay two
            // targets, while a window named twice in one application is kept once.
            targets.insert({application.application, window.id});
        }
    }
    return targets;
}

RegressionExpectations RegressionExpectations::decode(const SettingsValue& value) {
    value.requireObject();
    // `applications` and `preserveUnassertedWindows` have no default, so each case must state
    // them, whereas a missing activation order means an empty one.
    return {decodeRequired<std::vector<RegressionApplicationExpectation>>(value, "applications"),
            decodeOr<std::vector<FixtureIPCAppIdentity>>(value, "activationOrder", {}),
            decodeRequired<bool>(value, "preserveUnassertedWindows")};
}

nlohmann::ordered_json RegressionExpectations::encoded() const {
    return {{"applications", encodeSettingsValue(applications)},
            {"activationOrder", encodeSettingsValue(activationOrder)},
            {"preserveUnassertedWindows", preserveUnassertedWindows}};
}

}  // namespace torvane
