#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace torvane {

class SettingsValue;

// What the regression harness saw when it judged one case: the frames it compared, the fixture
// apps' state before and after, and every difference. Built by the harness; the command interface
// only carries it. Coding rules as for responses; real numbers that are not finite cannot be
// written and make encoding throw `CommandMessageError`.

// In points, in the coordinates the fixture apps report.
struct TorvaneRegressionRectPayload {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const TorvaneRegressionRectPayload&) const = default;
    static TorvaneRegressionRectPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneRegressionWindowTargetPayload {
    std::string application{};  // "safari", "messages", "mail" or "calendar"
    std::string windowID{};

    bool operator==(const TorvaneRegressionWindowTargetPayload&) const = default;
    static TorvaneRegressionWindowTargetPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneRegressionFrameEvidencePayload {
    TorvaneRegressionWindowTargetPayload target{};
    // "unchanged", "leftHalf", … or "normalized(x,y,width,height)".
    std::string expectation{};
    std::optional<TorvaneRegressionRectPayload> usablePlacementBounds{};
    std::optional<TorvaneRegressionRectPayload> expectedFrame{};
    std::optional<TorvaneRegressionRectPayload> actualFrame{};

    bool operator==(const TorvaneRegressionFrameEvidencePayload&) const = default;
    static TorvaneRegressionFrameEvidencePayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneRegressionMismatchPayload {
    std::string field{};  // dotted path of the property, e.g. "events.activationOrder"
    std::string expected{};
    std::string actual{};

    bool operator==(const TorvaneRegressionMismatchPayload&) const = default;
    static TorvaneRegressionMismatchPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneRegressionScreenPayload {
    std::string id{};
    TorvaneRegressionRectPayload frame{};
    TorvaneRegressionRectPayload visibleFrame{};

    bool operator==(const TorvaneRegressionScreenPayload&) const = default;
    static TorvaneRegressionScreenPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneRegressionWindowPayload {
    std::string id{};
    TorvaneRegressionRectPayload frame{};
    bool minimized = false;
    bool visible = false;
    bool key = false;
    bool main = false;
    std::optional<std::string> screenID{};

    bool operator==(const TorvaneRegressionWindowPayload&) const = default;
    static TorvaneRegressionWindowPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneRegressionEventPayload {
    std::uint64_t generation = 0;
    std::uint64_t timestampNanoseconds = 0;
    std::string name{};  // e.g. "app-became-active"
    std::optional<std::string> windowID{};

    bool operator==(const TorvaneRegressionEventPayload&) const = default;
    static TorvaneRegressionEventPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// One fixture app's state.
struct TorvaneRegressionSnapshotPayload {
    std::string application{};
    std::uint64_t generation = 0;
    bool active = false;
    std::optional<std::string> keyWindowID{};
    std::optional<std::string> mainWindowID{};
    std::vector<TorvaneRegressionScreenPayload> screens{};
    std::vector<TorvaneRegressionWindowPayload> windows{};
    std::vector<TorvaneRegressionEventPayload> recentEvents{};

    bool operator==(const TorvaneRegressionSnapshotPayload&) const = default;
    static TorvaneRegressionSnapshotPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneRegressionEvidencePayload {
    double frameTolerance = 0;  // in points; the harness uses 4.0
    std::vector<TorvaneRegressionFrameEvidencePayload> frames{};
    std::vector<TorvaneRegressionWindowTargetPayload> preservedWindows{};
    std::vector<TorvaneRegressionMismatchPayload> mismatches{};
    std::vector<TorvaneRegressionSnapshotPayload> initialSnapshots{};
    std::vector<TorvaneRegressionSnapshotPayload> finalSnapshots{};

    bool operator==(const TorvaneRegressionEvidencePayload&) const = default;
    static TorvaneRegressionEvidencePayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
