/*
 * Holds the shared JSON rules for command messages. Parsing and encoding wrap the general codec
 * and turn its errors into the protocol's own error type, so callers handle one kind. The number
 * helpers keep values that JSON could distort within range.
 */
#include "Features/CommandAPI/CommandMessageCoding.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "Foundation/CodecError.hpp"
#include "Foundation/JsonCodec.hpp"
#include "OS/KeyboardLayout.hpp"

namespace torvane {

const SettingsDecodingContext& commandMessageDecodingContext() {
    // Statics are built once, on first use. The provider is declared before the context that is
    // given it, so it is also destroyed after it.
    static const os::SelectedKeyboardLayoutProvider noLayout(nullptr);
    static const SettingsDecodingContext context{noLayout, false};
    return context;
}

nlohmann::json parseCommandMessageJson(std::string_view json) {
    try {
        return parseJson(json);
    } catch (const CodecError& error) {
        throw CommandMessageError(std::string("The message is not JSON: ") + error.what());
    }
}

std::string encodeCommandMessage(const nlohmann::ordered_json& message) {
    try {
        return encodeJson(message, JsonStyle::compact);
    } catch (const CodecError& error) {
        throw CommandMessageError(std::string("Could not encode the message: ") + error.what());
    }
}

std::uint64_t decodeUnsignedInteger64(const SettingsValue& value) {
    const nlohmann::json& json = value.json();
    // Must come first: the library's integer test is also true for unsigned values, and reading
    // one above the signed maximum as signed would change it.
    if (json.is_number_unsigned()) return json.get<std::uint64_t>();
    if (json.is_number_integer()) {
        if (const auto signedValue = json.get<std::int64_t>(); signedValue >= 0) {
            return static_cast<std::uint64_t>(signedValue);
        }
    } else if (json.is_number_float()) {
        const double number = json.get<double>();
        // 2^64 itself does not fit.
        if (std::trunc(number) == number && number >= 0 && number < 18446744073709551616.0) {
            return static_cast<std::uint64_t>(number);
        }
    } else {
        value.failTypeMismatch("an integer");
    }
    // Reached by numbers that are negative, fractional or too large: 5.0 is accepted as 5, while
    // -1, 5.5 and 1e20 end here. This call must not return, since no value follows it.
    value.fail(SettingsDecodingError::Kind::dataCorrupted,
               fmt::format("The number {} does not fit an unsigned 64-bit integer.", json.dump()));
}

nlohmann::ordered_json encodeFiniteNumber(double value) {
    if (!std::isfinite(value)) {
        throw CommandMessageError(fmt::format("The number {} has no JSON form.", value));
    }
    return nlohmann::ordered_json(value);
}

}  // namespace torvane
