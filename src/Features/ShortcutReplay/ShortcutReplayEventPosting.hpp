#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayKeystrokeOptions.hpp"
#include "Features/ShortcutReplay/ShortcutReplayPhysicalKey.hpp"
#include "Foundation/Task.hpp"
#include "OS/KeyEvents.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane {

// The user data of the replay poster's event source. The program's own synthetic key events are
// told from the user's by it: the regression input guard lets only these through during a run.
// It differs from the built-in Hyper key's marker.
inline constexpr std::int64_t replayEventMarker = 0x546F727652706C79;  // "TorvRply"

// Whether an event is one the replay poster made: the one test by which whoever watches the
// session's input (the keystroke monitor, the regression input guard) tells them apart. On X11 the
// keyboard layer gives posted events their marker back by their XTest source device.
inline bool isReplayPosterEvent(const os::KeyEvent& event) { return event.sourceUserData == replayEventMarker; }

// Turns replay key steps into key input. Main thread.
class ShortcutReplayEventPosting {
public:
    virtual ~ShortcutReplayEventPosting() = default;

    virtual void keyDown(const std::vector<ShortcutReplayPhysicalKey>& keys, ShortcutReplayKeystrokeKind kind) = 0;
    virtual void keyUp(const std::vector<ShortcutReplayPhysicalKey>& keys) = 0;
    // Presses the tokens' keys together, holds them, releases them last first. Throws only the
    // cancellation of its hold; the keys then stay held until everything is released.
    virtual Task<void> press(std::vector<std::string> tokens, std::int64_t holdMs) = 0;
    virtual void releaseAll() = 0;
    // Present: a regression run is active and key events go only to these processes, when one of
    // them is in front. Absent: normal posting.
    virtual void setRegressionAllowedProcessIdentifiers(std::optional<std::set<os::ProcessID>> identifiers) = 0;
};

// Waits `milliseconds` on the task's clock; below 1 it returns at once, without noticing a
// cancellation.
Task<void> sleepReplayMilliseconds(std::int64_t milliseconds);

}  // namespace torvane
