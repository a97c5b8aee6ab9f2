#include "Foundation/LocalizedContainment.hpp"

#include <algorithm>
#include <string>

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include "Foundation/Localization.hpp"

namespace torvane {
namespace {

bool isAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Turkish and Azerbaijani lower a capital I to a dotless ı; every other language lowers plain
// ASCII letters to their ASCII small letters.
bool lowersAsciiAsAscii(std::string_view locale) {
    const auto language = locale.substr(0, locale.find_first_of("_-"));
    return language != "tr" && language != "az";
}

}  // namespace

bool localizedCaseInsensitiveContains(std::string_view text, std::string_view part) {
    if (part.empty()) return false;
    const std::string localeIdentifier = currentLocaleIdentifier();
    // App names and the hints they are matched against are mostly plain ASCII, which needs no
    // conversion to UTF-16 nor a locale object (both far dearer than the comparison itself).
    if (isAscii(text) && isAscii(part) && lowersAsciiAsAscii(localeIdentifier)) {
        const auto equal = [](char left, char right) { return asciiLower(left) == asciiLower(right); };
        return !std::ranges::search(text, part, equal).empty();
    }
    const icu::Locale locale(localeIdentifier.c_str());
    const auto lowered = [&](std::string_view utf8) {
        auto string = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
        string.toLower(locale);
        return string;
    };
    return lowered(text).indexOf(lowered(part)) >= 0;
}

}  // namespace torvane
