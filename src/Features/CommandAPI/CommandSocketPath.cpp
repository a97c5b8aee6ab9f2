#include "Features/CommandAPI/CommandSocketPath.hpp"

#include <unicode/uchar.h>

#include "Foundation/UserPerceivedCharacters.hpp"
#include "Foundation/Utf8.hpp"

namespace torvane {
namespace {

// A character is judged by its first scalar: "é" written with a combining accent is a letter.
bool keepsCharacter(std::string_view character) {
    if (character == "." || character == "-") return true;
    std::size_t position = 0;
    const char32_t first = utf8::decode(character, position);
    if (first == utf8::invalid) return false;
    const auto codepoint = static_cast<UChar32>(first);
    return u_hasBinaryProperty(codepoint, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(codepoint, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace

std::string commandSocketPath(std::string_view bundleIdentifier) {
    std::string path = "/tmp/torvane.";
    for (const std::string_view character : userPerceivedCharacters(bundleIdentifier)) {
        if (keepsCharacter(character)) {
            path += character;
        } else {
            path += '-';
        }
    }
    path += ".sock";
    return path;
}

}  // namespace torvane
