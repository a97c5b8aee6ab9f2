#include "Foundation/LocalizedContainment.hpp"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include "Foundation/Localization.hpp"

namespace torvane {

bool localizedCaseInsensitiveContains(std::string_view text, std::string_view part) {
    if (part.empty()) return false;
    const icu::Locale locale(currentLocaleIdentifier().c_str());
    const auto lowered = [&](std::string_view utf8) {
        auto string = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
        string.toLower(locale);
        return string;
    };
    return lowered(text).indexOf(lowered(part)) >= 0;
}

}  // namespace torvane
