/*
 * Shows a short border flash in its own panel and takes it down again. Each flash starts two
 * tasks: one switches the model's visibility for the fades, the other closes the panel after
 * panelDuration. The controller keeps only the newest panel and model.
 */
#include "Features/Layout/FocusedWindowFlashPanelController.hpp"

namespace torvane {

FocusedWindowFlashPanelController::FocusedWindowFlashPanelController(TaskContext context, OnScreenPanelFactory& panels)
    : context_(std::move(context)), panels_(panels) {}

FocusedWindowFlashPanelController::~FocusedWindowFlashPanelController() {
    // Goes first, so that a dismissal task resuming during the cancellation below can no longer
    // lock the token and reach this object.
    token_.reset();
    timelineTask_.cancelAndFinish();
    dismissalTask_.cancelAndFinish();
}

void FocusedWindowFlashPanelController::flash(const Rect& frame, FocusedWindowFlashStyle style) {
    if (frame.width() <= 1 || frame.height() <= 1) return;
    // Comes after the size check, so a tiny frame leaves the current flash alone.
    dismiss();
    // Adds 12 points on every side: a 400 by 300 frame at (100, 100) gives a 424 by 324 panel at
    // (88, 88).
    const Rect rect(frame.minX() - 12, frame.minY() - 12, frame.width() + 24, frame.height() + 24);
    auto model = std::make_shared<FocusedWindowFlashModel>(style);
    auto panel = panels_.makeFlashPanel(rect, model);
    panel->setFrame(rect);
    panel->orderFront();
    panel_ = panel;
    model_ = model;
    // The border fades in, stays a moment and fades out; the view animates each change.
    timelineTask_ = spawn(context_, [model]() -> Task<void> {
        model->setVisible(true);
        try {
            co_await sleepFor(fadeInDuration);
        } catch (const CancellationError&) {
            // Fading out still follows.
        }
        model->setVisible(false);
    });
    // Held weakly, so the waiting task does not keep a closed panel alive.
    std::weak_ptr<os::Panel> shown = panel;
    dismissalTask_ = spawn(context_, [token = std::weak_ptr(token_), shown]() -> Task<void> {
        try {
            co_await sleepFor(panelDuration);
        } catch (const CancellationError&) {
            // A newer flash or a dismissal came first; the comparison below tells which.
        }
        const auto self = token.lock();
        // Keeps an older flash's timer from closing a newer flash's panel.
        if (self && (*self)->panel_ == shown.lock()) (*self)->dismiss();
    });
}

void FocusedWindowFlashPanelController::dismiss() {
    dismissalTask_.cancel();
    dismissalTask_ = {};
    if (panel_) panel_->close();
    panel_.reset();
    model_.reset();
}

}  // namespace torvane
