// The replay controller's playback: starting, running the steps, stopping and ending.

#include "Features/ShortcutReplay/ShortcutReplayController.hpp"
#include "Features/ShortcutReplay/ShortcutReplayText.hpp"
#include "Foundation/CancellationError.hpp"

namespace torvane {
namespace {

// Waits and notes get no pause of their own: a wait is already a pause, and a note sends no key.
// After other steps the scenario's pause follows, the last step included.
bool pausesAfter(const ShortcutReplayStep& step) {
    return !std::holds_alternative<ShortcutReplayStep::Wait>(step.action) &&
           !std::holds_alternative<ShortcutReplayStep::Note>(step.action);
}

std::string stoppedText() { return replayText("Replay stopped. Released all keys."); }

// A run of steps that do not wait gives the main loop a turn after this many steps or this long,
// whichever comes first.
constexpr int stepsBetweenTurns = 64;
// The time limit matters when single steps are slow: a few of them can use up 4 ms long before the
// count reaches 64.
constexpr Duration longestRunWithoutTurn = std::chrono::milliseconds(4);

// Whether the step, with the pause after it, waits on the clock (and so gives the main loop its turn).
bool waitsAfter(const ShortcutReplayStep& step, const ShortcutReplayDefaults& defaults) {
    // Must agree with runStep and pausesAfter on what sleeps. sleepReplayMilliseconds returns at
    // once below 1 ms, so such a wait gives the main loop no turn and has to count as a step
    // without one.
    if (const auto* wait = std::get_if<ShortcutReplayStep::Wait>(&step.action)) return wait->milliseconds >= 1;
    if (std::holds_alternative<ShortcutReplayStep::Note>(step.action)) return false;
    if (const auto* press = std::get_if<ShortcutReplayStep::Press>(&step.action)) {
        // The hold alone is enough. A press with a hold of 0 still waits if the pause between
        // steps is at least 1 ms, and with both at 0 it doesn't wait at all.
        if (press->holdMs.value_or(defaults.pressMs) >= 1) return true;
    }
    return defaults.betweenStepsMs >= 1;
}

}  // namespace

// Reads the file afresh, so edits made since the last reload are what gets played. After shutdown
// or during a playback it returns nothing and leaves the status as it was; an invalid file also
// returns nothing, but the status says what to fix.
std::optional<TaskHandle<ShortcutReplayPlaybackResult>> ShortcutReplayController::play(
    const std::filesystem::path& file, std::int64_t startDelayMs) {
    if (isShutdown_ || isPlaying_.value()) return std::nullopt;
    const ShortcutReplayFile record = loadFile(file);
    // Done before the validity test, so the list shows the file's new outcome even when it is
    // refused.
    updateFile(record);
    if (!record.validation.isValid()) {
        setStatus(replayText("Fix %@ before playing: %@", {file.filename().string(), record.validation.summary()}));
        return std::nullopt;
    }
    // A valid record holds a scenario: loadFile leaves it out only together with an invalid
    // outcome.
    return startPlayback(*record.scenario, startDelayMs);
}

// Validates the scenario itself, since no loader has done so for it, and adds nothing to the file
// list.
std::optional<TaskHandle<ShortcutReplayPlaybackResult>> ShortcutReplayController::play(ShortcutReplayScenario scenario,
                                                                                        std::int64_t startDelayMs) {
    if (isShutdown_ || isPlaying_.value()) return std::nullopt;
    const auto validation = ShortcutReplayFileValidation::of(scenario);
    if (!validation.isValid()) {
        setStatus(replayText("Fix %@ before playing: %@", {scenario.name, validation.summary()}));
        return std::nullopt;
    }
    return startPlayback(std::move(scenario), startDelayMs);
}

// The callers have already checked that nothing plays and that the scenario is valid. The new
// generation number marks this run, so that an older run still winding down can't end it in
// finishPlayback.
std::optional<TaskHandle<ShortcutReplayPlaybackResult>> ShortcutReplayController::startPlayback(
    ShortcutReplayScenario scenario, std::int64_t startDelayMs) {
    const std::uint64_t generation = ++generation_;
    // Set before the task is spawned, so a second play call is refused from here on, start delay
    // included.
    assign(isPlaying_, true);
    assign(currentStepMessage_, startDelayMs >= 1 ? std::optional(replayText("Starting in 1 second...")) : std::nullopt);
    setStatus(replayText("Starting %@...", {scenario.name}));
    if (mode_.value() != ShortcutReplayKeystrokeOverlayMode::off) {
        if (auto* overlay = dependencies_.keystrokeVisualizer) overlay->beginReplayPresentation();
    }
    // The scenario is moved into the task and from there into runPlayback's own parameter. The
    // steps thus live in the coroutine's frame and outlast its suspensions, whatever the caller
    // does with its copy.
    playbackTask_ = spawn(dependencies_.context,
                          [this, scenario = std::move(scenario), startDelayMs, generation]() mutable {
                              return runPlayback(std::move(scenario), startDelayMs, generation);
                          });
    return playbackTask_;
}

// Turns the three ways a run can end into a result: completed, stopped by cancellation, or failed
// with a message. The shared state is changed at the end only when the generation is still
// current; if run 5 has started, run 4 returns its result and leaves run 5's status and keys
// alone.
Task<ShortcutReplayPlaybackResult> ShortcutReplayController::runPlayback(ShortcutReplayScenario scenario,
                                                                         std::int64_t startDelayMs,
                                                                         std::uint64_t generation) {
    std::string failure;
    try {
        co_await sleepReplayMilliseconds(startDelayMs);
        // Needed besides the sleep, which below 1 ms returns without noticing a cancellation.
        co_await checkCancellation();
        const auto count = static_cast<std::int64_t>(scenario.steps.size());
        std::int64_t number = 0;
        const Clock& clock = dependencies_.context.clock();
        int stepsWithoutTurn = 0;
        MonotonicTime lastTurn = clock.now();
        for (const auto& step : scenario.steps) {
            // Steps with no real wait would otherwise run on after a cancellation until something
            // sleeps.
            co_await checkCancellation();
            ++number;
            assign(currentStepMessage_, std::optional(replayText("Step %lld of %lld: %@",
                                                                 {number, count, step.displayDescription()})));
            co_await runStep(step, scenario.defaults.pressMs);
            if (pausesAfter(step)) co_await sleepReplayMilliseconds(scenario.defaults.betweenStepsMs);
            // A step that slept has already let the main loop run, so both limits start again from
            // here.
            if (waitsAfter(step, scenario.defaults)) {
                stepsWithoutTurn = 0;
                lastTurn = clock.now();
            } else if (++stepsWithoutTurn >= stepsBetweenTurns || clock.now() - lastTurn >= longestRunWithoutTurn) {
                // A zero sleep hands the main loop its turn. In a script of 200 steps without
                // waits that stays under the time limit, this happens after steps 64, 128 and 192.
                co_await sleepFor(Duration::zero());
                stepsWithoutTurn = 0;
                lastTurn = clock.now();
            }
        }
        if (isCurrent(generation)) {
            setStatus(replayText("Completed %@.", {scenario.name}));
            finishPlayback(generation);
        }
        co_return ShortcutReplayPlaybackResult::completed();
    } catch (const CancellationError&) {
        if (isCurrent(generation)) {
            // A cancelled press throws before its keyUp, so its keys are still down here;
            // finishPlayback releases them.
            setStatus(stoppedText());
            finishPlayback(generation);
        }
        co_return ShortcutReplayPlaybackResult::stopped();
    } catch (const std::exception& error) {
        failure = replayText("Replay failed: %@", {error.what()});
    }
    if (isCurrent(generation)) {
        setStatus(failure);
        finishPlayback(generation);
    }
    co_return ShortcutReplayPlaybackResult::failed(failure);
}

// Carries out the step itself; the pause after it belongs to runPlayback. A note matches no branch
// and does nothing. Waits and presses suspend, and a cancellation during them passes through to
// runPlayback.
Task<void> ShortcutReplayController::runStep(const ShortcutReplayStep& step, std::int64_t defaultPressMs) {
    auto& poster = dependencies_.eventPoster;
    if (const auto* wait = std::get_if<ShortcutReplayStep::Wait>(&step.action)) {
        co_await sleepReplayMilliseconds(wait->milliseconds);
    } else if (const auto* down = std::get_if<ShortcutReplayStep::Down>(&step.action)) {
        poster.keyDown(ShortcutReplayPhysicalKey::keys(down->key), ShortcutReplayKeystrokeKind::held);
    } else if (const auto* up = std::get_if<ShortcutReplayStep::Up>(&step.action)) {
        poster.keyUp(ShortcutReplayPhysicalKey::keys(up->key));
    } else if (const auto* press = std::get_if<ShortcutReplayStep::Press>(&step.action)) {
        // The step's own hold wins over the scenario's default: a holdMs of 90 is used even when
        // the default is 120, and so is an explicit 0.
        co_await poster.press(press->keys, press->holdMs.value_or(defaultPressMs));
    } else if (std::holds_alternative<ShortcutReplayStep::ReleaseAll>(step.action)) {
        poster.releaseAll();
    }
}

// Puts back what startPlayback set up, unless a newer run has begun. stop does not change
// generation_, so a cancelled run can still pass this test after stop has done the same work.
void ShortcutReplayController::finishPlayback(std::uint64_t generation) {
    if (generation != generation_) return;
    // A script may end with keys still down, for example after a "down" without its "up".
    dependencies_.eventPoster.releaseAll();
    if (auto* overlay = dependencies_.keystrokeVisualizer) overlay->endReplayPresentation();
    playbackTask_.reset();
    assign(isPlaying_, false);
    assign(currentStepMessage_, std::optional<std::string>{});
}

// Does not wait for the cancelled task to end: keys, overlay and state are put back at once.
// Without a playback it still releases the keys and sets the status.
void ShortcutReplayController::stop() {
    if (playbackTask_) {
        playbackTask_->cancel();
        playbackTask_.reset();
    }
    dependencies_.eventPoster.releaseAll();
    if (auto* overlay = dependencies_.keystrokeVisualizer) overlay->endReplayPresentation();
    assign(isPlaying_, false);
    assign(currentStepMessage_, std::optional<std::string>{});
    setStatus(stoppedText());
}

// With no playback the current status message becomes the reason. After a refused scenario that is
// the text play has just set; when another replay was running, it is whatever that one last
// showed.
Task<ShortcutReplayPlaybackResult> ShortcutReplayController::waitFor(
    std::optional<TaskHandle<ShortcutReplayPlaybackResult>> playback) {
    if (!playback) co_return ShortcutReplayPlaybackResult::notStarted(statusMessage_.value());
    try {
        co_return co_await *playback;
    } catch (const CancellationError&) {
        // The caller gave up waiting: the replay stops with it, releasing its keys.
    }
    // Reached only through the handler above. A replay stopped from elsewhere normally comes back
    // as a result, since runPlayback catches its own cancellation.
    stop();
    co_return ShortcutReplayPlaybackResult::stopped();
}

// The path is taken by value because a coroutine can outlive its caller's arguments. An absent
// delay means the usual one, while an explicit 0 starts without any delay.
Task<ShortcutReplayPlaybackResult> ShortcutReplayController::playAndWait(std::filesystem::path file,
                                                                         std::optional<std::int64_t> startDelayMs) {
    co_return co_await waitFor(play(file, startDelayMs.value_or(dependencies_.startupDelayMs)));
}

Task<ShortcutReplayPlaybackResult> ShortcutReplayController::playAndWait(ShortcutReplayScenario scenario,
                                                                         std::optional<std::int64_t> startDelayMs) {
    co_return co_await waitFor(play(std::move(scenario), startDelayMs.value_or(dependencies_.startupDelayMs)));
}

}  // namespace torvane
