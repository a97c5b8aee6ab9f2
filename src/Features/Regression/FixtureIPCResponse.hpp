/*
 * Declares the records a fixture app answers with, and the two functions that carry a whole answer
 * to and from JSON text. A response gives the outcome of one request and may hold a snapshot,
 * which gathers the app's state, screens, windows and recent events. Each record pairs `decode`
 * with `encoded` and compares member by member, so a round trip can be checked with `==`. Member
 * order matters: several records are built from braced lists, which fill members by position.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Features/Regression/FixtureIPCAppIdentity.hpp"
#include "Features/Regression/FixtureIPCRequest.hpp"

namespace torvane {

// A fixture app's answers, protocol version 3 (coding rules: FixtureIPCRequest.hpp). Counters and
// nanosecond times use the whole unsigned 64-bit range and are read exactly.

// Every frame in a snapshot is in the platform's global coordinates, origin at the bottom left.
enum class FixtureIPCCoordinateSpace { appKitGlobalBottomLeft };
std::string_view rawValue(FixtureIPCCoordinateSpace space);
template <>
struct EnumCases<FixtureIPCCoordinateSpace> {
    // A new case has to be added to this list as well as to `rawValue`; the enum itself does not
    // extend either of them.
    static constexpr std::array all{FixtureIPCCoordinateSpace::appKitGlobalBottomLeft};
};

struct FixtureIPCApplicationStatePayload {
    bool active = false;
    bool hidden = false;
    std::optional<std::string> keyWindowID{};
    std::optional<std::string> mainWindowID{};

    bool operator==(const FixtureIPCApplicationStatePayload&) const = default;
    static FixtureIPCApplicationStatePayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct FixtureIPCScreenStatePayload {
    std::string id;
    FixtureIPCRect frame{};
    FixtureIPCRect visibleFrame{};
    // The default serves records built in code; a decoded message has to carry the key.
    double backingScaleFactor = 1;

    bool operator==(const FixtureIPCScreenStatePayload&) const = default;
    static FixtureIPCScreenStatePayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct FixtureIPCWindowStatePayload {
    std::string id;
    std::string title;
    FixtureIPCRect frame{};
    FixtureIPCRect preparedFrame{};
    bool minimized = false;
    bool visible = true;
    bool key = false;
    bool main = false;
    std::optional<std::string> screenID{};
    FixtureIPCSize minimumSize{};
    bool occluded = false;
    bool fullScreen = false;
    std::optional<std::int64_t> zOrder{};  // absent when the fixture gives none, never 0 by default

    bool operator==(const FixtureIPCWindowStatePayload&) const = default;
    static FixtureIPCWindowStatePayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct FixtureIPCEventPayload {
    std::uint64_t generation = 0;
    std::uint64_t timestampNanoseconds = 0;
    std::string name;  // "app-became-active", …
    std::optional<std::string> windowID{};

    bool operator==(const FixtureIPCEventPayload&) const = default;
    static FixtureIPCEventPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct FixtureIPCSnapshotPayload {
    // Stamps snapshots built in code with the current version. Decoding replaces it with whatever
    // number the message holds.
    std::int64_t protocolVersion = FixtureIPCProtocol::version;
    // Only a starting value: code that builds a snapshot must set the real identity, because the
    // socket client rejects a snapshot whose fixture is not the one it asked.
    FixtureIPCAppIdentity fixture = FixtureIPCAppIdentity::safari;
    std::string bundleIdentifier;
    std::string displayName;
    // The client compares this with the process behind the socket and with the one the harness
    // launched, where it knows them, so the default 0 must be replaced.
    std::int64_t processIdentifier = 0;
    std::uint64_t generation = 0;
    std::optional<std::string> preparationID{};
    FixtureIPCCoordinateSpace coordinateSpace = FixtureIPCCoordinateSpace::appKitGlobalBottomLeft;
    std::string lastEvent;
    FixtureIPCApplicationStatePayload app{};
    std::vector<FixtureIPCScreenStatePayload> screens{};
    std::vector<FixtureIPCWindowStatePayload> windows{};
    std::vector<FixtureIPCEventPayload> recentEvents{};

    bool operator==(const FixtureIPCSnapshotPayload&) const = default;
    static FixtureIPCSnapshotPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct FixtureIPCResponse {
    std::int64_t version = FixtureIPCProtocol::version;
    // Has to repeat the id of the request being answered; the client refuses an answer with any
    // other id.
    std::string requestID;
    // Starts as false, so an answer nobody marked as successful reads as a failure.
    bool ok = false;
    std::string code;
    std::string message;
    // Decoding does not tie this to `ok`: `success` always fills it and `failure` never does, but
    // a reader should test it before use.
    std::optional<FixtureIPCSnapshotPayload> snapshot{};

    bool operator==(const FixtureIPCResponse&) const = default;
    static FixtureIPCResponse decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;

    // The fixture side's two answers, both at the current protocol version.
    static FixtureIPCResponse success(std::string requestID, std::string message, std::string code,
                                      FixtureIPCSnapshotPayload snapshot);
    static FixtureIPCResponse failure(std::string requestID, std::string message, std::string code);
};

std::string encodeFixtureResponse(const FixtureIPCResponse& response);
// Throws `CommandMessageError` for text that is not JSON and for a record that does not fit.
FixtureIPCResponse decodeFixtureResponse(std::string_view json);

}  // namespace torvane
