/*
 * Prepares texts for searching: folds case, width and diacritics, composes without folding, and
 * cuts a text into words. The first two handle ASCII without ICU, and give back the text as it
 * came when ICU reports a failure. For ICU the text goes from UTF-8 to UTF-16 and back, whereas
 * the word cutter walks the UTF-8 bytes and returns views into its argument, whose bytes must
 * outlive them.
 */
#include "Foundation/SearchFolding.hpp"

#include <algorithm>

#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace torvane {
namespace {

bool isASCII(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString unicodeString(std::string_view text) {
    // Malformed UTF-8 does not fail here: ICU puts U+FFFD in its place.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string unicodeStringToUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

bool isAlphanumericCodePoint(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace

std::string foldedForSearch(std::string_view text) {
    if (isASCII(text)) {
        std::string lowered(text);
        std::ranges::transform(lowered, lowered.begin(),
                               [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return lowered;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Compatibility folding maps the width variants to their ordinary forms and folds case; the
    // decomposition then lets the diacritics (nonspacing marks) be dropped one by one.
    const icu::Normalizer2* caseFolding = icu::Normalizer2::getNFKCCasefoldInstance(status);
    const icu::Normalizer2* decomposing = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* composing = icu::Normalizer2::getNFCInstance(status);
    // ICU functions do nothing once `status` holds a failure, so one check covers all three
    // lookups.
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString folded = caseFolding->normalize(unicodeString(text), status);
    icu::UnicodeString decomposed = decomposing->normalize(folded, status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString withoutMarks;
    for (std::int32_t index = 0; index < decomposed.length();) {
        const UChar32 c = decomposed.char32At(index);
        // For "Café" the folding gives "café", the decomposition splits its last letter into "e"
        // and U+0301, and dropping that mark leaves "cafe".
        if (u_charType(c) != U_NON_SPACING_MARK) withoutMarks.append(c);
        // A code point beyond U+FFFF takes two UTF-16 units, so the step is 1 or 2.
        index += U16_LENGTH(c);
    }
    // The decomposition also splits text that has no nonspacing marks, such as Hangul syllables;
    // composing joins it again.
    const icu::UnicodeString composed = composing->normalize(withoutMarks, status);
    if (U_FAILURE(status)) return std::string(text);
    return unicodeStringToUtf8(composed);
}

std::string canonicallyComposed(std::string_view text) {
    // ASCII text is already in NFC.
    if (isASCII(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* composing = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    const icu::UnicodeString composed = composing->normalize(unicodeString(text), status);
    if (U_FAILURE(status)) return std::string(text);
    return unicodeStringToUtf8(composed);
}

std::vector<std::string_view> alphanumericWords(std::string_view text) {
    std::vector<std::string_view> words;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    // Byte offset where the open word began, or -1 between words.
    std::int32_t wordStart = -1;
    for (std::int32_t index = 0; index < length;) {
        const std::int32_t start = index;
        UChar32 c = 0;
        U8_NEXT(bytes, index, length, c);
        // `U8_NEXT` moves `index` past the character and gives a negative value for malformed
        // bytes, which therefore separate words.
        const bool isPart = c >= 0 && isAlphanumericCodePoint(c);
        if (isPart && wordStart < 0) wordStart = start;
        if (!isPart && wordStart >= 0) {
            // In "ab, c" the comma at byte 2 closes the word that began at 0, giving length 2; "c"
            // at byte 4 is still open when the loop ends and is added after it.
            words.push_back(text.substr(static_cast<std::size_t>(wordStart), static_cast<std::size_t>(start - wordStart)));
            wordStart = -1;
        }
    }
    if (wordStart >= 0) words.push_back(text.substr(static_cast<std::size_t>(wordStart)));
    return words;
}

}  // namespace torvane
