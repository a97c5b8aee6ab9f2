#include "Platform/Accessibility/WindowFingerprint.hpp"

#include <utility>

#include "Foundation/HashCombine.hpp"

namespace torvane {

namespace {

constexpr double boundsTolerance = 8.0;

bool presentNonEmptyAndEqual(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b && !a->empty() && *a == *b;
}

}  // namespace

WindowFingerprint WindowFingerprint::of(const WindowSnapshot& window, std::optional<std::string> bundleIdentifier) {
    return WindowFingerprint{window.ownerPID,  std::move(bundleIdentifier),  window.cgWindowID,
                             window.title,     window.accessibilityIdentifier, window.document,
                             window.role,      window.subrole,                window.bounds,
                             window.stableSortHint, window.spaceIDs};
}

WindowFingerprint WindowFingerprint::of(WindowSnapshot&& window, std::optional<std::string> bundleIdentifier) {
    return WindowFingerprint{window.ownerPID,
                             std::move(bundleIdentifier),
                             window.cgWindowID,
                             std::move(window.title),
                             std::move(window.accessibilityIdentifier),
                             std::move(window.document),
                             std::move(window.role),
                             std::move(window.subrole),
                             window.bounds,
                             window.stableSortHint,
                             std::move(window.spaceIDs)};
}

bool WindowFingerprint::matches(const WindowFingerprint& other) const {
    if (ownerPID != other.ownerPID) return false;
    if (bundleIdentifier != other.bundleIdentifier) return false;
    if (cgWindowID && other.cgWindowID) return *cgWindowID == *other.cgWindowID;
    if (presentNonEmptyAndEqual(accessibilityIdentifier, other.accessibilityIdentifier)) return true;
    if (presentNonEmptyAndEqual(document, other.document) && role == other.role && subrole == other.subrole) {
        return true;
    }
    if (title != other.title || role != other.role || subrole != other.subrole) return false;
    if (bounds && other.bounds && bounds->isApproximatelyEqual(*other.bounds, boundsTolerance)) return true;
    return stableSortHint == other.stableSortHint;
}

}  // namespace torvane

std::size_t std::hash<torvane::WindowFingerprint>::operator()(const torvane::WindowFingerprint& fingerprint) const noexcept {
    using torvane::hashCombine;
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
