/*
 * Turns macros set by the build into a bundle record, filled anew on each call. A build that
 * leaves one of them undefined stops at the #error below.
 */
#include "OS/MainBundle.hpp"

#include <string>

#if !defined(TORVANE_BUNDLE_IDENTIFIER) || !defined(TORVANE_VERSION) || !defined(TORVANE_BUILD_NUMBER) || \
    !defined(TORVANE_UPDATE_PUBLIC_KEY)
#error "The build must define the bundle identifier, version, build number and update key of the program"
#endif

namespace torvane::os {

BundleInfo mainBundleInfo() {
    BundleInfo bundle{.bundleIdentifier = std::string(TORVANE_BUNDLE_IDENTIFIER)};
    bundle.infoDictionary[std::string(BundleInfoKey::identifier)] = TORVANE_BUNDLE_IDENTIFIER;
    bundle.infoDictionary[std::string(BundleInfoKey::name)] = "Torvane";
    bundle.infoDictionary[std::string(BundleInfoKey::shortVersion)] = TORVANE_VERSION;
    bundle.infoDictionary[std::string(BundleInfoKey::version)] = TORVANE_BUILD_NUMBER;
    // The #error check accepts a macro that is defined but empty, so emptiness is tested here and
    // such a build gets no key entry at all.
    if (const std::string key = TORVANE_UPDATE_PUBLIC_KEY; !key.empty()) {
        bundle.infoDictionary[std::string(updatePublicKeyInfoKey)] = key;
    }
    return bundle;
}

}  // namespace torvane::os
