#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// Options of a window-list request, with the platform's bit values.
namespace WindowListOption {
inline constexpr std::uint32_t all = 0;
// Only windows that are on screen now: on a Space being shown, not minimized, not hidden.
inline constexpr std::uint32_t onScreenOnly = 1 << 0;
inline constexpr std::uint32_t onScreenAboveWindow = 1 << 1;
inline constexpr std::uint32_t onScreenBelowWindow = 1 << 2;
inline constexpr std::uint32_t includingWindow = 1 << 3;
// Leaves out the desktop's own windows (the desktop picture, desktop icons).
inline constexpr std::uint32_t excludeDesktopElements = 1 << 4;
}  // namespace WindowListOption

// One entry of the window list, as typed values. What a window server may leave out of an entry
// is optional: a reader takes an absent layer as 0 and an absent opacity as opaque, and an entry
// without bounds names no window it can use.
struct WindowInfo {
    WindowID number = 0;
    ProcessID ownerPID = 0;
    std::optional<std::string> ownerName;
    // In the window server's space.
    std::optional<Rect> bounds;
    std::optional<std::int64_t> layer;
    std::optional<double> alpha;
    std::optional<std::string> name;
    // True only for windows on screen.
    bool isOnscreen = false;

    bool operator==(const WindowInfo&) const = default;
};

// A window list, front to back. Shared and never changed once handed out.
using WindowInfoList = std::shared_ptr<const std::vector<WindowInfo>>;

// One entry of the window list with its position in the whole list (0 for the frontmost entry).
struct PositionedWindowInfo {
    std::size_t position = 0;
    WindowInfo entry;
    bool operator==(const PositionedWindowInfo&) const = default;
};

// The window server's view of every process's windows. Its coordinate space has its origin at the
// top left of the primary display, y growing downwards. Main thread.
class WindowServer {
public:
    virtual ~WindowServer() = default;

    // The window list, front to back. Without `onScreenOnly` it holds the windows of every Space,
    // minimized ones too. Null when the window server gives no list. `relativeToWindow` matters
    // only for the above/below/including options. The list is shared and never changes once
    // handed out, so a caller may keep it as long as it likes and an implementation may hand the
    // same list out again while nothing has changed.
    virtual WindowInfoList copyWindowInfo(std::uint32_t options, WindowID relativeToWindow) = 0;

    // The entries of `owner`'s windows in the list `copyWindowInfo(options, 0)` would give now,
    // front to back, each with its position in that list: what a reader of one app's windows
    // would pick out of the whole list, without the list. Nothing when this window server does not
    // answer it for these options, or gives no list; the caller reads the whole list then.
    virtual std::optional<std::vector<PositionedWindowInfo>> copyWindowInfoOfOwner(ProcessID /*owner*/,
                                                                                   std::uint32_t /*options*/) {
        return std::nullopt;
    }

    // A count that moves on whenever anything a reader sees of `owner`'s windows changes, other
    // than which Space is shown, which window has the focus and the stacking order: a window
    // opened or closed, moved or resized, retitled, minimized or restored, hidden or shown with
    // its app, or moved to another Space. Equal counts mean nothing of that changed in between.
    // Nothing when this window server keeps no such count: then anything may have changed.
    virtual std::optional<std::uint64_t> windowChangeCount(ProcessID /*owner*/) { return std::nullopt; }

    // The frontmost on-screen window under a point given in screen space (origin at the bottom
    // left of the primary display, y up), or nothing.
    virtual std::optional<WindowID> windowNumberAt(Point screenPoint) = 0;
};

}  // namespace torvane::os
