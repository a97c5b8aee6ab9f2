#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace torvane {

// A readable name for case `index` of a parameterized table, the same in every build: the case's
// number, then the letters and digits of `text` as words run together ("3_InvalidUTF8AtLine1";
// "1_NoLetters" for text without any), so a failing case can be named and run again on its own.
// Kept out of `torvane::testing`, whose name would hide GoogleTest's in files that use it
// unqualified.
inline std::string readableParameterName(std::size_t index, std::string_view text) {
    constexpr std::size_t longestWords = 40;
    std::string words;
    bool startsWord = true;
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            startsWord = true;
            continue;
        }
        if (words.size() == longestWords) break;
        words += startsWord ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        startsWord = false;
    }
    return std::to_string(index) + "_" + (words.empty() ? std::string("NoLetters") : words);
}

}  // namespace torvane
