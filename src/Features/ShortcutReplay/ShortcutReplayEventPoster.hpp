#pragma once

#include <functional>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayEventPosting.hpp"
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeVisualizing.hpp"
#include "OS/KeyEvents.hpp"
#include "Platform/Hotkeys/HotkeyInputDriving.hpp"

namespace torvane {

// Posts a replay's keys as synthetic key events through its own marked event source. The Hyper
// key exists only inside the program, so it goes to the hot-key engine; so does every key the
// engine claims (a shortcut, a Quick Layout or Layout Creator control key), which then never
// reaches another app. It tells the keystroke overlay what went down and up. Main thread.
//
// In regression mode a key goes only to an allowed process in front, and its release to the same
// process. `isReplayPosterEvent` is the one test for the replay's own events: on X11 the keyboard
// gives posted events their marker back by their XTest source device, so the keystroke monitor and
// the regression input guard tell them apart the same way on both desktops.
class ShortcutReplayEventPoster final : public ShortcutReplayEventPosting {
public:
    struct Dependencies {
        os::KeyEventService& keyEvents;
        // Either may be absent; the poster goes on without them.
        HotkeyInputDriving* hotkeyDriver = nullptr;
        ShortcutReplayKeystrokeVisualizing* keystrokeVisualizer = nullptr;
        // The process in front, for regression mode.
        std::function<std::optional<os::ProcessID>()> frontmostProcessIdentifier;
        // When set, receives every event instead of it being posted (tests).
        std::function<void(const os::KeyEvent&)> eventPostHandler{};
    };

    explicit ShortcutReplayEventPoster(Dependencies dependencies);

    void keyDown(const std::vector<ShortcutReplayPhysicalKey>& keys, ShortcutReplayKeystrokeKind kind) override;
    void keyUp(const std::vector<ShortcutReplayPhysicalKey>& keys) override;
    Task<void> press(std::vector<std::string> tokens, std::int64_t holdMs) override;
    void releaseAll() override;
    void setRegressionAllowedProcessIdentifiers(std::optional<std::set<os::ProcessID>> identifiers) override;

    const std::vector<ShortcutReplayPhysicalKey>& pressedKeys() const { return pressedKeys_; }
    bool isHyperDown() const { return isHyperDown_; }

private:
    void post(const ShortcutReplayPhysicalKey& key, bool isDown);
    HyperKeyPhysicalShiftSnapshot physicalShiftSnapshot(const ShortcutReplayPhysicalKey& key, bool isDown) const;

    Dependencies dependencies_;
    std::optional<os::EventSource> source_;
    os::EventFlags activeFlags_ = 0;
    bool isHyperDown_ = false;
    std::vector<ShortcutReplayPhysicalKey> pressedKeys_;
    std::unordered_set<ShortcutReplayPhysicalKey, ShortcutReplayPhysicalKeyHash> driverConsumedDownKeys_;
    std::optional<std::set<os::ProcessID>> regressionAllowedProcessIdentifiers_;
    std::vector<std::pair<ShortcutReplayPhysicalKey, os::ProcessID>> regressionTargetProcessIdentifiers_;
};

}  // namespace torvane
