#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "Features/Switching/ExplicitFocusSequence.hpp"
#include "Features/Switching/SwitchWindowFocus.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Task.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/KeyEvents.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"

namespace torvane {

// What confirming a press's focus works with; everything must outlive it.
struct PressFocusConfirmationServices {
    SwitchWindowFocus& focus;
    ApplicationProvider& appProvider;
    AccessibilityWindowProvider& windowProvider;
    // Whether the press's key is still down.
    os::KeyEventService& keyEvents;
    ExplicitFocusSequence& explicitFocus;
    TaskContext context;
    // The "Switching" category.
    Logger switchingLog;
};

// The focus a shortcut press ended on, confirmed once the press is over: while its key is down
// the shortcut's key grab holds the keyboard, and some window managers, once the grab ends, give
// the focus back to the window they remember for the desktop (fvwm does, a few milliseconds to a
// tenth of a second later). So the confirmation waits until the key is let go, watches while the
// manager settles, and takes the focus again once if the manager moved it away from the press's
// window. It gives up as soon as any newer explicit focus comes (a press, a command, a history
// step), and for a window that takes no keyboard focus, which the manager never keeps active.
//
// Main thread. One confirmation at a time: a new one replaces the one under way; destroying the
// object cancels it.
class PressFocusConfirmation {
public:
    // How often the press's key is looked at until it is let go, and how long a key held down is
    // waited for at most.
    static constexpr Duration keyReleasePollInterval = std::chrono::milliseconds(20);
    static constexpr Duration longestKeyHold = std::chrono::seconds(3);
    // After the key is let go: how long the window manager may take to move the focus, and how
    // often it is looked at meanwhile.
    static constexpr Duration settleTime = std::chrono::milliseconds(300);
    static constexpr Duration settleCheckInterval = std::chrono::milliseconds(50);

    explicit PressFocusConfirmation(PressFocusConfirmationServices services) : services_(std::move(services)) {}
    ~PressFocusConfirmation() { task_.cancel(); }
    PressFocusConfirmation(const PressFocusConfirmation&) = delete;
    PressFocusConfirmation& operator=(const PressFocusConfirmation&) = delete;

    // Confirms the press's focus of `selected`; `keyCode` is the press's key, when known.
    void confirm(SelectedWindow selected, std::optional<os::KeyCode> keyCode);
    void cancel() { task_.cancel(); }
    // The confirmation under way, or the last one (finished or cancelled).
    const TaskHandle<void>& task() const { return task_; }

private:
    Task<void> run(SelectedWindow selected, std::optional<os::KeyCode> keyCode, std::uint64_t sequence);
    // Whether the focus is on another window than `selected` now.
    bool movedAway(const SelectedWindow& selected);

    PressFocusConfirmationServices services_;
    TaskHandle<void> task_;
    // The task holds this object only through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
