#include "OS/X11/Decoding/X11TextDecoding.hpp"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <memory>

#include "Foundation/Utf8.hpp"

namespace torvane::os {

namespace {

std::string_view firstText(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    return bytes.substr(0, x11MaximumTextBytes);
}

}  // namespace

std::string latin1ToUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (const unsigned char c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

namespace {

// ISO 2022 designations of the text through ICU's converter.
std::string iso2022ToUtf8(std::string_view text) {
    if (text.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("COMPOUND_TEXT", &status), &ucnv_close);
    // Without the converter (an ICU built without it) the ASCII of the text still reads.
    if (U_FAILURE(status) || !converter) return utf8::repaired(text);
    const icu::UnicodeString decoded(text.data(), static_cast<std::int32_t>(text.size()), converter.get(), status);
    if (U_FAILURE(status)) return utf8::repaired(text);
    std::string utf8;
    decoded.toUTF8String(utf8);
    // ICU writes unpaired surrogates as U+FFFD already; checked once more all the same.
    return utf8::repaired(utf8);
}

}  // namespace

std::string compoundTextToUtf8(std::string_view text) {
    // Text between ESC % G and ESC % @ is UTF-8 (how Xlib writes what no ISO 2022 set holds), which
    // ICU's converter does not know: those runs are taken apart.
    constexpr std::string_view utf8Start = "\x1B%G";
    constexpr std::string_view utf8End = "\x1B%@";
    std::string result;
    while (!text.empty()) {
        const auto start = text.find(utf8Start);
        result += iso2022ToUtf8(text.substr(0, start));
        if (start == std::string_view::npos) break;
        text.remove_prefix(start + utf8Start.size());
        const auto end = text.find(utf8End);
        result += utf8::repaired(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + utf8End.size());
    }
    return result;
}

std::string decodeX11Text(std::string_view bytes, X11TextEncoding encoding) {
    const auto text = firstText(bytes);
    switch (encoding) {
        case X11TextEncoding::latin1: return latin1ToUtf8(text);
        case X11TextEncoding::compoundText: return compoundTextToUtf8(text);
        case X11TextEncoding::utf8: break;
    }
    return utf8::repaired(text);
}

std::optional<std::string> decodeWindowTitle(std::optional<std::string_view> netWmName,
                                             std::optional<std::string_view> wmName, X11TextEncoding wmNameEncoding) {
    if (netWmName) return decodeX11Text(*netWmName, X11TextEncoding::utf8);
    if (!wmName) return std::nullopt;
    return decodeX11Text(*wmName, wmNameEncoding);
}

std::optional<std::string> decodeTextProperty(std::string_view value) {
    auto text = decodeX11Text(value, X11TextEncoding::latin1);
    if (text.empty()) return std::nullopt;
    return text;
}

X11WindowClassNames decodeWindowClass(std::string_view value) {
    const auto end = value.find('\0');
    const auto instance = value.substr(0, end);
    const auto rest = end == std::string_view::npos ? std::string_view() : value.substr(end + 1);
    return {decodeX11Text(instance, X11TextEncoding::latin1), decodeX11Text(rest, X11TextEncoding::latin1)};
}

}  // namespace torvane::os
