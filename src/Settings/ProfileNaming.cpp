#include "Settings/ProfileNaming.hpp"

#include <locale.h>
#include <wctype.h>

#include <unordered_set>

#include <fmt/format.h>

#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

namespace torvane {

namespace {

locale_t unicodeLocale() {
    // The user's own locale must not change which names count as equal; C.UTF-8 has the Unicode tables.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

std::string lowercasedProfileName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    const locale_t locale = unicodeLocale();
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t start = i;
        const char32_t value = utf8::decode(name, i);
        if (value == utf8::invalid) {
            out += name[i++];
        } else if (value < 0x80) {
            out += static_cast<char>(value >= 'A' && value <= 'Z' ? value + ('a' - 'A') : value);
        } else if (locale != static_cast<locale_t>(nullptr)) {
            utf8::append(out, static_cast<char32_t>(towlower_l(static_cast<wint_t>(value), locale)));
        } else {
            out.append(name.substr(start, i - start));
        }
    }
    return out;
}

std::string uniqueProfileName(std::string_view proposedName, const std::vector<std::string>& otherNames) {
    const std::string base = trimmedNonEmpty(proposedName).value_or("Profile");
    std::unordered_set<std::string> taken;
    for (const auto& name : otherNames) taken.insert(lowercasedProfileName(name));
    if (!taken.contains(lowercasedProfileName(base))) return base;
    for (std::size_t number = 2;; ++number) {
        std::string candidate = fmt::format("{} {}", base, number);
        if (!taken.contains(lowercasedProfileName(candidate))) return candidate;
    }
}

}  // namespace torvane
