#pragma once

#include <cstdint>
#include <string_view>

namespace torvane {

// Packs at most the first four bytes of a text big-endian, the first byte most significant: the
// platform's four-character codes ("Torv" is 0x546F7276). An empty text gives 0.
constexpr std::uint32_t fourCharCode(std::string_view text) {
    std::uint32_t code = 0;
    for (std::size_t index = 0; index < text.size() && index < 4; ++index) {
        code = code * 256 + static_cast<unsigned char>(text[index]);
    }
    return code;
}

}  // namespace torvane
