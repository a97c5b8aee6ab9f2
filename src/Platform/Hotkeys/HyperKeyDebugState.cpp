/*
 * Turns tap events and posted modifier events into a numbered event list and a live picture of the
 * keyboard. Recording filters and stamps an event on the calling thread, then queues it to the
 * main thread, where posted and tap records meet in one apply step. The sequence number drawn at
 * recording time, not the order of arrival, decides which record sets the live fields and where it
 * stands in the list. Queued work reaches the state through a weak pointer and is dropped once the
 * state is gone.
 */
#include "Platform/Hotkeys/HyperKeyDebugState.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include <fmt/ranges.h>

namespace torvane {

namespace {

using os::EventFlag::capsLock;
using os::EventFlag::command;
using os::EventFlag::control;
using os::EventFlag::option;
using os::EventFlag::shift;

// Keeps the list ascending and free of duplicates: adding 7 to {5, 9} gives {5, 7, 9}, and adding
// it again changes nothing.
void insertSorted(std::vector<os::KeyCode>& keys, os::KeyCode key) {
    if (std::ranges::find(keys, key) == keys.end()) keys.push_back(key);
    std::ranges::sort(keys);
}

}  // namespace

// self_ is the one lasting owner of the pointer cell, so destroying the state makes the weak
// pointers held by queued jobs expire.
HyperKeyDebugState::HyperKeyDebugState(MainExecutor& executor, const Clock& clock)
    : executor_(executor), clock_(clock), self_(std::make_shared<HyperKeyDebugState*>(this)) {}

HyperKeyDebugState::~HyperKeyDebugState() = default;

// The check happens when the job runs, not when it is queued. Locking keeps only the pointer cell
// alive, not the state itself, so the state must be destroyed on the thread that runs these jobs.
void HyperKeyDebugState::onMainThread(std::function<void(HyperKeyDebugState&)> job) {
    executor_.post([weak = std::weak_ptr<HyperKeyDebugState*>(self_), job = std::move(job)] {
        if (const auto self = weak.lock()) job(**self);
    });
}

void HyperKeyDebugState::recordTapEvent(os::EventType type, const os::KeyEvent& event,
                                        const HyperKeyPhysicalShiftSnapshot& physicalShifts, std::string note) {
    const os::KeyCode keyCode = event.keyCode;
    const bool isAutorepeat = event.isAutorepeat;
    // F18 presses show up as the poster's synthetic modifiers instead.
    if (keyCode == os::vk::f18 && (type == os::EventType::keyDown || type == os::EventType::keyUp)) return;
    // Filtered before the gate is asked, so skipped events use up no sequence number.
    if (isAutorepeat) return;
    // Nothing costs more than the gate's lock until a sequence says recording is on.
    const auto sequence = recordingGate_.nextSequenceIfEnabled();
    if (!sequence) return;

    // The time and the texts are fixed here, so a busy main thread does not shift the timestamp.
    // The mask drops bits outside the five modifiers: flags 0x120102 are kept as 0x120000.
    PendingRecord record{.sequence = *sequence,
                         .timestamp = clock_.wallNow(),
                         .tapEventType = type,
                         .eventType = eventTypeName(type),
                         .keyCode = keyCode,
                         .keyName = keyName(keyCode),
                         .flags = event.flags & recordedFlagsMask,
                         .note = std::move(note),
                         .physicalShifts = physicalShifts};
    onMainThread([record = std::move(record)](HyperKeyDebugState& state) { state.apply(record); });
}

// Applies at once instead of queueing, and keeps the flags as given, so the caller masks them.
// Leaving tapEventType empty is what marks the record as posted for apply.
void HyperKeyDebugState::recordPostedEvent(std::uint64_t sequence, WallTime timestamp, std::string eventType,
                                           os::KeyCode keyCode, std::string keyName, os::EventFlags flags) {
    apply(PendingRecord{.sequence = sequence,
                        .timestamp = timestamp,
                        .tapEventType = std::nullopt,
                        .eventType = std::move(eventType),
                        .keyCode = keyCode,
                        .keyName = std::move(keyName),
                        .flags = flags,
                        .note = "posted",
                        .physicalShifts = std::nullopt});
}

void HyperKeyDebugState::recordPostedEventLater(std::uint64_t sequence, bool isDown, os::KeyCode keyCode,
                                                os::EventFlags flags) {
    // The capture reads the clock on the calling thread, so the record carries the time of
    // posting; only the texts are made later.
    onMainThread([sequence, timestamp = clock_.wallNow(), isDown, keyCode, flags](HyperKeyDebugState& state) {
        state.recordPostedEvent(sequence, timestamp, isDown ? "synthetic down" : "synthetic up", keyCode, keyName(keyCode),
                                flags & recordedFlagsMask);
    });
}

// latestProcessedSequence_ is kept, so a late record numbered below the last one applied cannot
// bring old live state back.
void HyperKeyDebugState::resetLiveState() {
    isHyperDown_.set(false);
    pressedKeyCodes_.set({});
    currentFlags_.set(0);
    physicalShifts_.set(HyperKeyPhysicalShiftSnapshot{false, false, true});
}

// Updates the live fields only from the newest record but lists every record. If 7 is applied
// before 6, then 6 leaves the live fields alone and is still sorted in ahead of 7.
void HyperKeyDebugState::apply(const PendingRecord& record) {
    // Records may arrive out of order; only the newest numbered one speaks for the live fields.
    if (record.sequence >= latestProcessedSequence_) {
        latestProcessedSequence_ = record.sequence;
        currentFlags_.set(record.flags);
        // Posted records carry no snapshot, so the last physical Shift state the tap reported
        // stays in place.
        if (record.physicalShifts) physicalShifts_.set(*record.physicalShifts);
        auto keys = pressedKeyCodes_.value();
        // A posted record is a modifier event, so its key goes through the same flag rule as a
        // flags-changed event.
        if (!record.tapEventType) {
            applyModifierKeyRule(record, keys);
        } else {
            switch (*record.tapEventType) {
                case os::EventType::keyDown:
                    insertSorted(keys, record.keyCode);
                    break;
                case os::EventType::keyUp:
                    std::erase(keys, record.keyCode);
                    break;
                case os::EventType::flagsChanged:
                    applyModifierKeyRule(record, keys);
                    break;
                // Other types, such as the tap being disabled, leave the held keys as they are.
                default:
                    break;
            }
        }
        pressedKeyCodes_.set(std::move(keys));
    }

    auto events = lastEvents_.value();
    events.push_back(EventRecord{.sequence = record.sequence,
                                 .timestamp = record.timestamp,
                                 .eventType = record.eventType,
                                 .keyCode = record.keyCode,
                                 .keyName = record.keyName,
                                 .flags = fmt::format("{}", fmt::join(modifierNames(record.flags), " ")),
                                 .note = record.note,
                                 .physicalShifts = record.physicalShifts});
    // Sorting must come before trimming, which cuts from the front. With 17 records the lowest
    // number goes, and a late record older than the 16 already listed falls out at once.
    std::ranges::stable_sort(events, {}, &EventRecord::sequence);
    if (events.size() > maximumEventCount) {
        events.erase(events.begin(), events.end() - static_cast<std::ptrdiff_t>(maximumEventCount));
    }
    // Set once, after sorting and trimming, so observers do not see an unsorted or overlong list.
    lastEvents_.set(std::move(events));
}

// A flags-changed event does not say whether its key went down or up, so the direction is read
// from the modifier bit that belongs to the key code.
void HyperKeyDebugState::applyModifierKeyRule(const PendingRecord& record, std::vector<os::KeyCode>& keys) const {
    const auto has = [&](os::EventFlags flag) { return (record.flags & flag) != 0; };
    std::optional<bool> isDown;
    switch (record.keyCode) {
        case os::vk::rightCommand:
        case os::vk::command:
            isDown = has(command);
            break;
        case os::vk::shift:
            // One shift bit covers both sides, so the snapshot decides when there is one: with
            // left Shift released and right still held, the bit stays set but the left key is
            // removed. Posted records have only the bit.
            isDown = record.physicalShifts ? record.physicalShifts->isLeftShiftDown : has(shift);
            break;
        case os::vk::capsLock:
            isDown = has(capsLock);
            break;
        case os::vk::option:
        case os::vk::rightOption:
            isDown = has(option);
            break;
        case os::vk::control:
        case os::vk::rightControl:
            isDown = has(control);
            break;
        case os::vk::rightShift:
            isDown = record.physicalShifts ? record.physicalShifts->isRightShiftDown : has(shift);
            break;
        default:
            break;
    }
    // A key code that is no known modifier has no direction here and leaves the list untouched.
    if (!isDown) return;
    if (*isDown) {
        insertSorted(keys, record.keyCode);
    } else {
        std::erase(keys, record.keyCode);
    }
}

std::string HyperKeyDebugState::eventTypeName(os::EventType type) {
    switch (type) {
        case os::EventType::keyDown: return "key down";
        case os::EventType::keyUp: return "key up";
        case os::EventType::flagsChanged: return "flags changed";
        case os::EventType::tapDisabledByTimeout: return "tap timeout";
        case os::EventType::tapDisabledByUserInput: return "tap disabled";
        default: return fmt::format("event {}", static_cast<std::uint32_t>(type));
    }
}

std::string HyperKeyDebugState::keyName(os::KeyCode keyCode) {
    switch (keyCode) {
        case os::vk::a: return "A";
        case os::vk::b: return "B";
        case os::vk::rightCommand: return "Right Command";
        case os::vk::command: return "Command";
        case os::vk::shift: return "Left Shift";
        case os::vk::capsLock: return "Caps Lock";
        case os::vk::option: return "Option";
        case os::vk::control: return "Control";
        case os::vk::rightShift: return "Right Shift";
        case os::vk::rightOption: return "Right Option";
        case os::vk::rightControl: return "Right Control";
        case os::vk::f18: return "F18";
        default: return fmt::format("Key {}", keyCode);
    }
}

// The table's order sets the order of the names, not the bit values: 0x120000 gives "Command",
// then "Shift".
std::vector<std::string> HyperKeyDebugState::modifierNames(os::EventFlags flags) {
    static constexpr std::array<std::pair<os::EventFlags, const char*>, 5> names{{
        {command, "Command"},
        {control, "Control"},
        {option, "Option"},
        {shift, "Shift"},
        {capsLock, "Caps Lock"},
    }};
    std::vector<std::string> result;
    for (const auto& [flag, name] : names) {
        if ((flags & flag) != 0) result.emplace_back(name);
    }
    return result;
}

}  // namespace torvane
