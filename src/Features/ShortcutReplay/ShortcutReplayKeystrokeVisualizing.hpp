#pragma once

#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayKeystrokeOptions.hpp"
#include "Features/ShortcutReplay/ShortcutReplayPhysicalKey.hpp"

namespace torvane {

// The keystroke overlay as the replay controller, the event poster and the keystroke monitor
// drive it. None of the operations fails or answers; a holder without an overlay skips the calls.
// Main thread.
class ShortcutReplayKeystrokeVisualizing {
public:
    virtual ~ShortcutReplayKeystrokeVisualizing() = default;

    virtual void beginReplayPresentation() = 0;
    virtual void endReplayPresentation() = 0;
    virtual void beginPersistentPresentation() = 0;
    virtual void endPersistentPresentation() = 0;
    virtual void keyDown(const std::vector<ShortcutReplayPhysicalKey>& keys, ShortcutReplayKeystrokeKind kind) = 0;
    virtual void keyUp(const std::vector<ShortcutReplayPhysicalKey>& keys) = 0;
    virtual void clearKeys() = 0;
    virtual void setHyperKeyLabel(ShortcutReplayHyperKeyLabel label) = 0;
    virtual void setAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor) = 0;
};

// How the replay controller starts and stops the listen-only keystroke monitor of the always-on
// overlay. Main thread.
class ShortcutReplayKeystrokeMonitoring {
public:
    virtual ~ShortcutReplayKeystrokeMonitoring() = default;

    // Whether its event tap is installed (also when it already was).
    virtual bool start() = 0;
    virtual void stop() = 0;
};

}  // namespace torvane
