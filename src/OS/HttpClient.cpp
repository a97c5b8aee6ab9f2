/*
 * Decides which addresses a request may go to: https passes with any non-empty host, http only
 * when the host is a loopback one.
 */
#include "OS/HttpClient.hpp"

#include <algorithm>
#include <charconv>

#include "Foundation/Utf8.hpp"
#include "Foundation/URLComponents.hpp"

namespace torvane::os {
namespace {

// The loopback network of IPv4 written as four decimal numbers, the name that always means this
// machine, and the IPv6 loopback address.
bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    int parts = 0;
    int first = -1;
    std::size_t position = 0;
    // With `<=`, a trailing dot leads to one more pass with an empty part, so "127.0.0.1." is
    // refused, as is an empty host.
    while (position <= host.size()) {
        const auto dot = std::min(host.find('.', position), host.size());
        const std::string_view part = host.substr(position, dot - position);
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must fill the whole part: "1x" stops early and fails.
        if (part.empty() || error != std::errc{} || end != part.data() + part.size() || value < 0 || value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        position = dot + 1;
    }
    return parts == 4 && first == 127;
}

}  // namespace

bool isUsableWebAddress(std::string_view url) {
    const auto components = URLComponents::parse(url);
    if (!components || !components->scheme || !components->host || components->host->empty()) return false;
    const std::string scheme = utf8::lowercased(*components->scheme);
    if (scheme == "https") return true;
    return scheme == "http" && isLoopbackHost(utf8::lowercased(*components->host));
}

}  // namespace torvane::os
