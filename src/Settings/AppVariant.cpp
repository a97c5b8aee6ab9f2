/*
 * Maps bundle identifiers to build variants, display names and logo names, and converts variants
 * to and from their raw texts. The functions for the current build feed the identifier set at
 * compile time into the general ones, which take any identifier and so do not depend on the build.
 * The display name is chosen from the identifier, not from the variant, because two identifiers
 * share the release variant but not the name.
 */
#include "Settings/AppVariant.hpp"

#include <array>

#ifndef TORVANE_BUNDLE_IDENTIFIER
#error "TORVANE_BUNDLE_IDENTIFIER must name the bundle identifier of this build variant"
#endif

namespace torvane {

std::string_view rawValue(AppVariant variant) {
    switch (variant) {
    case AppVariant::debug: return "debug";
    case AppVariant::visualInspection: return "visual_inspection";
    case AppVariant::release: return "release";
    case AppVariant::unknown: return "unknown";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "unknown";
}

std::optional<AppVariant> appVariantFromRawValue(std::string_view raw) {
    for (const auto variant :
         std::array{AppVariant::debug, AppVariant::visualInspection, AppVariant::release, AppVariant::unknown}) {
        // Searching through `rawValue` keeps both directions in step, but a new variant must also
        // be added to the array above or its text will not be recognized.
        if (rawValue(variant) == raw) return variant;
    }
    return std::nullopt;
}

std::string_view currentBundleIdentifier() { return TORVANE_BUNDLE_IDENTIFIER; }

AppVariant appVariant(std::optional<std::string_view> bundleIdentifier) {
    if (!bundleIdentifier) return AppVariant::unknown;
    if (*bundleIdentifier == debugBundleIdentifier) return AppVariant::debug;
    if (*bundleIdentifier == visualInspectionBundleIdentifier) return AppVariant::visualInspection;
    if (*bundleIdentifier == releaseBundleIdentifier || *bundleIdentifier == publicBundleIdentifier) {
        return AppVariant::release;
    }
    return AppVariant::unknown;
}

AppVariant currentAppVariant() { return appVariant(currentBundleIdentifier()); }

std::string appVariantDisplayName(std::optional<std::string_view> bundleIdentifier) {
    // An empty optional compares unequal to every identifier, so a missing one needs no test of
    // its own and falls through to the last return.
    if (bundleIdentifier == debugBundleIdentifier) return "Torvane Debug";
    if (bundleIdentifier == visualInspectionBundleIdentifier) return "Torvane Visual Inspection";
    if (bundleIdentifier == releaseBundleIdentifier) return "Torvane Release";
    return "Torvane";
}

std::string appLogoImageName(std::optional<std::string_view> bundleIdentifier) {
    if (bundleIdentifier == debugBundleIdentifier || bundleIdentifier == visualInspectionBundleIdentifier) {
        return "torvane.debug.logo";
    }
    return "torvane.logo";
}

std::string appLogoImageName() { return appLogoImageName(currentBundleIdentifier()); }

}  // namespace torvane
