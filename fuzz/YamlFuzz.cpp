// Feeds arbitrary bytes to the YAML reader. A CodecError is the only acceptable failure, and
// whatever is read must be written and read back to an equal value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Foundation/CodecError.hpp"
#include "Foundation/YamlCoder.hpp"
#include "FuzzSupport.hpp"

namespace {

using torvane::fuzz::require;

bool hasNaN(const nlohmann::json& value) {
    return torvane::fuzz::anyFloat(value, [](double d) { return std::isnan(d); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json value;
    try {
        value = torvane::parseYaml(text);
    } catch (const torvane::CodecError& error) {
        require(error.line() > 0 || std::string_view(error.what()).starts_with("Out of memory"));
        return 0;
    }
    if (!hasNaN(value)) {
        const std::string yaml = torvane::emitYaml(value);
        const nlohmann::json back = torvane::parseYaml(yaml);
        require(back == value && back.dump() == value.dump());
    }
    return 0;
}
