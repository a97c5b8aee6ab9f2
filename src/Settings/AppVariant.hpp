#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// The build variants; they differ only in their bundle identifier.
enum class AppVariant { debug, visualInspection, release, unknown };

inline constexpr std::string_view publicBundleIdentifier = "dev.brandvik.Torvane";
inline constexpr std::string_view debugBundleIdentifier = "dev.brandvik.Torvane.debug";
inline constexpr std::string_view releaseBundleIdentifier = "dev.brandvik.Torvane.release";
inline constexpr std::string_view visualInspectionBundleIdentifier = "dev.brandvik.Torvane.visual-inspection";

// "debug", "visual_inspection", "release", "unknown".
std::string_view rawValue(AppVariant variant);
// Exactly the four raw values; anything else gives nothing.
std::optional<AppVariant> appVariantFromRawValue(std::string_view rawValue);

// The bundle identifier this build was made with.
std::string_view currentBundleIdentifier();

// Exact, case-sensitive. The public identifier counts as release; any other identifier, or none,
// is unknown.
AppVariant appVariant(std::optional<std::string_view> bundleIdentifier);
// The variant of this build, from its bundle identifier.
AppVariant currentAppVariant();

// The variant's display name, also the name of the app's own folders: "Torvane Debug",
// "Torvane Visual Inspection", "Torvane Release", or "Torvane" for the public and any other
// identifier and for none.
std::string appVariantDisplayName(std::optional<std::string_view> bundleIdentifier);

// "torvane.debug.logo" for the debug and visual-inspection identifiers, else "torvane.logo".
std::string appLogoImageName(std::optional<std::string_view> bundleIdentifier);
std::string appLogoImageName();

}  // namespace torvane

template <>
struct std::hash<torvane::AppVariant> {
    std::size_t operator()(torvane::AppVariant variant) const {
        return std::hash<std::string_view>{}(torvane::rawValue(variant));
    }
};
