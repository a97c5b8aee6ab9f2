#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayKeystrokeVisualizing.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/EventTaps.hpp"

namespace torvane {

// Feeds the always-on keystroke overlay with the keys the user presses, through a listen-only tap
// at the tail of the session's taps: it never changes or holds up an event. Modifier changes show
// as held keys (the three modifiers of the Hyper key as one Hyper keycap), other keys as short
// presses; auto-repeat is dropped. Every overlay call is made later on the main thread, never from
// inside the tap. Main thread.
class ShortcutReplayKeystrokeMonitor final : public ShortcutReplayKeystrokeMonitoring {
public:
    ShortcutReplayKeystrokeMonitor(os::EventTapService& taps, MainExecutor& executor,
                                   ShortcutReplayKeystrokeVisualizing* keystrokeVisualizer, Logger logger);
    ~ShortcutReplayKeystrokeMonitor() override;
    ShortcutReplayKeystrokeMonitor(const ShortcutReplayKeystrokeMonitor&) = delete;
    ShortcutReplayKeystrokeMonitor& operator=(const ShortcutReplayKeystrokeMonitor&) = delete;

    bool start() override;
    void stop() override;

    bool isRunning() const { return tap_.has_value(); }

private:
    void handle(const os::KeyEvent& event);
    void handleKey(const os::KeyEvent& event, bool isDown);
    void updatePressedModifiers(std::vector<ShortcutReplayPhysicalKey> pressed);
    // Runs `call` on the overlay later, unless the monitor or the overlay is gone by then.
    void later(std::function<void(ShortcutReplayKeystrokeVisualizing&)> call);

    os::EventTapService& taps_;
    MainExecutor& executor_;
    ShortcutReplayKeystrokeVisualizing* keystrokeVisualizer_;
    Logger logger_;
    std::optional<os::EventTapID> tap_;
    std::vector<ShortcutReplayPhysicalKey> pressedModifierKeys_;
    // The tap's way to the monitor, cut at stop and at destruction.
    std::shared_ptr<ShortcutReplayKeystrokeMonitor*> self_;
    // Expires with the monitor, so that overlay calls queued before are dropped.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace torvane
