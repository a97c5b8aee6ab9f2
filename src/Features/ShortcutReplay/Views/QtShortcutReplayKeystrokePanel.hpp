#pragma once

#include <memory>

#include "Features/ShortcutReplay/ShortcutReplayKeystrokePanel.hpp"

namespace torvane {

namespace os {
class Compositing;
class QtPanel;
}

class ShortcutReplayKeystrokeViewModel;

// The keystroke overlay's panel: a click-through Qt Quick window over a whole screen that draws
// the keycap row of its view model. Without a compositing manager the window is opaque and cut to
// the keycaps (`os::QtPanel`), and off screen while none shows. Main thread, after the application
// object.
class QtShortcutReplayKeystrokePanel final : public ShortcutReplayKeystrokePanel {
public:
    QtShortcutReplayKeystrokePanel(const Rect& screenFrame, ShortcutReplayKeystrokeOverlayAnchor anchor,
                                   os::Compositing* compositing = nullptr);
    ~QtShortcutReplayKeystrokePanel() override;

    void show(const std::vector<ShortcutReplayKeystrokePart>& parts) override;
    void dismissAll() override;
    void reset() override;
    void setAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor) override;
    void setScreenFrame(const Rect& frame) override;
    void close() override;

    os::QtPanel& window() { return *panel_; }
    ShortcutReplayKeystrokeViewModel& model() { return *model_; }

private:
    ShortcutReplayKeystrokeViewModel* model_;
    std::unique_ptr<os::QtPanel> panel_;
};

// Makes the keystroke panels, ordered front.
class QtShortcutReplayKeystrokePanelFactory final : public ShortcutReplayKeystrokePanelFactory {
public:
    explicit QtShortcutReplayKeystrokePanelFactory(os::Compositing* compositing = nullptr);
    std::unique_ptr<ShortcutReplayKeystrokePanel> makePanel(const Rect& screenFrame,
                                                            ShortcutReplayKeystrokeOverlayAnchor anchor) override;

private:
    os::Compositing* compositing_;
};

}  // namespace torvane
