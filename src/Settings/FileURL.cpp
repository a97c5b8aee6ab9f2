/*
 * Converts between file system paths and percent-encoded file URL texts, and normalizes them
 * without disk access. A URL can be made only by building it from a path or by parsing a text, and
 * both ensure a slash after the scheme and valid escapes. The path accessors rely on that when
 * they cut the text apart and decode it.
 */
#include "Settings/FileURL.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

constexpr std::string_view scheme = "file://";

bool isUnreservedInPath(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // '%', '?' and '#' are missing from this set on purpose: unescaped, the first would read as an
    // escape and the others would end the path.
    return std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string percentEncoded(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        // Bytes above 127 can be negative as `char`; unsigned, they format as two hex digits, so
        // the UTF-8 bytes of "é" become "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreservedInPath(byte)) {
            out += c;
        } else {
            out += fmt::format("%{:02X}", byte);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" passes with 2 < 3, while a trailing "%4"
        // fails.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "%41" this is 4 * 16 + 1 = 65, the letter "A".
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// The encoded path part of a file URL text, without query or fragment.
std::string_view encodedPathOf(std::string_view text) {
    std::string_view rest = text.substr(scheme.size());
    // Skips a host such as "localhost". Needs a slash after the scheme, since `substr` throws when
    // `find` returns npos.
    rest = rest.substr(rest.find('/'));
    return rest.substr(0, rest.find_first_of("?#"));
}

}  // namespace

FileURL FileURL::fromPath(const std::filesystem::path& path, bool isDirectory) {
    std::string text = path.string();
    // A URL without a leading slash would read its first component as a host name.
    if (!text.starts_with('/')) text.insert(text.begin(), '/');
    if (isDirectory && (text.empty() || text.back() != '/')) text += '/';
    return FileURL(std::string(scheme) + percentEncoded(text));
}

std::optional<FileURL> FileURL::parse(std::string_view text) {
    if (text.starts_with('/')) return fromPath(std::string(text));
    if (text.size() < scheme.size() || !std::equal(scheme.begin(), scheme.end(), text.begin(), [](char a, char b) {
            return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
        })) {
        return std::nullopt;
    }
    const std::string_view afterScheme = text.substr(scheme.size());
    const std::size_t slash = afterScheme.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = afterScheme.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    // The decoded text is dropped; this only refuses broken escapes here, so that `path` need not
    // fall back to the root later.
    if (!percentDecoded(encodedPathOf(text))) return std::nullopt;
    return FileURL(std::string(text));
}

std::filesystem::path FileURL::path() const {
    std::string decoded = percentDecoded(encodedPathOf(text_)).value_or("/");
    while (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
    return decoded;
}

FileURL FileURL::standardized() const {
    const std::string decoded = percentDecoded(encodedPathOf(text_)).value_or("/");
    // Read before normalizing, because the loop below strips trailing slashes and `fromPath` has
    // to restore the one that marks a folder.
    const bool isDirectory = decoded.size() > 1 && decoded.back() == '/';
    // Normalizing can itself leave a trailing slash: "/a/b/.." gives "/a/".
    std::string normal = std::filesystem::path(decoded).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return fromPath(normal, isDirectory);
}

std::string FileURL::lastPathComponent() const {
    const std::filesystem::path full = path();
    // The root has an empty file name, so it is handled apart. For other paths `path` has already
    // dropped the trailing slash, which would also make the name empty.
    if (full == "/") return "/";
    return full.filename().string();
}

FileURL FileURL::decode(const SettingsValue& value) {
    const std::string text = value.text();
    if (auto url = parse(text)) return std::move(*url);
    value.fail(SettingsDecodingError::Kind::dataCorrupted, "Invalid file URL: " + text);
}

}  // namespace torvane
