/*
 * Renders a window snapshot as one line of log text and computes its hash. The text is put
 * together by small helpers that write an absent value as "nil", so a partly read window still
 * gives a complete line.
 */
#include "Platform/Accessibility/WindowSnapshot.hpp"

#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Foundation/HashCombine.hpp"

namespace torvane {

namespace {

// Whole points, truncated toward zero; a coordinate with no integer form is written as it is.
std::string coordinateText(double value) {
    // Converting a double outside the 64-bit range is undefined, and the limit lies just under the
    // largest value, about 9.22e18. So 1439.9 gives 1439 and -0.5 gives 0, while NaN and
    // infinities take the line below.
    if (std::isfinite(value) && std::abs(value) < 9.2e18) return fmt::format("{}", static_cast<std::int64_t>(value));
    return fmt::format("{}", value);
}

std::string boundsText(const std::optional<Rect>& bounds) {
    if (!bounds) return "nil";
    return fmt::format("x:{},y:{},w:{},h:{}", coordinateText(bounds->origin.x), coordinateText(bounds->origin.y),
                       coordinateText(bounds->width()), coordinateText(bounds->height()));
}

template <typename T>
std::string optionalNumber(const std::optional<T>& value) {
    return value ? fmt::format("{}", *value) : std::string("nil");
}

}  // namespace

std::string WindowSnapshot::diagnosticDescription() const {
    // Doubled braces print as literal ones, so absent bounds read `bounds={nil}`. The id is cut to
    // its first eight characters.
    return fmt::format("id={} cg={} spaces=[{}] activeSpace={} focused={} minimized={} bounds={{{}}} title=\"{}\"",
                       id.text().substr(0, 8), optionalNumber(cgWindowID), fmt::join(spaceIDs, ","),
                       optionalNumber(activeSpaceID), isFocused, isMinimized, boundsText(bounds), title);
}

}  // namespace torvane

// Covers the same fields as the defaulted equality. A field dropped from equality must be dropped
// here too, or equal snapshots could hash differently.
std::size_t std::hash<torvane::WindowSnapshot>::operator()(const torvane::WindowSnapshot& window) const noexcept {
    using torvane::hashCombine;
    std::size_t seed = 0;
    hashCombine(seed, window.id);
    hashCombine(seed, window.ownerPID);
    hashCombine(seed, window.title);
    hashCombine(seed, window.accessibilityIdentifier);
    hashCombine(seed, window.document);
    hashCombine(seed, window.role);
    hashCombine(seed, window.subrole);
    hashCombine(seed, window.isMinimized);
    hashCombine(seed, window.isFocused);
    hashCombine(seed, window.bounds);
    hashCombine(seed, window.stableSortHint);
    hashCombine(seed, window.cgWindowID);
    hashCombine(seed, window.spaceIDs);
    hashCombine(seed, window.activeSpaceID);
    return seed;
}
