/*
 * Keeps the keystroke overlay's options in step across three places: the observable fields, the
 * user defaults and the visualizer. The constructor restores the stored options, and each setter
 * updates the field, stores the value and then passes it on. Mode, replay switch and shutdown flag
 * meet in one function that starts or stops the monitor and the persistent presentation, so
 * changes to any of them should go through it. The visualizer is optional and checked before each
 * use, while the monitor is required.
 */
#include "Features/ShortcutReplay/ShortcutReplayController.hpp"

#include "Features/ShortcutReplay/ShortcutReplayText.hpp"

namespace torvane {
namespace {

template <RawValueEnum E>
E storedOption(const os::UserDefaults& defaults, std::string_view key, E fallback) {
    // A missing value and a text that matches no enumerator both give the fallback, so an unknown
    // stored option cannot stop construction.
    const auto stored = defaults.string(key);
    if (!stored) return fallback;
    return fromRawValue<E>(*stored).value_or(fallback);
}

}  // namespace

ShortcutReplayController::ShortcutReplayController(Dependencies dependencies)
    : dependencies_(std::move(dependencies)),
      statusMessage_(replayText("Shortcut replay files have not been loaded yet.")),
      isReplayEnabled_(dependencies_.isReplayEnabled) {
    const auto& defaults = dependencies_.userDefaults;
    // Two booleans hold three modes, and the persistent one wins: true and true is always on, only
    // the other one true is during replay, and both false leaves the mode off.
    if (defaults.boolean(showsPersistentKeystrokeOverlayKey)) {
        mode_.set(ShortcutReplayKeystrokeOverlayMode::alwaysOn);
    } else if (defaults.boolean(showsKeystrokeOverlayKey)) {
        mode_.set(ShortcutReplayKeystrokeOverlayMode::duringReplay);
    }
    anchor_.set(storedOption(defaults, keystrokeOverlayAnchorKey, ShortcutReplayKeystrokeOverlayAnchor::center));
    hyperKeyLabel_.set(storedOption(defaults, keystrokeOverlayHyperKeyLabelKey, ShortcutReplayHyperKeyLabel::hyper));
    if (auto* overlay = dependencies_.keystrokeVisualizer) {
        // The visualizer gets its anchor and label before the persistent presentation can begin
        // below, so it does not start with other options.
        overlay->setAnchor(anchor_.value());
        overlay->setHyperKeyLabel(hyperKeyLabel_.value());
    }
    if (mode_.value() == ShortcutReplayKeystrokeOverlayMode::alwaysOn) applyKeystrokeOverlayMode();
}

ShortcutReplayController::~ShortcutReplayController() {
    // The playback task uses this object; it must end before the object does.
    if (playbackTask_) playbackTask_->cancelAndFinish();
}

Subscription ShortcutReplayController::observeChanges(std::function<void()> handler) {
    return listChanged_.subscribe([handler = std::move(handler)] { handler(); });
}

Subscription ShortcutReplayController::observeAnyChange(std::function<void()> handler) {
    return changed_.subscribe([handler = std::move(handler)] { handler(); });
}

void ShortcutReplayController::setStatus(std::string message) { assign(statusMessage_, std::move(message)); }

bool ShortcutReplayController::showsPersistentOverlay() const {
    return mode_.value() == ShortcutReplayKeystrokeOverlayMode::alwaysOn && isReplayEnabled_;
}

void ShortcutReplayController::setKeystrokeOverlayMode(ShortcutReplayKeystrokeOverlayMode mode) {
    // The field must change before the apply call below, which reads it. An unchanged value sends
    // no signal, yet the defaults are still written and the mode applied.
    assign(mode_, mode);
    auto& defaults = dependencies_.userDefaults;
    defaults.setValue(showsKeystrokeOverlayKey, mode != ShortcutReplayKeystrokeOverlayMode::off);
    defaults.setValue(showsPersistentKeystrokeOverlayKey, mode == ShortcutReplayKeystrokeOverlayMode::alwaysOn);
    applyKeystrokeOverlayMode();
    // Applying the mode ends only the persistent presentation, so switching off also has to end
    // one shown for a running replay.
    if (mode == ShortcutReplayKeystrokeOverlayMode::off) {
        if (auto* overlay = dependencies_.keystrokeVisualizer) overlay->endReplayPresentation();
    }
}

void ShortcutReplayController::setKeystrokeOverlayAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor) {
    assign(anchor_, anchor);
    dependencies_.userDefaults.setValue(keystrokeOverlayAnchorKey, std::string(rawValue(anchor)));
    if (auto* overlay = dependencies_.keystrokeVisualizer) overlay->setAnchor(anchor);
}

void ShortcutReplayController::setHyperKeyLabel(ShortcutReplayHyperKeyLabel label) {
    assign(hyperKeyLabel_, label);
    dependencies_.userDefaults.setValue(keystrokeOverlayHyperKeyLabelKey, std::string(rawValue(label)));
    if (auto* overlay = dependencies_.keystrokeVisualizer) overlay->setHyperKeyLabel(label);
}

void ShortcutReplayController::setReplayEnabled(bool isEnabled) {
    if (isEnabled == isReplayEnabled_) return;
    // The switch is not written to the defaults and leaves the mode alone, so an always-on overlay
    // returns when replay is enabled again.
    isReplayEnabled_ = isEnabled;
    applyKeystrokeOverlayMode();
}

void ShortcutReplayController::applyKeystrokeOverlayMode() {
    // After shutdown no option change may start the monitor again.
    if (isShutdown_) return;
    auto* overlay = dependencies_.keystrokeVisualizer;
    if (!showsPersistentOverlay()) {
        if (!isPersistentKeystrokeOverlayActive_) return;
        dependencies_.keystrokeMonitor.stop();
        if (overlay) overlay->endPersistentPresentation();
        isPersistentKeystrokeOverlayActive_ = false;
        return;
    }
    if (!isPersistentKeystrokeOverlayActive_) {
        if (overlay) overlay->beginPersistentPresentation();
        // The flag lets the presentation begin once per activation, however often the mode is
        // applied.
        isPersistentKeystrokeOverlayActive_ = true;
    }
    // Start is called on every pass, so applying the mode again retries after a failure. The
    // active flag stays set when it fails, so a later switch-off still ends the presentation.
    if (!dependencies_.keystrokeMonitor.start()) {
        setStatus(replayText("Could not start the key overlay monitor. Check Input Monitoring permission."));
    }
}

void ShortcutReplayController::shutdown() {
    if (isShutdown_) return;
    // Set before anything is stopped, so that a call to apply the mode made during the steps below
    // returns at once. It also makes a second shutdown do nothing.
    isShutdown_ = true;
    dependencies_.keystrokeMonitor.stop();
    stop();
    if (isPersistentKeystrokeOverlayActive_) {
        if (auto* overlay = dependencies_.keystrokeVisualizer) overlay->endPersistentPresentation();
        isPersistentKeystrokeOverlayActive_ = false;
    }
}

}  // namespace torvane
