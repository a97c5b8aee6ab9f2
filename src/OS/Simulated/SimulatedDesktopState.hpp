#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.hpp"
#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "OS/WindowServer.hpp"
#include "OS/Simulated/DesktopDescription.hpp"

namespace torvane::os {

// The live records of the simulated desktop. Frames are in the window server's space.

struct SimulatedDisplay {
    DisplayID id = 0;
    std::string uuid;
    Rect bounds;
    Rect visibleBounds;
    std::vector<SpaceID> spaces;
    SpaceID currentSpace = 0;
    bool builtIn = false;
};

struct SimulatedWindow {
    WindowID number = 0;
    ProcessID owner = 0;
    std::uint64_t elementID = 0;
    // The window as it stands: `frame` is what readers see now, `space`, `allSpaces`, `display`
    // and `minimized` are live. Its `focused` and `main` flags are not used: the app keeps those.
    WindowDescription state;
    // A written frame that shows only from `pendingDue` on.
    std::optional<Rect> pendingFrame;
    MonotonicTime pendingDue{};
    // A count of the changes of what the window list shows of it, besides whether it is on screen.
    std::uint64_t listedVersion = 0;
    // The window server's own bookkeeping: which of its lists holds the window's entry, where,
    // and what the entry shows.
    struct ListEntry {
        std::uint64_t build = 0;
        std::size_t slot = 0;
        bool listed = false;
        std::uint64_t version = 0;
        bool onScreen = false;
    };
    ListEntry listEntry;
    // The window's entry as one app's entries are handed out apart: copied out again until what
    // it shows changes, then brought up to date in place.
    struct OwnEntry {
        std::optional<WindowInfo> entry;
        std::uint64_t version = 0;
        bool onScreen = false;
    };
    OwnEntry ownEntry;
    // Where a window whose app moves it back stood before the writes since it was last read; the
    // next read puts it back there.
    std::optional<Rect> frameBeforeWrites;
};

struct SimulatedApp {
    ProcessID pid = 0;
    // Name, bundle, policy, hidden and terminated flags, enhanced user interface; no windows.
    AppDescription state;
    std::optional<WindowID> focusedWindow;
    std::optional<WindowID> mainWindow;
    bool hung = false;
    bool focusSticks = true;
    bool refusesCooperativeActivation = false;
    bool refusesProcessManagerActivation = false;
    bool refusesPlainActivation = false;
    std::uint64_t nextElementID = 1;
    // The desktop's count of running-app changes when this app's record last changed.
    std::uint64_t recordChanged = 0;
};

}  // namespace torvane::os
