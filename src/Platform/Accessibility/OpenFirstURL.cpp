/*
 * Checks texts by their characters alone and hands those that pass to the workspace, in order,
 * until one opens.
 */
#include "Platform/Accessibility/OpenFirstURL.hpp"

#include <cctype>

namespace torvane {
namespace {

bool isSchemeCharacter(unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }

bool isForbidden(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return true;
    switch (c) {
    case '<':
    case '>':
    case '"':
    case '{':
    case '}':
    case '|':
    case '\\':
    case '^':
    case '`':
        return true;
    default:
        return false;
    }
}

}  // namespace

bool isOpenableURLText(std::string_view text) {
    const auto colon = text.find(':');
    // An empty text has no colon and ends here, so the front character read below exists.
    if (colon == 0 || colon == std::string_view::npos) return false;
    if (!std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        if (!isSchemeCharacter(static_cast<unsigned char>(text[i]))) return false;
    }
    // Nothing has to follow the colon: "mailto:" passes with this loop never entered.
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isForbidden(c)) return false;
        if (c == '%') {
            // Both digits must lie inside the text: in "a:%4" the percent sign is at 2 and the
            // size is 4, so 2 + 2 reaches the end and the text is refused.
            if (i + 2 >= text.size()) return false;
            if (!std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                return false;
            }
            // Moves to the second digit; the loop's own step then goes past it.
            i += 2;
        }
    }
    return true;
}

void openFirstURL(std::span<const std::string> urls, os::Workspace& workspace) {
    for (const auto& url : urls) {
        if (isOpenableURLText(url) && workspace.openURL(url)) return;
    }
}

}  // namespace torvane
