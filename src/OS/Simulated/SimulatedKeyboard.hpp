#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/KeyEvents.hpp"
#include "OS/PhysicalInputHold.hpp"
#include "OS/Simulated/SimulatedEventTaps.hpp"
#include "OS/Simulated/SimulatedHotKeys.hpp"
#include "OS/Simulated/SimulatedKeyboardHIDSystem.hpp"
#include "OS/Simulated/SimulatedKeyboardMonitors.hpp"

namespace torvane::os {

// An event the program posted, and where to: the HID location (no process) or one process.
struct PostedKeyEvent {
    KeyEvent event;
    std::optional<ProcessID> processIdentifier;
    bool operator==(const PostedKeyEvent&) const = default;
};

// Where the pointer is, in the window server's space, and the window under it (0: none).
struct PointerPosition {
    Point location;
    WindowID windowNumber = 0;
    bool operator==(const PointerPosition&) const = default;
};

// The simulated keyboard (and the buttons of the pointer): physical key state, the HID key
// remap, the session's event taps, hot keys and the application event monitors.
//
// A physical key press is remapped, updates the hardware state and becomes an event that,
// later on the main executor, passes the event taps in chain order, then the hot keys (a match
// is taken from the stream), then the event monitors, and finally reaches the frontmost app.
// Events posted at the HID location take the same road; events posted to a process skip it.
//
// Synthetic modifiers count: the flags of a hardware event are those of the whole session, so
// a modifier that the program posted down and never up stays held for the keys typed after it.
// Only physical modifiers set the device-level flags (which side's key is down). The Caps Lock
// latch lives in the HID system, where the program can turn it off.
//
// Tap creation needs Input Monitoring; active taps and global monitors' keyboard events also need
// accessibility trust, and an active tap hears nothing while trust is withdrawn. Tests press and
// chord keys, inject faults (a slow tap, a refused chord, a refused HID write) and read plain
// journals: events per tap, hot-key firings, posted and delivered events.
class SimulatedKeyboard final : public KeyEventService, public PhysicalInputHold {
public:
    // How many processes' records `eventsPostedToProcess` keeps at most.
    static constexpr std::size_t recordedProcessCapacity = 64;

    SimulatedKeyboard(const Clock& clock, MainExecutor& executor,
                      std::function<bool()> isInputMonitoringGranted);
    ~SimulatedKeyboard() override;
    SimulatedKeyboard(const SimulatedKeyboard&) = delete;
    SimulatedKeyboard& operator=(const SimulatedKeyboard&) = delete;

    SimulatedEventTaps& eventTaps() { return taps_; }
    SimulatedHotKeys& hotKeys() { return hotKeys_; }
    SimulatedKeyboardMonitors& eventMonitors() { return monitors_; }
    SimulatedKeyboardHIDSystem& hidEventSystem() { return hid_; }

    std::optional<EventSource> createEventSource(EventSourceStateID stateID) override;
    std::optional<KeyEvent> createKeyboardEvent(const std::optional<EventSource>& source,
                                                KeyCode keyCode, bool isDown) override;
    void post(const KeyEvent& event) override;
    void postToProcess(ProcessID processIdentifier, const KeyEvent& event) override;
    bool keyState(EventSourceStateID stateID, KeyCode keyCode) const override;
    EventFlags flagsState(EventSourceStateID stateID) const override;
    bool buttonState(EventSourceStateID stateID, MouseButton button) const override;

    // Wiring by the simulated desktop. Without it, no app is this program and delivered events
    // are only journaled.
    void setOwnProcessFrontmost(std::function<bool()> isOwnProcessFrontmost);
    void setFrontmostDeliveryHook(std::function<void(const KeyEvent&)> hook);
    void setProcessDeliveryHook(std::function<void(ProcessID, const KeyEvent&)> hook);
    // What active taps and global monitors need besides Input Monitoring; without it the
    // program counts as trusted.
    void setAccessibilityTrustCheck(std::function<bool()> isAccessibilityTrusted);
    // Where pointer events happen: asked on the main thread when a pointer event without a
    // location is delivered. Without it pointer events carry no location.
    void setPointerLocator(std::function<PointerPosition()> locator);

    // Physical input, from any thread; the events are delivered when the main executor runs.
    // Pressing a key that is down, or releasing one that is up, throws `std::invalid_argument`.
    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    // An auto-repeated key down of a held key (modifiers do not repeat).
    void repeatKey(KeyCode key);
    void tapKey(KeyCode key);
    // Presses the modifiers in order, taps the key, releases the modifiers in reverse order.
    void typeChord(std::initializer_list<KeyCode> modifiers, KeyCode key);
    void pressMouseButton(MouseButton button);
    void releaseMouseButton(MouseButton button);
    // With a momentum phase other than `ScrollPhase::none` the scroll is inertial.
    void scrollWheel(ScrollMomentumPhase momentumPhase = ScrollPhase::none);
    bool isPhysicallyDown(KeyCode key) const;

    // While held, the physical keys, buttons and scrolls pass the taps and reach nothing else.
    bool holdPhysicalInput() override;
    void releasePhysicalInput() override;
    bool isHoldingPhysicalInput() const override;

    // Faults.
    void setRefusesEventSources(bool refuses);
    void setRefusesKeyboardEvents(bool refuses);
    // Another program holds the devices: a hold is refused.
    void setRefusesPhysicalInputHold(bool refuses);

    // Journal, oldest first.
    std::vector<PostedKeyEvent> postedEvents() const;
    // What reached the process through `postToProcess`: the newest records of the
    // `recordedProcessCapacity` processes most recently posted to.
    std::vector<KeyEvent> eventsPostedToProcess(ProcessID processIdentifier) const;
    // The process quit: what reached it goes with it.
    void forgetProcess(ProcessID processIdentifier);
    // What reached the frontmost app after taps, hot keys and monitors.
    std::vector<KeyEvent> deliveredEvents() const;
    // Clears this journal and those of the taps and hot keys.
    void clearJournal();

private:
    std::set<KeyCode> hardwareKeysLocked() const;
    std::set<KeyCode> sessionKeysLocked() const;
    // The flags of the keys held: the hardware's, and with `includesPostedKeys` the session's.
    EventFlags flagsLocked(bool includesPostedKeys) const;
    KeyEvent makeEventLocked(EventType type, KeyCode keyCode) const;
    void updatePostedStateLocked(const KeyEvent& event);
    // `isPhysical`: the person's own input, which a hold keeps from everything but the taps.
    void dispatchLater(KeyEvent event, bool isPhysical = false);
    void dispatch(KeyEvent event, bool isHeld);
    void deliverToProcess(ProcessID processIdentifier, const KeyEvent& event);

    const Clock& clock_;
    MainExecutor& executor_;
    SimulatedKeyboardHIDSystem hid_;
    SimulatedEventTaps taps_;
    SimulatedHotKeys hotKeys_;
    SimulatedKeyboardMonitors monitors_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::function<bool()> isInputMonitoringGranted_;

    mutable std::mutex mutex_;
    // Physical key to the key it produced when pressed (nothing: the remap silenced it).
    std::map<KeyCode, std::optional<KeyCode>> physicalKeys_;
    std::set<KeyCode> postedKeys_;
    std::set<MouseButton> mouseButtons_;
    bool refusesEventSources_ = false;
    bool refusesKeyboardEvents_ = false;
    bool refusesPhysicalInputHold_ = false;
    bool holdsPhysicalInput_ = false;
    std::function<bool()> isOwnProcessFrontmost_;
    std::function<void(const KeyEvent&)> frontmostDeliveryHook_;
    std::function<void(ProcessID, const KeyEvent&)> processDeliveryHook_;
    std::function<PointerPosition()> pointerLocator_;
    std::vector<PostedKeyEvent> posted_;
    struct ProcessJournal {
        std::vector<KeyEvent> events;
        // When the process last received an event, by the count of deliveries.
        std::uint64_t lastDelivery = 0;
    };
    std::map<ProcessID, ProcessJournal> processJournal_;
    std::uint64_t processDeliveries_ = 0;
    std::vector<KeyEvent> delivered_;
};

}  // namespace torvane::os
