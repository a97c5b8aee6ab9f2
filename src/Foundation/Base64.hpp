#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// Standard Base64 with padding, the text form of raw bytes in JSON and YAML files.
std::string base64Encoded(std::span<const std::uint8_t> bytes);

// Accepts the standard alphabet with or without padding; white space and line breaks (which YAML
// writers put into long binary scalars) are skipped. Nothing for any other character.
std::optional<std::vector<std::uint8_t>> base64Decoded(std::string_view text);

}  // namespace torvane
