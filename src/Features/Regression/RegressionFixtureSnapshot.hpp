#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Features/Regression/FixtureIPCAppIdentity.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

class SettingsValue;

// One fixture app's state at one moment, as the oracle judges it. Rectangles are in points in the
// fixtures' global coordinates (origin at the bottom left, y growing upwards) and are coded as
// [[x, y], [width, height]].

struct RegressionFixtureScreenSnapshot {
    std::string id;
    Rect frame{};
    Rect visibleFrame{};

    bool operator==(const RegressionFixtureScreenSnapshot&) const = default;
    static RegressionFixtureScreenSnapshot decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct RegressionFixtureWindowSnapshot {
    std::string id;
    Rect frame{};
    bool minimized = false;
    bool visible = true;
    bool key = false;
    bool main = false;
    std::optional<std::string> screenID{};  // the screen snapshot that holds the window

    bool operator==(const RegressionFixtureWindowSnapshot&) const = default;
    static RegressionFixtureWindowSnapshot decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct RegressionFixtureEventSnapshot {
    std::uint64_t generation = 0;
    std::uint64_t timestampNanoseconds = 0;
    std::string name;  // "app-became-active", …
    std::optional<std::string> windowID{};

    bool operator==(const RegressionFixtureEventSnapshot&) const = default;
    static RegressionFixtureEventSnapshot decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct RegressionFixtureSnapshot {
    FixtureIPCAppIdentity application = FixtureIPCAppIdentity::safari;
    std::uint64_t generation = 0;
    bool active = false;
    std::optional<std::string> keyWindowID{};
    std::optional<std::string> mainWindowID{};
    std::vector<RegressionFixtureScreenSnapshot> screens{};
    std::vector<RegressionFixtureWindowSnapshot> windows{};
    std::vector<RegressionFixtureEventSnapshot> recentEvents{};

    bool operator==(const RegressionFixtureSnapshot&) const = default;
    static RegressionFixtureSnapshot decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
