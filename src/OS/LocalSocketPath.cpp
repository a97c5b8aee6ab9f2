/*
 * Turns an identifier into text for a socket's file name, and accepts the session's runtime folder
 * only after checking the type, owner and permissions of the folder itself.
 */
#include "OS/LocalSocketPath.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <unicode/uchar.h>

#include "Foundation/UserPerceivedCharacters.hpp"
#include "Foundation/Utf8.hpp"
#include "OS/ProcessInfo.hpp"

namespace torvane::os {
namespace {

// A character is judged by its first scalar: "é" written with a combining accent is a letter.
bool keepsCharacter(std::string_view character) {
    if (character == "." || character == "-") return true;
    std::size_t position = 0;
    const char32_t first = utf8::decode(character, position);
    // Text that does not decode as UTF-8 is not kept, so its place is taken by "-".
    if (first == utf8::invalid) return false;
    const auto codepoint = static_cast<UChar32>(first);
    return u_hasBinaryProperty(codepoint, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(codepoint, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace

// "com.a b/c" becomes "com.a-b-c". Different identifiers can give the same result: "a b" and "a/b"
// both become "a-b".
std::string socketNameComponent(std::string_view identifier) {
    std::string component;
    component.reserve(identifier.size());
    for (const std::string_view character : userPerceivedCharacters(identifier)) {
        if (keepsCharacter(character)) {
            // The character is added whole, with any combining marks that follow its first scalar.
            component += character;
        } else {
            component += '-';
        }
    }
    return component;
}

std::optional<std::filesystem::path> userRuntimeFolder(const ProcessInfo& processInfo) {
    const auto value = processInfo.environmentValue("XDG_RUNTIME_DIR");
    if (!value || value->empty()) return std::nullopt;
    const std::filesystem::path folder(*value);
    if (!folder.is_absolute()) return std::nullopt;
    struct stat status{};
    // `lstat` does not follow a final link, so a link to a folder fails the folder test.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    // The mask 077 covers all group and other permissions: mode 0700 leaves 0 and passes, 0750
    // leaves 050 and is refused.
    if (status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) return std::nullopt;
    return folder;
}

}  // namespace torvane::os
