/*
 * Splits a URL into decoded components and, in the other direction, escapes text for use inside
 * one. `parse` first checks the whole text for permitted characters and complete escapes, and the
 * later decoding relies on that check. It then cuts the fragment and the query off the back, takes
 * scheme and authority from the front, and what remains is the path. Pieces are cut while still
 * encoded and decoded afterwards, so an escaped delimiter never splits anything. A helper that
 * fails makes the whole parse return nothing.
 */
#include "Foundation/URLComponents.hpp"

#include <cstddef>

#include "Foundation/Utf8.hpp"

namespace torvane {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// Unreserved, reserved (gen-delims and sub-delims) and the "%" of an escape.
bool isURLCharacter(char c) {
    if (isUnreserved(c)) return true;
    switch (c) {
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
    case '%': return true;
    default: return false;
    }
}

// Expects a character that `isHexDigit` accepts; any other would reach one of these subtractions
// and give a meaningless number.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Decodes the escapes of a text whose escapes are known to be well formed; nothing when the
// result is not UTF-8.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%') {
            // "%2F" gives 2 * 16 + 15 = 47, the slash. Both reads stay in bounds because
            // `hasValidCharacters` ran first and no delimiter that cuts a piece can lie inside a
            // checked escape.
            decoded += static_cast<char>(hexValue(text[index + 1]) * 16 + hexValue(text[index + 2]));
            index += 2;
        } else {
            decoded += text[index];
        }
    }
    // Checked on the whole result, since one character may span several escapes: "%C3%A9" is valid
    // together, "%C3" alone is not.
    std::size_t badOffset = 0;
    if (!utf8::isValid(decoded, badOffset)) return std::nullopt;
    return decoded;
}

bool hasValidCharacters(std::string_view text) {
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        if (!isURLCharacter(c)) return false;
        // In "a%4" the "%" is at index 1 and 1 + 2 reaches the size 3, so the text is refused
        // before a digit past the end is read.
        if (c == '%' && (index + 2 >= text.size() || !isHexDigit(text[index + 1]) || !isHexDigit(text[index + 2]))) {
            return false;
        }
    }
    return true;
}

bool isValidScheme(std::string_view scheme) {
    if (scheme.empty() || !isAlpha(scheme.front())) return false;
    for (char c : scheme) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// Takes the text between "//" and the next "/". Fields are filled as they are decoded, so after a
// false return `components` may be half set and must be dropped.
bool splitAuthority(std::string_view authority, URLComponents& components) {
    // The last "@" ends the user information, so in "a@b@h" the user is "a@b" and the host "h".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
        const auto colon = userInfo.find(':');
        auto user = percentDecoded(userInfo.substr(0, colon));
        if (!user) return false;
        components.user = std::move(*user);
        if (colon != std::string_view::npos) {
            auto password = percentDecoded(userInfo.substr(colon + 1));
            if (!password) return false;
            components.password = std::move(*password);
        }
    }
    std::size_t hostEnd = authority.size();
    // A bracketed host holds colons of its own, so the port is looked for only after the bracket:
    // "[::1]:80" has its "]" at 4, `hostEnd` becomes 5 and the port is "80". The brackets stay in
    // the host.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        hostEnd = close + 1;
        if (hostEnd < authority.size() && authority[hostEnd] != ':') return false;
    } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        hostEnd = colon;
    }
    // True whenever a colon follows the host, so "h:" sets an empty port while "h" leaves it
    // absent.
    if (hostEnd < authority.size()) {
        const std::string_view port = authority.substr(hostEnd + 1);
        for (char c : port) {
            if (!isDigit(c)) return false;
        }
        components.port = std::string(port);
    }
    auto host = percentDecoded(authority.substr(0, hostEnd));
    if (!host) return false;
    components.host = std::move(*host);
    return true;
}

// Empty pieces are kept as items: "a=1&&b" gives "a" with value "1", an empty name without value,
// and "b" without value.
std::optional<std::vector<URLQueryItem>> splitQuery(std::string_view query) {
    std::vector<URLQueryItem> items;
    // Without this return the loop would turn an empty query into one item with an empty name.
    if (query.empty()) return items;
    for (;;) {
        const auto ampersand = query.find('&');
        const std::string_view item = query.substr(0, ampersand);
        const auto equals = item.find('=');
        auto name = percentDecoded(item.substr(0, equals));
        if (!name) return std::nullopt;
        URLQueryItem decoded{std::move(*name)};
        if (equals != std::string_view::npos) {
            auto value = percentDecoded(item.substr(equals + 1));
            if (!value) return std::nullopt;
            decoded.value = std::move(*value);
        }
        items.push_back(std::move(decoded));
        if (ampersand == std::string_view::npos) break;
        query.remove_prefix(ampersand + 1);
    }
    return items;
}

}  // namespace

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
    if (!hasValidCharacters(text)) return std::nullopt;
    URLComponents components;
    std::string_view rest = text;

    // The fragment goes first because it may itself contain "?", "/" or ":", which must not be
    // taken for delimiters of the earlier parts.
    if (const auto fragmentStart = rest.find('#'); fragmentStart != std::string_view::npos) {
        auto fragment = percentDecoded(rest.substr(fragmentStart + 1));
        if (!fragment) return std::nullopt;
        components.fragment = std::move(*fragment);
        rest = rest.substr(0, fragmentStart);
    }
    if (const auto queryStart = rest.find('?'); queryStart != std::string_view::npos) {
        components.queryItems = splitQuery(rest.substr(queryStart + 1));
        if (!components.queryItems) return std::nullopt;
        rest = rest.substr(0, queryStart);
    }
    // A colon after the first slash belongs to the path, as in "a/b:c". With no slash, `find`
    // returns npos, the largest value, so the comparison still holds for "a:b".
    if (const auto colon = rest.find(':'); colon != std::string_view::npos && rest.find('/') > colon) {
        const std::string_view scheme = rest.substr(0, colon);
        if (!isValidScheme(scheme)) return std::nullopt;
        components.scheme = std::string(scheme);
        rest.remove_prefix(colon + 1);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto authorityEnd = rest.find('/');
        if (!splitAuthority(rest.substr(0, authorityEnd), components)) return std::nullopt;
        rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    }
    // Decoding loses the difference between a separator and an escaped slash: "a%2Fb" and "a/b"
    // give the same path.
    auto path = percentDecoded(rest);
    if (!path) return std::nullopt;
    components.path = std::move(*path);
    return components;
}

// Works byte by byte, so "é" becomes "%C3%A9". "%" is escaped too, which means encoding a text
// twice changes it again.
std::string percentEncoded(std::string_view text) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        if (isUnreserved(c)) {
            encoded += c;
        } else {
            // Made unsigned so that bytes from 0x80 up shift to an index of 8 to 15 instead of a
            // negative one where char is signed.
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += hexDigits[byte >> 4];
            encoded += hexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

}  // namespace torvane
