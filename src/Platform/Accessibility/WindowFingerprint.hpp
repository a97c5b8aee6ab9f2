#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"

namespace torvane {

// The traits by which a window is found again in a later snapshot: kept by the focus history,
// workspaces and focus candidates, and compared with `matches`, not with `==`.
struct WindowFingerprint {
    os::ProcessID ownerPID = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<os::WindowID> cgWindowID;
    std::string title;
    std::optional<std::string> accessibilityIdentifier;
    std::optional<std::string> document;
    std::string role;
    std::string subrole;
    std::optional<Rect> bounds;
    std::int64_t stableSortHint = 0;
    std::vector<os::SpaceID> spaceIDs;

    // The window's own traits plus the bundle identifier of the app that owns it.
    static WindowFingerprint of(const WindowSnapshot& window, std::optional<std::string> bundleIdentifier);
    // The same, taking the window's texts and Spaces from a snapshot nobody reads after.
    static WindowFingerprint of(WindowSnapshot&& window, std::optional<std::string> bundleIdentifier);

    // Whether two fingerprints name the same window: the same owner and bundle, then the window
    // number when both have one, else an equal identifier, an equal document (of the same kind of
    // window), or the same title and kind with bounds within 8 points, or finally the same sort
    // hint. Symmetric; Spaces take no part.
    bool matches(const WindowFingerprint& other) const;

    bool operator==(const WindowFingerprint&) const = default;
};

}  // namespace torvane

template <>
struct std::hash<torvane::WindowFingerprint> {
    std::size_t operator()(const torvane::WindowFingerprint& fingerprint) const noexcept;
};
