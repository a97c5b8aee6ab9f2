#pragma once

#include <functional>
#include <optional>

#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"
#include "OS/EventTaps.hpp"
#include "OS/KeyEvents.hpp"
#include "OS/PhysicalInputHold.hpp"

namespace torvane {

// The regression run's hold on physical input: an active tap at the head of the session's chain
// drops every key, modifier, mouse, scroll and tablet event except the replay poster's own (told
// apart by `isReplayPosterEvent`, the one test shortcut replay uses), so nothing the person at the
// machine does reaches an app during a run. Where the desktop's taps can only observe (X11), the
// person's devices are held for the tap (`os::PhysicalInputHold`), so their events reach the
// taps and nothing else; the server gives them back if the program dies. Holding Escape for `escapeHoldDuration` asks the run
// to stop, once per installation; so does the system switching the tap off. Main thread: the tap
// delivers there, and the hold is a timer of the clock, so no lock is needed.
class RegressionInputEventTap {
public:
    static constexpr os::KeyCode escapeKeyCode = 53;
    static const os::EventMask eventMask;

    RegressionInputEventTap(os::EventTapService& taps, os::PhysicalInputHold& hold, Clock& clock,
                            Duration escapeHoldDuration, Logger logger);
    ~RegressionInputEventTap();
    RegressionInputEventTap(const RegressionInputEventTap&) = delete;
    RegressionInputEventTap& operator=(const RegressionInputEventTap&) = delete;

    // True when a tap is installed and the person's devices are held now (an installed tap keeps
    // its first stop handler). Logs "Regression input event tap could not be installed" when the
    // system refuses the tap or the hold; nothing is installed or held then.
    bool install(std::function<void()> stopHandler);
    // Removes the tap and any Escape hold and gives the devices back; nothing when none is installed.
    void stop();
    bool isInstalled() const { return tap_.has_value(); }

    // The tap's callback: the event, or nothing to drop it.
    std::optional<os::KeyEvent> handle(const os::KeyEvent& event);
    // Runs the stop handler, at most once per installation.
    void requestStop();

private:
    void handleEscape(const os::KeyEvent& event);
    void cancelHold();

    os::EventTapService& taps_;
    os::PhysicalInputHold& hold_;
    Clock& clock_;
    const Duration escapeHoldDuration_;
    Logger logger_;
    std::optional<os::EventTapID> tap_;
    std::function<void()> stopHandler_;
    std::optional<TimerId> escapeHold_;
    bool didRequestStop_ = false;
};

}  // namespace torvane
