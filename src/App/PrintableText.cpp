/*
 * Copies text byte by byte, writing control bytes as hex escapes.
 */
#include "App/PrintableText.hpp"

#include <fmt/format.h>

namespace torvane {

std::string printableText(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            printable += fmt::format("\\x{:02X}", byte);
        } else {
            // Bytes from 0x80 up land here, so UTF-8 letters stay whole.
            printable += c;
        }
    }
    return printable;
}

}  // namespace torvane
