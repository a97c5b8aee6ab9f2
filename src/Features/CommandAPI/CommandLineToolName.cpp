/*
 * Derives the tool's name from a bundle identifier. No identifier and four known ones map to fixed
 * names; any other is reduced to a suffix. That path strips the common prefix, decodes the rest
 * one scalar at a time, lower-cases what may stay, turns everything else into dashes, and finally
 * folds the dashes.
 */
#include "Features/CommandAPI/CommandLineToolName.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <array>

#include "Foundation/Utf8.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {
namespace {

// The full lower-case form of one scalar (which may be more than one scalar).
std::string lowercased(char32_t codepoint) {
    // One scalar takes at most two UTF-16 units, which is why the unchecked append below stays
    // within this array.
    std::array<UChar, 2> source{};
    int32_t sourceLength = 0;
    U16_APPEND_UNSAFE(source.data(), sourceLength, static_cast<UChar32>(codepoint));
    std::array<UChar, 8> lower{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t lowerLength =
        u_strToLower(lower.data(), static_cast<int32_t>(lower.size()), source.data(), sourceLength, "", &status);
    std::string text;
    // If the conversion fails, the scalar is kept as it was rather than lost from the name.
    if (U_FAILURE(status)) {
        utf8::append(text, codepoint);
        return text;
    }
    for (int32_t index = 0; index < lowerLength;) {
        UChar32 scalar = 0;
        U16_NEXT(lower.data(), index, lowerLength, scalar);
        utf8::append(text, static_cast<char32_t>(scalar));
    }
    return text;
}

bool isAlphanumeric(char32_t codepoint) {
    // The general category is turned into one bit and tested against the letter, mark and number
    // groups together, so non-Latin scripts and combining marks are kept.
    return (U_GET_GC_MASK(static_cast<UChar32>(codepoint)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::string suffixFrom(std::string_view identifier) {
    constexpr std::string_view prefix = "dev.brandvik.Torvane.";
    if (identifier.starts_with(prefix)) identifier.remove_prefix(prefix.size());
    std::string mapped;
    for (std::size_t position = 0; position < identifier.size();) {
        const std::size_t start = position;
        const char32_t codepoint = utf8::decode(identifier, position);
        if (codepoint == utf8::invalid) {
            // Decoding resumes one byte after the malformed start, so the loop always advances and
            // no later valid character is skipped.
            position = start + 1;
            mapped += '-';
        } else if (codepoint == U'-' || isAlphanumeric(codepoint)) {
            mapped += lowercased(codepoint);
        } else {
            mapped += '-';
        }
    }
    // Runs of dashes fold into one, and none leads or trails.
    std::string suffix;
    // Copies the pieces between dashes and joins them with one dash. For "my--app-" the pieces are
    // "my", an empty one, "app" and an empty one, giving "my-app". The bound includes the size
    // itself; the search then finds no dash and the loop breaks.
    for (std::size_t start = 0; start <= mapped.size();) {
        const auto dash = mapped.find('-', start);
        const auto end = dash == std::string::npos ? mapped.size() : dash;
        if (end > start) {
            if (!suffix.empty()) suffix += '-';
            suffix.append(mapped, start, end - start);
        }
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    return suffix.empty() ? "app" : suffix;
}

}  // namespace

std::string commandLineToolName(std::optional<std::string_view> bundleIdentifier) {
    if (!bundleIdentifier || *bundleIdentifier == publicBundleIdentifier) return "torvane";
    if (*bundleIdentifier == debugBundleIdentifier) return "torvane-debug";
    if (*bundleIdentifier == releaseBundleIdentifier) return "torvane-release";
    if (*bundleIdentifier == visualInspectionBundleIdentifier) return "torvane-visual-inspection";
    return "torvane-" + suffixFrom(*bundleIdentifier);
}

}  // namespace torvane
