#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "Features/ShortcutReplay/ShortcutReplayKeystrokeDisplayState.hpp"
#include "Features/ShortcutReplay/ShortcutReplayKeystrokePanel.hpp"
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeVisualizing.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/TaskHandle.hpp"
#include "OS/Accessibility.hpp"
#include "OS/Screens.hpp"
#include "Platform/Accessibility/FocusedWindowScreenResolver.hpp"

namespace torvane {

// Drives the keystroke overlay: the presentations of a replay and of the always-on mode, the keys
// reported by the poster and the monitor, the minimum second a short press stays, and the screen
// the panel covers (the one of the focused window, else the pointer's). Main thread.
//
// It asks the front app for its focused window with a short time-out and does not ask an app that
// did not answer again while it stays in front, since every key the user types waits for that
// query. The program's panel is `Views/QtShortcutReplayKeystrokePanel`: a click-through panel over
// the whole screen whose view model steps the keycap animation at 60 Hz only while something moves.
// The container builds this controller before the monitor, the poster and the replay controller,
// and loads the views for the panel only when the overlay first shows.
class ShortcutReplayKeystrokeOverlayController final : public ShortcutReplayKeystrokeVisualizing {
public:
    // How long a short press stays on screen at least.
    static constexpr Duration minimumDisplayTime = std::chrono::seconds(1);
    // How long one focused-window query may wait for an app; all key handling waits with it.
    static constexpr float focusedWindowQueryTimeoutSeconds = 0.05F;

    struct Dependencies {
        ShortcutReplayKeystrokePanelFactory& panels;
        os::Accessibility& accessibility;
        os::Screens& screens;
        FocusedWindowScreenResolver& focusedWindowScreenResolver;
        std::function<bool()> isAccessibilityTrusted;
        std::function<std::optional<os::ProcessID>()> frontmostProcessIdentifier;
        TaskContext context;
    };

    explicit ShortcutReplayKeystrokeOverlayController(Dependencies dependencies);
    ~ShortcutReplayKeystrokeOverlayController() override;

    void beginReplayPresentation() override;
    void endReplayPresentation() override;
    void beginPersistentPresentation() override;
    void endPersistentPresentation() override;
    void keyDown(const std::vector<ShortcutReplayPhysicalKey>& keys, ShortcutReplayKeystrokeKind kind) override;
    void keyUp(const std::vector<ShortcutReplayPhysicalKey>& keys) override;
    void clearKeys() override;
    void setHyperKeyLabel(ShortcutReplayHyperKeyLabel label) override;
    void setAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor) override;

    bool isShown() const { return panel_ != nullptr; }
    const ShortcutReplayKeystrokeDisplayState& displayState() const { return displayState_; }

private:
    void ensurePanel();
    void hidePanelIfUnused();
    void resetKeys();
    void refresh(bool startsMinimumDisplay);
    void scheduleReconcile(MonotonicTime deadline);
    void repositionPanelIfNeeded();
    std::optional<Rect> targetScreenFrame();
    std::optional<Rect> focusedWindowScreenFrame();

    Dependencies dependencies_;
    std::unique_ptr<ShortcutReplayKeystrokePanel> panel_;
    ShortcutReplayKeystrokeDisplayState displayState_;
    std::set<ShortcutReplayKeystrokeOverlayPresentationReason> presentationReasons_;
    std::optional<MonotonicTime> minimumDisplayDeadline_;
    TaskHandle<void> reconcileTask_;
    ShortcutReplayKeystrokeOverlayAnchor anchor_ = ShortcutReplayKeystrokeOverlayAnchor::center;
    std::optional<Rect> currentPanelScreenFrame_;
    // An app whose focused window did not answer in time is not asked again while it stays in
    // front: one hung app costs typing one short wait, not one per key.
    std::optional<os::ProcessID> unresponsiveFrontApp_;
};

}  // namespace torvane
