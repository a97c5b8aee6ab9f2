// Feeds arbitrary bytes to the JSON5 and strict JSON readers. A CodecError is the only
// acceptable failure; whatever is read must survive writing and reading back, and anything
// strict JSON accepts, JSON5 must read to the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Foundation/CodecError.hpp"
#include "Foundation/Json5Reader.hpp"
#include "Foundation/JsonCodec.hpp"
#include "FuzzSupport.hpp"

namespace {

using torvane::fuzz::require;

bool hasNonFinite(const nlohmann::json& value) {
    return torvane::fuzz::anyFloat(value, [](double d) { return !std::isfinite(d); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    nlohmann::json fromJson5;
    bool json5Read = false;
    try {
        fromJson5 = torvane::parseJson5(text);
        json5Read = true;
    } catch (const torvane::CodecError& error) {
        require(error.line() > 0 && error.column() > 0);
    }
    if (json5Read) {
        require(nlohmann::json(torvane::parseOrderedJson5(text)) == fromJson5 || hasNonFinite(fromJson5));
        if (!hasNonFinite(fromJson5)) {
            require(torvane::parseJson(torvane::encodeJson(fromJson5)) == fromJson5);
            require(torvane::parseJson5(torvane::encodeJson(fromJson5, torvane::JsonStyle::pretty)) == fromJson5);
        }
    }

    try {
        const nlohmann::json fromJson = torvane::parseJson(text);
        require(json5Read && fromJson == fromJson5);
    } catch (const torvane::CodecError& error) {
        require(error.line() > 0 && error.column() > 0);
    }
    return 0;
}
