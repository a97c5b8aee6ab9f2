#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Observable.hpp"
#include "OS/KeyEvents.hpp"
#include "Platform/Hotkeys/HyperKeyDebugRecordingGate.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"

namespace torvane {

// What the built-in Hyper key's event tap sees and does, for inspection: whether the tap is
// installed and Hyper held, which keys are down, the current modifier flags, the physical Shift
// state and the newest events as display texts. The tap is its only feeder.
//
// The observable state lives on the main thread. The tap records from its callback and the
// poster from whatever thread posts; both only draw a number from the gate there and hand the
// rest to the main thread, so recording never slows the tap down.
class HyperKeyDebugState {
public:
    struct EventRecord {
        std::uint64_t sequence = 0;
        WallTime timestamp{};
        // "key down", "flags changed", ... for tap events; "synthetic down" or "synthetic up".
        std::string eventType;
        std::optional<os::KeyCode> keyCode;
        std::string keyName;
        // The modifier names joined by single spaces; empty without modifiers.
        std::string flags;
        // Empty for tap events, "posted" for posted events.
        std::string note;
        // The tap's physical Shift snapshot; absent for posted events.
        std::optional<HyperKeyPhysicalShiftSnapshot> physicalShifts;

        bool operator==(const EventRecord&) const = default;
    };

    // At most this many records are kept, the newest by sequence.
    static constexpr std::size_t maximumEventCount = 16;
    // The modifier bits a record keeps: Caps Lock, Shift, Control, Option and Command.
    static constexpr os::EventFlags recordedFlagsMask = 0x1F0000;

    // `executor` runs the queued records; `clock` stamps them. Both must outlive the state.
    HyperKeyDebugState(MainExecutor& executor, const Clock& clock);
    ~HyperKeyDebugState();
    HyperKeyDebugState(const HyperKeyDebugState&) = delete;
    HyperKeyDebugState& operator=(const HyperKeyDebugState&) = delete;

    Observable<bool>& isEventTapInstalled() { return isEventTapInstalled_; }
    Observable<bool>& isHyperDown() { return isHyperDown_; }
    // Ascending, without duplicates.
    Observable<std::vector<os::KeyCode>>& pressedKeyCodes() { return pressedKeyCodes_; }
    Observable<os::EventFlags>& currentFlags() { return currentFlags_; }
    Observable<HyperKeyPhysicalShiftSnapshot>& physicalShifts() { return physicalShifts_; }
    // Ascending by sequence.
    Observable<std::vector<EventRecord>>& lastEvents() { return lastEvents_; }
    HyperKeyDebugRecordingGate& recordingGate() { return recordingGate_; }
    std::uint64_t latestProcessedSequence() const { return latestProcessedSequence_; }

    // Main thread; set by the tap whether or not recording is on.
    void setEventTapInstalled(bool installed) { isEventTapInstalled_.set(installed); }
    void setHyperDown(bool down) { isHyperDown_.set(down); }

    // Any thread, never waits: records an event the tap saw (F18 presses and auto-repeats are
    // left out) and applies it later on the main thread.
    void recordTapEvent(os::EventType type, const os::KeyEvent& event, const HyperKeyPhysicalShiftSnapshot& physicalShifts,
                        std::string note);
    // Main thread: a synthetic modifier event the poster posted, numbered from the gate.
    void recordPostedEvent(std::uint64_t sequence, WallTime timestamp, std::string eventType, os::KeyCode keyCode,
                           std::string keyName, os::EventFlags flags);
    // Any thread: stamps a posted modifier event now and records it later on the main thread as
    // "synthetic down" or "synthetic up", with the key's name and the flags masked.
    void recordPostedEventLater(std::uint64_t sequence, bool isDown, os::KeyCode keyCode, os::EventFlags flags);
    // Main thread, when the tap stops: no key held, no flags, Shift resolved up. The event list stays.
    void resetLiveState();

    // Any thread: runs `job` on the main thread as its own executor turn, unless the state is gone
    // by then. The tap's paths that run off the main-thread task context update the state this way.
    void onMainThread(std::function<void(HyperKeyDebugState&)> job);

    // "key down", "key up", "flags changed", "tap timeout", "tap disabled", else "event <type>".
    static std::string eventTypeName(os::EventType type);
    // "A", "B", the modifier and F18 names, else "Key <code>".
    static std::string keyName(os::KeyCode keyCode);
    // The names of the set bits, Command, Control, Option, Shift and Caps Lock in this order.
    static std::vector<std::string> modifierNames(os::EventFlags flags);

private:
    struct PendingRecord {
        std::uint64_t sequence = 0;
        WallTime timestamp{};
        std::optional<os::EventType> tapEventType;  // absent for posted records
        std::string eventType;
        os::KeyCode keyCode = 0;
        std::string keyName;
        os::EventFlags flags = 0;
        std::string note;
        std::optional<HyperKeyPhysicalShiftSnapshot> physicalShifts;
    };

    void apply(const PendingRecord& record);
    void applyModifierKeyRule(const PendingRecord& record, std::vector<os::KeyCode>& keys) const;

    MainExecutor& executor_;
    const Clock& clock_;
    // Records queued to the main thread do nothing once the state is gone.
    std::shared_ptr<HyperKeyDebugState*> self_;

    Observable<bool> isEventTapInstalled_{false};
    Observable<bool> isHyperDown_{false};
    Observable<std::vector<os::KeyCode>> pressedKeyCodes_;
    Observable<os::EventFlags> currentFlags_{0};
    Observable<HyperKeyPhysicalShiftSnapshot> physicalShifts_{HyperKeyPhysicalShiftSnapshot{false, false, true}};
    Observable<std::vector<EventRecord>> lastEvents_;
    HyperKeyDebugRecordingGate recordingGate_;
    std::uint64_t latestProcessedSequence_ = 0;
};

}  // namespace torvane
