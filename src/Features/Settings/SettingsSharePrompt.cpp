/*
 * Builds the website address once from the web service's address, then the two share links around
 * it. Each query value passes through percentEncoded before it is placed after its name.
 */
#include "Features/Settings/SettingsSharePrompt.hpp"

#include <fmt/format.h>

#include "Features/Shared/ProductLinks.hpp"
#include "Foundation/URLComponents.hpp"

namespace torvane {

const std::string& SettingsSharePrompt::websiteURL() {
    static const std::string url = [] {
        // Trailing slashes go first, so an origin with none or several still ends in exactly one;
        // an empty origin gives "/" alone.
        std::string origin(ProductLinks::webServiceURL());
        while (!origin.empty() && origin.back() == '/') origin.pop_back();
        return origin + "/";
    }();
    return url;
}

std::string SettingsSharePrompt::shareOnXURL() {
    const auto text = fmt::format("I use @{} to jump between apps and windows faster on Linux.", ProductLinks::socialHandle());
    return fmt::format("{}?text={}&url={}", ProductLinks::xShareURL(), percentEncoded(text), percentEncoded(websiteURL()));
}

std::string SettingsSharePrompt::shareOnMastodonURL() {
    const auto text = "I use Torvane to jump between apps and windows faster on Linux. " + websiteURL();
    return fmt::format("{}?text={}", ProductLinks::mastodonShareURL(), percentEncoded(text));
}

}  // namespace torvane
