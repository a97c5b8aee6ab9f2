#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Features/Regression/FixtureIPCAppIdentity.hpp"
#include "Features/Regression/RegressionFrameExpectation.hpp"
#include "Settings/RawValueEnum.hpp"

namespace torvane {

class SettingsValue;

// What must hold after a case's replay (the "expect" block of its frontmatter). An absent optional
// asserts nothing: it is never the same as false or as an empty list.

// One fixture window across the initial and final snapshots.
struct RegressionWindowTarget {
    FixtureIPCAppIdentity application = FixtureIPCAppIdentity::safari;
    std::string windowID;

    bool operator==(const RegressionWindowTarget&) const = default;
    auto operator<=>(const RegressionWindowTarget&) const = default;
    static RegressionWindowTarget decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

enum class RegressionWindowPresence { present, absent };
std::string_view rawValue(RegressionWindowPresence presence);
template <>
struct EnumCases<RegressionWindowPresence> {
    static constexpr std::array all{RegressionWindowPresence::present, RegressionWindowPresence::absent};
};

// The screen a window must end on: the n-th screen counted from the window's initial screen in the
// initial snapshot's screen order, wrapping around (1 is its own initial screen); or the same
// screen as initially; or another one.
struct RegressionScreenExpectation {
    enum class Kind { display, unchanged, changed };
    Kind kind = Kind::unchanged;
    std::int64_t display = 1;  // read only for `display`

    static RegressionScreenExpectation displayNumber(std::int64_t n) { return {Kind::display, n}; }
    static RegressionScreenExpectation named(Kind kind) { return {kind, 1}; }

    bool operator==(const RegressionScreenExpectation& other) const {
        return kind == other.kind && (kind != Kind::display || display == other.display);
    }

    // A whole number of at least 1, or "unchanged" or "changed".
    static RegressionScreenExpectation decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct RegressionWindowExpectation {
    std::string id;
    RegressionWindowPresence presence = RegressionWindowPresence::present;
    std::optional<bool> key{};   // true also asserts the app's key window is this one
    std::optional<bool> main{};  // true also asserts the app's main window is this one
    std::optional<bool> minimized{};
    std::optional<bool> visible{};
    std::optional<RegressionFrameExpectation> frame{};
    std::optional<RegressionScreenExpectation> screen{};

    bool operator==(const RegressionWindowExpectation&) const = default;
    static RegressionWindowExpectation decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct RegressionApplicationExpectation {
    FixtureIPCAppIdentity application = FixtureIPCAppIdentity::safari;
    std::optional<bool> active{};
    // The exact set of window ids at the end; an empty list asserts that there are none.
    std::optional<std::vector<std::string>> windowIDs{};
    std::vector<RegressionWindowExpectation> windows{};

    bool operator==(const RegressionApplicationExpectation&) const = default;
    static RegressionApplicationExpectation decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct RegressionExpectations {
    std::vector<RegressionApplicationExpectation> applications{};
    // Apps that must become active in this relative order during the replay.
    std::vector<FixtureIPCAppIdentity> activationOrder{};
    // Every window of the initial snapshots that no window expectation names must keep its state.
    bool preserveUnassertedWindows = false;

    bool operator==(const RegressionExpectations&) const = default;

    // One per activation-order entry, per given `active` and `windowIDs`, per window expectation,
    // and per given window state, frame and screen. The preserve flag adds nothing.
    std::size_t assertionCount() const;
    // Every window that a window expectation names, absent ones included.
    std::set<RegressionWindowTarget> assertedWindowTargets() const;

    static RegressionExpectations decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
