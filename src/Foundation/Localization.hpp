#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace torvane {

// One entry of a string table; the English text is the key.
struct LocalizedText {
    std::string_view english;
    std::string_view translation;
};

// The translations of the main string table into one language.
struct LocalizationCatalog {
    // A language ("de") or a language with its region ("pt_BR").
    std::string_view locale;
    std::span<const LocalizedText> texts;
};

// The catalogs the program ships. A new language is one more constant catalog in Localization.cpp.
std::span<const LocalizationCatalog> mainStringCatalogs();

// The locale of the user interface from LC_ALL, LC_MESSAGES or LANG, in that order, without
// encoding and modifier ("nb_NO.UTF-8" gives "nb_NO"); "en" when none is set or it is "C" or "POSIX".
std::string currentLocaleIdentifier();

// `englishText` in the language of `locale`: the catalog of the full locale is tried first, then
// that of its language alone; a text with no translation comes back unchanged.
std::string localized(std::string_view englishText, std::string_view locale,
                      std::span<const LocalizationCatalog> catalogs);

// `englishText` translated by the main string table for the current locale, or unchanged.
std::string localized(std::string_view englishText);

// Each "%@" of `format` replaced by the next argument, in order; placeholders left over stay.
std::string fillPlaceholders(std::string_view format, std::span<const std::string_view> arguments);

// `englishFormat` translated, then each "%@" in it replaced by the next argument, in order; so a
// translation keeps its arguments wherever its language puts them.
std::string localizedFormat(std::string_view englishFormat, std::initializer_list<std::string_view> arguments);

// The same with one argument, for coroutines: g++ 12 cannot copy an initializer list into a
// coroutine frame.
std::string localizedFormatOf(std::string_view englishFormat, std::string_view argument);

}  // namespace torvane
