#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "Foundation/Uuid.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane {

// Another app's window as it was read through the accessibility interface at one moment. The
// switching, layout and history code hold these, never live elements: `id` is the key under which
// the window provider keeps the window's live handle, and stays the same across reads for as long
// as the provider recognises the window.
struct WindowSnapshot {
    Uuid id;
    os::ProcessID ownerPID = 0;
    std::string title;
    std::optional<std::string> accessibilityIdentifier;
    // A path or URL text.
    std::optional<std::string> document;
    // Possibly empty.
    std::string role;
    std::string subrole;
    bool isMinimized = false;
    // The window was its app's focused window.
    bool isFocused = false;
    // In screen space (origin at the bottom left of the primary screen, y up); absent when the
    // frame could not be read.
    std::optional<Rect> bounds;
    // The window's place in its app's window list or in the window server's list; windows are
    // listed in this order.
    std::int64_t stableSortHint = 0;
    std::optional<os::WindowID> cgWindowID;
    std::vector<os::SpaceID> spaceIDs;
    // The Space that was active when the snapshot was taken.
    std::optional<os::SpaceID> activeSpaceID;

    // One line for diagnostic log lines: id, window number, Spaces, focus and minimized flags,
    // bounds and the quoted title, e.g. `id=0F1E2D3C cg=4711 spaces=[3,7] activeSpace=3
    // focused=true minimized=false bounds={x:0,y:25,w:1440,h:875} title="Inbox"`.
    std::string diagnosticDescription() const;

    bool operator==(const WindowSnapshot&) const = default;
};

}  // namespace torvane

template <>
struct std::hash<torvane::WindowSnapshot> {
    std::size_t operator()(const torvane::WindowSnapshot& window) const noexcept;
};
