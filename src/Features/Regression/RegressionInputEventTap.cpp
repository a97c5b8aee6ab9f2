/*
 * Swallows physical input for as long as it is installed and turns a long press of Escape into one
 * stop request. install sets up the tap and the device hold together or neither; from then on
 * handle judges each event: the replay's own pass, physical ones are dropped after a look at
 * Escape. stop undoes all of it and makes a new install possible.
 */
#include "Features/Regression/RegressionInputEventTap.hpp"

#include <utility>

#include "Features/ShortcutReplay/ShortcutReplayEventPosting.hpp"

namespace torvane {

using os::EventType;

const os::EventMask RegressionInputEventTap::eventMask = os::eventMask(
    {EventType::leftMouseDown, EventType::leftMouseUp, EventType::rightMouseDown, EventType::rightMouseUp,
     EventType::mouseMoved, EventType::leftMouseDragged, EventType::rightMouseDragged, EventType::keyDown,
     EventType::keyUp, EventType::flagsChanged, EventType::scrollWheel, EventType::tabletPointer,
     EventType::tabletProximity, EventType::otherMouseDown, EventType::otherMouseUp, EventType::otherMouseDragged});

RegressionInputEventTap::RegressionInputEventTap(os::EventTapService& taps, os::PhysicalInputHold& hold, Clock& clock,
                                                 Duration escapeHoldDuration, Logger logger)
    : taps_(taps), hold_(hold), clock_(clock), escapeHoldDuration_(escapeHoldDuration), logger_(std::move(logger)) {}

RegressionInputEventTap::~RegressionInputEventTap() { stop(); }

bool RegressionInputEventTap::install(std::function<void()> stopHandler) {
    if (tap_) return true;
    const auto tap = taps_.createSessionEventTap(os::EventTapPlacement::headInsert, os::EventTapOptions::active, eventMask,
                                                 [this](const os::KeyEvent& event) { return handle(event); });
    // Where taps only observe, the person's input would pass the tap: the devices are held for it.
    if (!tap || !hold_.holdPhysicalInput()) {
        // The tap may exist although the hold was refused. It is removed here because tap_ is not
        // set yet, so stop would not know of it.
        if (tap) taps_.invalidate(*tap);
        logger_.error("Regression input event tap could not be installed");
        return false;
    }
    tap_ = tap;
    stopHandler_ = std::move(stopHandler);
    didRequestStop_ = false;
    return true;
}

void RegressionInputEventTap::stop() {
    const auto tap = std::exchange(tap_, std::nullopt);
    cancelHold();
    stopHandler_ = nullptr;
    didRequestStop_ = false;
    if (!tap) return;
    taps_.invalidate(*tap);
    hold_.releasePhysicalInput();
}

void RegressionInputEventTap::cancelHold() {
    if (const auto hold = std::exchange(escapeHold_, std::nullopt)) clock_.cancelTimer(*hold);
}

std::optional<os::KeyEvent> RegressionInputEventTap::handle(const os::KeyEvent& event) {
    if (event.type == EventType::tapDisabledByTimeout || event.type == EventType::tapDisabledByUserInput) {
        // A switched-off tap lets the person's input through, so the run cannot go on.
        if (tap_) taps_.setEnabled(*tap_, true);
        requestStop();
        return event;
    }
    if (isReplayPosterEvent(event)) return event;
    handleEscape(event);
    return std::nullopt;
}

void RegressionInputEventTap::handleEscape(const os::KeyEvent& event) {
    if (event.keyCode != escapeKeyCode) return;
    if (event.type == EventType::keyUp) {
        cancelHold();
        return;
    }
    // Key repeats and a press during a running hold start no second timer, whose id would
    // overwrite the first and leave that one impossible to cancel.
    if (event.type != EventType::keyDown || event.isAutorepeat || escapeHold_) return;
    escapeHold_ = clock_.scheduleAfter(escapeHoldDuration_, [this] {
        // The timer has fired, so its id is dropped before the stop request, which may lead to
        // stop and its cancelHold.
        escapeHold_.reset();
        requestStop();
    });
}

void RegressionInputEventTap::requestStop() {
    if (didRequestStop_) return;
    didRequestStop_ = true;
    // A copy is called because the handler may call stop, which clears stopHandler_ while it would
    // still be running.
    if (auto handler = stopHandler_) handler();
}

}  // namespace torvane
