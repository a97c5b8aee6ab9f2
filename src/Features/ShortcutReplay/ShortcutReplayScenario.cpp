/*
 * Works out how long a scenario takes on the clock and which problems keep it from playing. Both
 * walk the steps by their action type and change nothing. The playing time does not check its
 * input, so its result is meaningful only for a scenario whose `validationErrors` is empty.
 */
#include "Features/ShortcutReplay/ShortcutReplayScenario.hpp"

#include "Features/ShortcutReplay/ShortcutReplayPhysicalKey.hpp"
#include "Features/ShortcutReplay/ShortcutReplayText.hpp"

namespace torvane {
namespace {

// Both ends are allowed: 0 and 60000 pass, -1 and 60001 do not.
bool isOutOfRange(std::int64_t milliseconds) {
    return milliseconds < 0 || milliseconds > ShortcutReplayScenario::maximumDurationMs;
}

// Asks the key lookup itself, so validation accepts exactly the tokens that the lookup can
// resolve.
bool namesNoKey(std::string_view token) { return ShortcutReplayPhysicalKey::keys(token).empty(); }

std::string unsupportedKey(std::int64_t step, std::string_view token) {
    return replayText("Step %lld uses unsupported key '%@'.", {step, token});
}

std::string stepRange(std::int64_t step, std::string_view label) {
    return replayText("Step %lld %@ must be between 0 and %lld milliseconds.",
                      {step, label, ShortcutReplayScenario::maximumDurationMs});
}

}  // namespace

std::string ShortcutReplayScenario::defaultName() { return replayText("Untitled Replay"); }

// With the default timing, a press without its own hold, a wait of 500, a note and a down step
// give 120 + 120, 500, 0 and 120: 860 in all.
std::int64_t ShortcutReplayScenario::playingMilliseconds() const {
    std::int64_t total = 0;
    for (const auto& step : steps) {
        if (const auto* wait = std::get_if<ShortcutReplayStep::Wait>(&step.action)) {
            total += wait->milliseconds;
            continue;
        }
        if (std::holds_alternative<ShortcutReplayStep::Note>(step.action)) continue;
        if (const auto* press = std::get_if<ShortcutReplayStep::Press>(&step.action)) {
            total += press->holdMs.value_or(defaults.pressMs);
        }
        // Only key steps get here; waits and notes have moved on, so they add no pause.
        total += defaults.betweenStepsMs;
    }
    return total;
}

std::vector<std::string> ShortcutReplayScenario::validationErrors() const {
    // Problems are collected, not returned at the first one, so one call reports them all.
    std::vector<std::string> problems;
    if (version != 1) problems.push_back(replayText("Unsupported version %lld. Use version 1.", {version}));
    if (steps.empty()) problems.push_back(replayText("Add at least one step."));
    const std::pair<std::string_view, std::int64_t> defaultValues[] = {{"defaults.pressMs", defaults.pressMs},
                                                                        {"defaults.betweenStepsMs", defaults.betweenStepsMs}};
    for (const auto& [label, value] : defaultValues) {
        if (isOutOfRange(value)) {
            problems.push_back(
                replayText("%@ must be between 0 and %lld milliseconds.", {label, maximumDurationMs}));
        }
    }
    std::int64_t number = 0;
    for (const auto& step : steps) {
        // Steps count from 1 in these messages, whereas the JSON decoder's paths count from 0.
        ++number;
        if (const auto* wait = std::get_if<ShortcutReplayStep::Wait>(&step.action)) {
            if (isOutOfRange(wait->milliseconds)) problems.push_back(stepRange(number, "wait"));
        } else if (const auto* down = std::get_if<ShortcutReplayStep::Down>(&step.action)) {
            if (namesNoKey(down->key)) problems.push_back(unsupportedKey(number, down->key));
        } else if (const auto* up = std::get_if<ShortcutReplayStep::Up>(&step.action)) {
            if (namesNoKey(up->key)) problems.push_back(unsupportedKey(number, up->key));
        } else if (const auto* press = std::get_if<ShortcutReplayStep::Press>(&step.action)) {
            if (press->keys.empty()) {
                problems.push_back(replayText("Step %lld press must contain at least one key.", {number}));
            } else {
                for (const auto& key : press->keys) {
                    // Each unusable key gets its own message, so one press can add several.
                    if (namesNoKey(key)) problems.push_back(unsupportedKey(number, key));
                }
            }
            // A press without a hold uses `defaults.pressMs`, which is already checked above.
            if (press->holdMs && isOutOfRange(*press->holdMs)) problems.push_back(stepRange(number, "holdMs"));
        }
    }
    return problems;
}

}  // namespace torvane
