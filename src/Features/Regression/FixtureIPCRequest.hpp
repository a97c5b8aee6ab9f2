#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

class SettingsValue;

// The messages the regression harness sends its fixture apps, protocol version 3. Each message is
// one compact JSON object; a field's key is its name, an absent optional field writes no key, keys
// a record does not know are ignored, and a number that is not finite cannot be written (encoding
// throws `CommandMessageError`). The same records serve both ends of the socket.

struct FixtureIPCProtocol {
    static constexpr std::int64_t version = 3;
};

enum class FixtureIPCCommand { ping, prepare, reset, snapshot };
std::string_view rawValue(FixtureIPCCommand command);
template <>
struct EnumCases<FixtureIPCCommand> {
    static constexpr std::array all{FixtureIPCCommand::ping, FixtureIPCCommand::prepare, FixtureIPCCommand::reset,
                                    FixtureIPCCommand::snapshot};
};

// Points, in global coordinates with the origin at the bottom left of the primary display and y
// growing upwards.
struct FixtureIPCRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const FixtureIPCRect&) const = default;
    static FixtureIPCRect decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct FixtureIPCSize {
    double width = 0;
    double height = 0;

    bool operator==(const FixtureIPCSize&) const = default;
    static FixtureIPCSize decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct FixtureIPCWindowPreparation {
    std::string id;
    std::optional<std::string> title{};
    std::optional<std::string> documentURL{};  // the URL's text
    std::optional<FixtureIPCRect> frame{};
    std::optional<FixtureIPCSize> minimumSize{};
    bool minimized = false;
    bool visible = true;

    bool operator==(const FixtureIPCWindowPreparation&) const = default;
    static FixtureIPCWindowPreparation decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct FixtureIPCPreparation {
    std::string id;
    std::vector<FixtureIPCWindowPreparation> windows{};
    std::optional<std::string> focusedWindowID{};
    bool activateApplication = false;

    bool operator==(const FixtureIPCPreparation&) const = default;
    static FixtureIPCPreparation decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct FixtureIPCRequest {
    std::int64_t version = FixtureIPCProtocol::version;
    std::string requestID;
    FixtureIPCCommand command = FixtureIPCCommand::ping;
    std::optional<FixtureIPCPreparation> preparation{};

    bool operator==(const FixtureIPCRequest&) const = default;
    static FixtureIPCRequest decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// The JSON text of a request; throws `CommandMessageError` when a number is not finite.
std::string encodeFixtureRequest(const FixtureIPCRequest& request);
// Throws `CommandMessageError` naming the first fault (text that is not JSON, a missing key, …).
FixtureIPCRequest decodeFixtureRequest(std::string_view json);

}  // namespace torvane
