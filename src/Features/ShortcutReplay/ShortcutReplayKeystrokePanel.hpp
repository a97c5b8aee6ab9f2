#pragma once

#include <memory>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayKeystrokeDisplayState.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

// The keystroke overlay's borderless, click-through panel over one whole screen, with the keycap
// row it draws. Main thread.
class ShortcutReplayKeystrokePanel {
public:
    virtual ~ShortcutReplayKeystrokePanel() = default;

    // Brings the keycaps in line with the parts, animated; an empty list changes nothing.
    virtual void show(const std::vector<ShortcutReplayKeystrokePart>& parts) = 0;
    // Every keycap fades out.
    virtual void dismissAll() = 0;
    // Every keycap goes at once.
    virtual void reset() = 0;
    virtual void setAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor) = 0;
    // Moves the panel over another screen (screen space, y up).
    virtual void setScreenFrame(const Rect& frame) = 0;
    // Takes the panel off screen for good.
    virtual void close() = 0;
};

// Makes the panel, ordered front without activating the program.
class ShortcutReplayKeystrokePanelFactory {
public:
    virtual ~ShortcutReplayKeystrokePanelFactory() = default;
    virtual std::unique_ptr<ShortcutReplayKeystrokePanel> makePanel(const Rect& screenFrame,
                                                                     ShortcutReplayKeystrokeOverlayAnchor anchor) = 0;
};

}  // namespace torvane
