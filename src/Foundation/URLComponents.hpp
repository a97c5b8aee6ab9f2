#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// One query item: "name=value", or a bare "name" with no value.
struct URLQueryItem {
    std::string name;
    std::optional<std::string> value{};

    bool operator==(const URLQueryItem&) const = default;
};

// A URL split into its components by the generic syntax of RFC 3986. Host, path and query item
// names and values are percent-decoded; a "+" stays a plus sign. Absent and empty differ: "a:b"
// has no host and "a:///b" an empty one; "a://h/#" has an empty fragment.
struct URLComponents {
    std::optional<std::string> scheme{};
    std::optional<std::string> user{};
    std::optional<std::string> password{};
    std::optional<std::string> host{};
    std::optional<std::string> port{};  // the digits as written (perhaps none)
    std::string path{};
    // Split at "&" and at each item's first "="; an empty query has no items.
    std::optional<std::vector<URLQueryItem>> queryItems{};
    std::optional<std::string> fragment{};

    bool operator==(const URLComponents&) const = default;

    // Nothing when the text is no URL: a character that a URL cannot hold unencoded (blanks,
    // control characters, anything beyond ASCII), a broken percent escape, a scheme of the wrong
    // form, or an escape that decodes to text that is not UTF-8.
    static std::optional<URLComponents> parse(std::string_view text);
};

// `text` with every byte that is not unreserved (letters, digits, "-", ".", "_", "~") written as
// a percent escape: safe in a path segment and in a query name or value.
std::string percentEncoded(std::string_view text);

}  // namespace torvane
