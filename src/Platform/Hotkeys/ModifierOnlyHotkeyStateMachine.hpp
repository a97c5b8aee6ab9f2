#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Uuid.hpp"
#include "Platform/Hotkeys/ModifierOnlyInterveningKeyPolicy.hpp"
#include "Platform/Hotkeys/WindowHistoryDirection.hpp"
#include "Settings/SettingsEnumerations.hpp"

namespace torvane {

// Decides holds and taps of the Hyper modifiers alone. A plain value without clock, timer or side
// effects: every operation changes the value and returns what its owner must do, in order. Times
// are seconds since system start, given by the caller; the hold timer lives with the owner, which
// reports its expiry through `holdTimerFired`.
//
// A gesture runs idle → pending → (holding) → idle. `interrupted` (a wrong Shift state, an
// intervening key, a spoiled timer, a cancel) is left only when the layer is released completely
// or on `reset`; a new candidate starts only from idle.
class ModifierOnlyHotkeyStateMachine {
public:
    enum class Phase { pending, idle, interrupted, holding };

    // Hyper held alone while the hold timer runs.
    struct Candidate {
        // Fresh at every start and restart: names the timer that belongs to this candidate.
        Uuid id;
        // The owner's key event counter when the candidate started or last restarted.
        std::uint64_t startKeyEventSequence = 0;
        // Keys that continue Quick Layout after focusing, still down.
        std::set<std::uint32_t> continuingKeyCodes;
        // The timer expired while a continuing key was down: the hold fires at its release.
        bool revealDeadlineReached = false;
        // The press time, kept while the press may still count as a history tap.
        std::optional<double> tapStartedAt;
        WindowHistoryDirection historyDirection = WindowHistoryDirection::back;

        bool operator==(const Candidate&) const = default;
    };

    // The first tap of a double tap, waiting for the second.
    struct LastTap {
        double releasedAt = 0;
        WindowHistoryDirection direction = WindowHistoryDirection::back;

        bool operator==(const LastTap&) const = default;
    };

    // One change of the modifier flags.
    struct ModifierFlagsInput {
        // Every modifier of the registration is held, and Shift exactly when it includes Shift.
        bool matchesHyperOnly = false;
        // Every modifier of the registration is held; Shift may be held in addition.
        bool containsHyperLayer = false;
        // The change came from a Shift key.
        bool isShiftModifierChange = false;
        // The owner's key event counter now.
        std::uint64_t startKeyEventSequence = 0;
        // Asked at most once, only when a candidate is about to start.
        std::function<bool()> isAnyNonModifierKeyPressed{};
        // The input path, for the logs: "CGEvent tap", "AppKit monitor", "Physical Hyper", ...
        std::string_view source{};
        double now = 0;
        // False when this change must take no part in a history tap.
        bool allowsHistoryTap = true;
        // Where a new candidate's tap navigates when no first tap is waiting.
        WindowHistoryDirection historyDirection = WindowHistoryDirection::back;
    };

    struct Effect {
        enum class Kind {
            scheduleHold,
            recordIgnored,
            emitHoldRelease,
            emitHoldCancel,
            navigateHistoryBack,
            navigateHistoryForward,
            emitHoldStart,
            cancelHoldTimer,
            emitHold,
        };

        Kind kind = Kind::cancelHoldTimer;
        // `scheduleHold` only.
        Uuid candidateID;
        // `recordIgnored` only.
        std::string reason;
        // `recordIgnored`, `emitHoldRelease` and `emitHoldCancel`.
        std::string source;

        static Effect scheduleHold(Uuid candidateID) { return {Kind::scheduleHold, candidateID, {}, {}}; }
        static Effect recordIgnored(std::string_view reason, std::string_view source) {
            return {Kind::recordIgnored, {}, std::string(reason), std::string(source)};
        }
        static Effect emitHoldRelease(std::string_view source) { return {Kind::emitHoldRelease, {}, {}, std::string(source)}; }
        static Effect emitHoldCancel(std::string_view source) { return {Kind::emitHoldCancel, {}, {}, std::string(source)}; }
        static Effect navigateHistoryBack() { return {Kind::navigateHistoryBack, {}, {}, {}}; }
        static Effect navigateHistoryForward() { return {Kind::navigateHistoryForward, {}, {}, {}}; }
        static Effect emitHoldStart() { return {Kind::emitHoldStart, {}, {}, {}}; }
        static Effect cancelHoldTimer() { return {Kind::cancelHoldTimer, {}, {}, {}}; }
        static Effect emitHold() { return {Kind::emitHold, {}, {}, {}}; }

        bool operator==(const Effect&) const = default;
    };
    using Effects = std::vector<Effect>;

    // Release of the first tap to the press of the second; a gap of exactly this still pairs.
    static constexpr double doubleTapWindow = 0.3;
    // A history tap is released strictly sooner than this after its press (and than the hold).
    static constexpr double tapLimit = 0.25;
    static constexpr double initialHoldDuration = 0.5;

    HyperHistoryNavigationMode historyNavigationMode = HyperHistoryNavigationMode::off;
    // How long Hyper must stay held alone before the hold fires; also an upper bound for a tap.
    double holdDuration = initialHoldDuration;

    Effects handleModifierFlags(const ModifierFlagsInput& input);
    // The Hyper layer is no longer held.
    Effects handleHyperReleased(std::string_view source, double now);
    Effects holdTimerFired(const Uuid& candidateID, std::uint64_t keyEventSequence, bool isNonModifierKeyPressed);
    // A non-modifier key went down.
    Effects handleInterveningKeyDown(std::uint32_t keyCode, ModifierOnlyInterveningKeyPolicy policy, bool isHyperHeld,
                                     std::uint64_t keyEventSequence);
    // A key went up; `policy` is the one recorded at its key down (`interrupt` when none was).
    Effects continuingKeyReleased(std::uint32_t keyCode, ModifierOnlyInterveningKeyPolicy policy,
                                  std::uint64_t keyEventSequence);
    // A Quick Layout control or the action key acted during the hold: the timer starts over.
    Effects restartHold(std::uint64_t keyEventSequence);
    // The current press can no longer be a history tap.
    void discardHistoryTap();
    // Back to idle, whatever the state. A hold under way (pending or fired) is cancelled on the
    // way: its owner may have opened Quick Layout for it, and no release will come to end it.
    Effects reset();
    // Aborts a running gesture for the coordinator.
    Effects cancel();

    Phase phase() const { return phase_; }
    // Present exactly while pending.
    const std::optional<Candidate>& candidate() const { return candidate_; }
    const std::optional<LastTap>& lastTap() const { return lastTap_; }

private:
    Effects restart(Candidate candidate, std::uint64_t keyEventSequence);
    void enter(Phase phase);

    std::optional<LastTap> lastTap_;
    Phase phase_ = Phase::idle;
    std::optional<Candidate> candidate_;
};

std::string_view rawValue(ModifierOnlyHotkeyStateMachine::Phase phase);
std::string_view rawValue(ModifierOnlyHotkeyStateMachine::Effect::Kind kind);
std::ostream& operator<<(std::ostream& stream, const ModifierOnlyHotkeyStateMachine::Effect& effect);

}  // namespace torvane
