/*
 * Begins and ends the guarded phase of a run by driving the event tap and the overlay together.
 * start installs the tap, checks that no key or button is down and only then shows the overlay; if
 * either step fails, no tap stays installed. isActive_ is set only after both succeed and decides
 * whether later title changes reach the overlay.
 */
#include "Features/Regression/RegressionInputGuard.hpp"

#include "OS/KeyEvents.hpp"

namespace torvane {

std::string_view rawValue(RegressionInputGuardStartResult result) {
    switch (result) {
        case RegressionInputGuardStartResult::started: return "started";
        case RegressionInputGuardStartResult::inputInUse: return "inputInUse";
        case RegressionInputGuardStartResult::tapUnavailable: return "tapUnavailable";
    }
    return "";
}

RegressionInputGuard::RegressionInputGuard(RegressionInputEventTap& tap, RegressionInputOverlayPresenting& overlay,
                                           const os::KeyEventService& keyEvents, MainExecutor& mainExecutor, Logger logger)
    : tap_(tap), overlay_(overlay), keyEvents_(keyEvents), mainExecutor_(mainExecutor), logger_(std::move(logger)) {}

RegressionInputGuardStartResult RegressionInputGuard::start(const std::string& caseTitle, std::function<void()> stopHandler) {
    // A second start only changes the title; the stop handler given with it is not used, and the
    // first one stays in force.
    if (isActive_) {
        overlay_.setCaseTitle(caseTitle);
        return RegressionInputGuardStartResult::started;
    }
    overlay_.hide();
    // The runner's stop logic runs in a job of its own, after the tap callback or hold timer
    // that asked for it has returned.
    auto postedStop = [&executor = mainExecutor_, stopHandler = std::move(stopHandler)] {
        if (stopHandler) executor.post(stopHandler);
    };
    if (!tap_.install(std::move(postedStop))) return RegressionInputGuardStartResult::tapUnavailable;
    // Checked with the tap already in place, so that no key pressed between the check and the
    // installation slips through.
    if (!isPhysicalInputReleased()) {
        tap_.stop();
        return RegressionInputGuardStartResult::inputInUse;
    }
    isActive_ = true;
    overlay_.show(caseTitle, true);
    logger_.info("Regression input guard started");
    return RegressionInputGuardStartResult::started;
}

void RegressionInputGuard::setCaseTitle(const std::string& caseTitle) {
    if (isActive_) overlay_.setCaseTitle(caseTitle);
}

void RegressionInputGuard::stop() {
    overlay_.hide();
    tap_.stop();
    // The overlay and the tap are shut down even when the guard is not active; only the flag and
    // the log line depend on it.
    if (!isActive_) return;
    isActive_ = false;
    logger_.info("Regression input guard stopped");
}

bool RegressionInputGuard::isPhysicalInputReleased() const {
    // Modifier keys are key codes of this range too: a held Shift counts as input in use.
    for (os::KeyCode keyCode = 0; keyCode < 128; ++keyCode) {
        if (keyEvents_.keyState(os::EventSourceStateID::combinedSessionState, keyCode)) return false;
    }
    for (os::MouseButton button = 0; button < 5; ++button) {
        if (keyEvents_.buttonState(os::EventSourceStateID::combinedSessionState, button)) return false;
    }
    return true;
}

}  // namespace torvane
