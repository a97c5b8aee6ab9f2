#pragma once

#include <string>
#include <utility>

#include "Foundation/Localization.hpp"

namespace torvane {

// A text to show that is either one of the program's own (looked up in the string table when
// shown, the English text being the key) or taken from elsewhere at run time and shown unchanged.
struct LocalizedDisplayText {
    enum class Kind { localized, verbatim };

    Kind kind = Kind::verbatim;
    std::string text;

    static LocalizedDisplayText localizedText(std::string key) { return {Kind::localized, std::move(key)}; }
    static LocalizedDisplayText verbatimText(std::string text) { return {Kind::verbatim, std::move(text)}; }

    // What the user sees: the translation of a localized text, a verbatim text as it is.
    std::string displayed() const { return kind == Kind::localized ? localized(text) : text; }

    bool operator==(const LocalizedDisplayText&) const = default;
};

}  // namespace torvane
