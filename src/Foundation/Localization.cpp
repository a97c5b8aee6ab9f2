/*
 * Turns an English text into the user's language and fills its placeholders. A formatted text is
 * translated first and filled afterwards, and the translation is searched by the exact English
 * wording under a locale read from the environment. Nothing is cached, so a changed variable
 * counts from the next lookup on; with no catalogs shipped, the environment is not even read.
 */
#include "Foundation/Localization.hpp"

#include <cstdlib>
#include <optional>

namespace torvane {

namespace {

// The shipped translations; none yet, so every text shows in English.
constexpr std::span<const LocalizationCatalog> shippedCatalogs{};

// A catalog that matches the locale but lacks the text does not end the search, so several
// catalogs may share one locale; the first match wins. The result views the catalog's own storage.
std::optional<std::string_view> lookUp(std::string_view englishText, std::string_view locale,
                                       std::span<const LocalizationCatalog> catalogs) {
    for (const auto& catalog : catalogs) {
        if (catalog.locale != locale) continue;
        for (const auto& text : catalog.texts) {
            if (text.english == englishText) return text.translation;
        }
    }
    return std::nullopt;
}

}  // namespace

std::span<const LocalizationCatalog> mainStringCatalogs() { return shippedCatalogs; }

std::string currentLocaleIdentifier() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to nothing counts as unset, so an empty LC_ALL still lets LANG decide.
        if (value == nullptr || *value == '\0') continue;
        std::string_view locale(value);
        locale = locale.substr(0, locale.find_first_of(".@"));
        // Tested after the cut, so that "C.UTF-8" counts as "C" too.
        if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
        return std::string(locale);
    }
    return "en";
}

std::string localized(std::string_view englishText, std::string_view locale,
                      std::span<const LocalizationCatalog> catalogs) {
    if (auto text = lookUp(englishText, locale, catalogs)) return std::string(*text);
    // With "pt_BR" the second try is "pt"; a plain "de" has no separator and goes straight to the
    // English text.
    if (const auto separator = locale.find_first_of("_-"); separator != std::string_view::npos) {
        if (auto text = lookUp(englishText, locale.substr(0, separator), catalogs)) return std::string(*text);
    }
    return std::string(englishText);
}

std::string localized(std::string_view englishText) {
    if (mainStringCatalogs().empty()) return std::string(englishText);
    return localized(englishText, currentLocaleIdentifier(), mainStringCatalogs());
}

std::string fillPlaceholders(std::string_view format, std::span<const std::string_view> arguments) {
    std::string text;
    std::size_t start = 0;
    auto argument = arguments.begin();
    // The search goes on in `format`, past the placeholder, so an argument that itself holds "%@"
    // is not filled again. "%@ of %@" with the single argument "3" gives "3 of %@".
    for (auto placeholder = format.find("%@"); placeholder != std::string_view::npos && argument != arguments.end();
         placeholder = format.find("%@", start)) {
        text.append(format, start, placeholder - start);
        text += *argument++;
        start = placeholder + 2;
    }
    text.append(format, start);
    return text;
}

std::string localizedFormat(std::string_view englishFormat, std::initializer_list<std::string_view> arguments) {
    return fillPlaceholders(localized(englishFormat), std::span(arguments.begin(), arguments.size()));
}

std::string localizedFormatOf(std::string_view englishFormat, std::string_view argument) {
    return localizedFormat(englishFormat, {argument});
}

}  // namespace torvane
