/*
 * Turns a client's name into a lowercase ASCII identifier byte by byte, independent of the locale.
 */
#include "OS/X11/X11WindowClassIdentifier.hpp"

#include <algorithm>

namespace torvane::os {

std::string windowClassAppIdentifier(std::string_view name) {
    constexpr std::size_t longest = 128;
    std::string identifier;
    // The limit counts bytes, and a shorter name is taken whole. Each byte of a multi-byte UTF-8
    // character becomes its own "-", so "É1" gives "--1".
    for (const char byte : name.substr(0, longest)) {
        const auto character = static_cast<unsigned char>(byte);
        if (character >= 'A' && character <= 'Z') {
            identifier += static_cast<char>(character - 'A' + 'a');
        } else if ((character >= 'a' && character <= 'z') || (character >= '0' && character <= '9') || character == '.' ||
                   character == '-' || character == '_') {
            identifier += static_cast<char>(character);
        } else {
            identifier += '-';
        }
    }
    // Nothing but separators names nothing.
    if (std::ranges::all_of(identifier, [](char c) { return c == '-' || c == '.' || c == '_'; })) return {};
    // An empty name has already returned above, since all_of holds for an empty string.
    return identifier;
}

}  // namespace torvane::os
