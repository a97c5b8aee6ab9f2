#include "Features/CommandAPI/CommandSocketPath.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "Foundation/UserPerceivedCharacters.hpp"
#include "Foundation/Utf8.hpp"

namespace torvane {
namespace {

constexpr std::string_view namePrefix = "torvane.";
constexpr std::string_view nameSuffix = ".sock";
constexpr std::string_view displayPrefix = "display-";

// A character is judged by its first scalar: "é" written with a combining accent is a letter.
bool keepsCharacter(std::string_view character, bool keepsDot) {
    if ((keepsDot && character == ".") || character == "-") return true;
    std::size_t position = 0;
    const char32_t first = utf8::decode(character, position);
    if (first == utf8::invalid) return false;
    const auto codepoint = static_cast<UChar32>(first);
    return u_hasBinaryProperty(codepoint, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(codepoint, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::string written(std::string_view text, bool keepsDot) {
    std::string result;
    for (const std::string_view character : userPerceivedCharacters(text)) {
        if (keepsCharacter(character, keepsDot)) {
            result += character;
        } else {
            result += '-';
        }
    }
    return result;
}

// "host:display.screen" without the screen: the server is the same whichever screen is named.
std::string_view withoutScreen(std::string_view display) {
    const auto colon = display.rfind(':');
    if (colon == std::string_view::npos) return display;
    const auto dot = display.find('.', colon);
    return dot == std::string_view::npos ? display : display.substr(0, dot);
}

std::string fileName(std::string_view bundleIdentifier, const std::optional<std::string>& display) {
    std::string name(namePrefix);
    name += written(bundleIdentifier, true);
    if (display && !display->empty()) {
        name += '.';
        name += displayPrefix;
        std::string_view server = withoutScreen(*display);
        if (server.starts_with(':')) server.remove_prefix(1);
        name += written(server, false);
    }
    name += nameSuffix;
    return name;
}

}  // namespace

std::string commandSocketPath(std::string_view bundleIdentifier) {
    return commandSocketPath(bundleIdentifier, CommandSocketPlace{});
}

std::string commandSocketPath(std::string_view bundleIdentifier, const CommandSocketPlace& place) {
    return (place.folder / fileName(bundleIdentifier, place.display)).string();
}

bool isCommandSocketName(std::string_view bundleIdentifier, std::string_view name) {
    const std::string bare = fileName(bundleIdentifier, std::nullopt);
    if (name == bare) return true;
    const std::string_view stem = std::string_view(bare).substr(0, bare.size() - nameSuffix.size());
    if (!name.starts_with(stem) || !name.ends_with(nameSuffix)) return false;
    std::string_view rest = name.substr(stem.size(), name.size() - stem.size() - nameSuffix.size());
    if (!rest.starts_with('.')) return false;
    rest.remove_prefix(1);
    return rest.starts_with(displayPrefix) && rest.size() > displayPrefix.size() && !rest.contains('.');
}

std::string chooseCommandSocket(std::string_view bundleIdentifier, const CommandSocketPlace& place,
                                const std::vector<std::string>& socketNames) {
    const std::string own = fileName(bundleIdentifier, place.display);
    if (std::ranges::find(socketNames, own) != socketNames.end()) return (place.folder / own).string();
    std::vector<std::string_view> found;
    for (const auto& name : socketNames) {
        if (isCommandSocketName(bundleIdentifier, name)) found.push_back(name);
    }
    if (found.size() == 1) return (place.folder / std::string(found.front())).string();
    return (place.folder / own).string();
}

}  // namespace torvane
