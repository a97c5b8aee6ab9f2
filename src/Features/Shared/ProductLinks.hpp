#pragma once

#include <string_view>

namespace torvane {

// The outside web addresses the program opens in the user's browser. They are build settings
// (the top-level CMakeLists), so that a build for another web service changes them in one place.
struct ProductLinks {
    // The HTTPS origin of the product's web service: the user guide lives under "/guide", the
    // website is its root and feedback posts to "/api/contact".
    static std::string_view webServiceURL();
    // The X share-intent endpoint, which takes the query keys "text" and "url".
    static std::string_view xShareURL();
    // A Mastodon instance's share endpoint, which takes the query key "text".
    static std::string_view mastodonShareURL();
    // The product's social account handle, without the "@".
    static std::string_view socialHandle();
};

}  // namespace torvane
