/*
 * Builds the traits that identify a window from a snapshot and decides whether two sets of traits
 * describe the same window. Both `of` overloads go through one template, which copies or moves the
 * texts depending on how the snapshot was passed. `matches` tries the traits in a fixed order and
 * returns at the first one that settles the question, while the hash covers the whole struct and
 * so agrees with `==`, not with `matches`.
 */
#include "Platform/Accessibility/WindowFingerprint.hpp"

#include <utility>

#include "Foundation/HashCombine.hpp"

namespace torvane {

namespace {

constexpr double boundsTolerance = 8.0;

// Two absent or two empty texts are not agreement; otherwise windows that merely lack an
// identifier would match each other.
bool presentNonEmptyAndEqual(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b && !a->empty() && *a == *b;
}

// The fingerprint of a snapshot it copies from or, given one nobody reads after, takes from.
template <typename Window>
WindowFingerprint fingerprintOf(Window&& window, std::optional<std::string> bundleIdentifier) {
    // Each forward moves out one member only, so the lines after it still read members that are
    // intact.
    return WindowFingerprint{window.ownerPID,
                             std::move(bundleIdentifier),
                             window.cgWindowID,
                             std::forward<Window>(window).title,
                             std::forward<Window>(window).accessibilityIdentifier,
                             std::forward<Window>(window).document,
                             std::forward<Window>(window).role,
                             std::forward<Window>(window).subrole,
                             window.bounds,
                             window.stableSortHint,
                             std::forward<Window>(window).spaceIDs};
}

}  // namespace

WindowFingerprint WindowFingerprint::of(const WindowSnapshot& window, std::optional<std::string> bundleIdentifier) {
    return fingerprintOf(window, std::move(bundleIdentifier));
}

WindowFingerprint WindowFingerprint::of(WindowSnapshot&& window, std::optional<std::string> bundleIdentifier) {
    return fingerprintOf(std::move(window), std::move(bundleIdentifier));
}

bool WindowFingerprint::matches(const WindowFingerprint& other) const {
    if (ownerPID != other.ownerPID) return false;
    if (bundleIdentifier != other.bundleIdentifier) return false;
    // Two numbers decide either way: 7 against 9 is no match even when the identifiers agree. The
    // later tests run only when a side has no number.
    if (cgWindowID && other.cgWindowID) return *cgWindowID == *other.cgWindowID;
    if (presentNonEmptyAndEqual(accessibilityIdentifier, other.accessibilityIdentifier)) return true;
    if (presentNonEmptyAndEqual(document, other.document) && role == other.role && subrole == other.subrole) {
        return true;
    }
    if (title != other.title || role != other.role || subrole != other.subrole) return false;
    // Bounds can confirm a match but not refuse one: a window moved far away still matches when
    // the sort hints are equal.
    if (bounds && other.bounds && bounds->isApproximatelyEqual(*other.bounds, boundsTolerance)) return true;
    return stableSortHint == other.stableSortHint;
}

}  // namespace torvane

std::size_t std::hash<torvane::WindowFingerprint>::operator()(const torvane::WindowFingerprint& fingerprint) const noexcept {
    using torvane::hashCombine;
    // Fingerprints that `matches` accepts can hash differently, for example after a title change,
    // so a hashed lookup finds exact equals only.
    std::size_t seed = 0;
    hashCombine(seed, fingerprint.ownerPID);
    hashCombine(seed, fingerprint.bundleIdentifier);
    hashCombine(seed, fingerprint.cgWindowID);
    hashCombine(seed, fingerprint.title);
    hashCombine(seed, fingerprint.accessibilityIdentifier);
    hashCombine(seed, fingerprint.document);
    hashCombine(seed, fingerprint.role);
    hashCombine(seed, fingerprint.subrole);
    hashCombine(seed, fingerprint.bounds);
    hashCombine(seed, fingerprint.stableSortHint);
    hashCombine(seed, fingerprint.spaceIDs);
    return seed;
}
