#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

namespace torvane {

// The spacing scale of every settings view, in points: 2 apart up to 12, then 4 apart up to 24,
// then 8 apart. There is no 14, 18 or 28.
enum class Spacing {
    noSpacing,
    micro,
    tiny,
    extraSmall,
    small,
    medium,
    large,
    extraLarge,
    extraExtraLarge,
    extraExtraExtraLarge,
    section,
    page,
    pageWide,
};

// The corner radii of every settings view, in points. There is no 8.
enum class CornerRadius { none, extraSmall, small, medium, large, extraLarge, extraExtraLarge };

inline constexpr std::array allSpacings{Spacing::noSpacing,       Spacing::micro,         Spacing::tiny,
                                        Spacing::extraSmall,      Spacing::small,         Spacing::medium,
                                        Spacing::large,           Spacing::extraLarge,    Spacing::extraExtraLarge,
                                        Spacing::extraExtraExtraLarge, Spacing::section, Spacing::page,
                                        Spacing::pageWide};
inline constexpr std::array allCornerRadii{CornerRadius::none,  CornerRadius::extraSmall, CornerRadius::small,
                                           CornerRadius::medium, CornerRadius::large,     CornerRadius::extraLarge,
                                           CornerRadius::extraExtraLarge};

constexpr double points(Spacing spacing) {
    constexpr std::array<double, allSpacings.size()> table{0, 2, 4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 48};
    return table[static_cast<std::size_t>(spacing)];
}

constexpr double points(CornerRadius radius) {
    constexpr std::array<double, allCornerRadii.size()> table{0, 4, 6, 10, 12, 16, 20};
    return table[static_cast<std::size_t>(radius)];
}

// The token whose points equal `value` exactly; nothing for any other value (14, 12.5, ...).
constexpr std::optional<Spacing> spacingFromPoints(double value) {
    for (const auto spacing : allSpacings) {
        if (points(spacing) == value) return spacing;
    }
    return std::nullopt;
}

constexpr std::optional<CornerRadius> cornerRadiusFromPoints(double value) {
    for (const auto radius : allCornerRadii) {
        if (points(radius) == value) return radius;
    }
    return std::nullopt;
}

}  // namespace torvane

template <>
struct std::hash<torvane::Spacing> {
    std::size_t operator()(torvane::Spacing spacing) const { return std::hash<double>{}(torvane::points(spacing)); }
};

template <>
struct std::hash<torvane::CornerRadius> {
    std::size_t operator()(torvane::CornerRadius radius) const { return std::hash<double>{}(torvane::points(radius)); }
};
