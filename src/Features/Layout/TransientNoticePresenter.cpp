/*
 * Shows one short notice at a time in a panel and closes it after a delay. A presentation stops
 * the previous timer, creates or reuses the panel, fills the shared model, brings the panel
 * forward, has the text announced and starts a new timer. Dismissal drops the panel, so the next
 * notice builds and places a new one.
 */
#include "Features/Layout/TransientNoticePresenter.hpp"

#include "Features/Telemetry/AccessibilityAnnouncement.hpp"

namespace torvane {

TransientNoticePresenter::TransientNoticePresenter(Dependencies dependencies, bool isEnabled)
    : dependencies_(std::move(dependencies)), isEnabled_(isEnabled) {}

TransientNoticePresenter::~TransientNoticePresenter() {
    // With the token gone first, the sleeping task's lock fails and it cannot reach a presenter
    // being destroyed.
    token_.reset();
    dismissalTask_.cancelAndFinish();
}

void TransientNoticePresenter::present(const TransientShortcutNoticeContent& content, TransientNoticeDisplayDuration duration,
                                       std::optional<Rect> anchor) {
    if (!isEnabled_) return;
    dismissalTask_.cancel();
    dismissalTask_ = {};
    preparePanel(anchor);
    // Visibility is read before orderFront, so the model learns whether a notice was already up.
    model_->setContent(content, panel_->isVisible());
    panel_->orderFront();
    postAccessibilityAnnouncement(dependencies_.announcer, transientNoticeSpokenText(content),
                                  transientNoticeAnnouncementPriority(content.role));
    const auto delay = displayTime(duration);
    // Without a delay the notice stays until it is dismissed or replaced.
    if (!delay) return;
    std::weak_ptr<os::Panel> shown = panel_;
    dismissalTask_ = spawn(dependencies_.context, [token = std::weak_ptr(token_), shown, delay = *delay]() -> Task<void> {
        // A cancelled sleep ends the task here: a newer notice or a dismissal came first.
        co_await sleepFor(delay);
        const auto self = token.lock();
        const auto panel = shown.lock();
        // Comparing panels keeps an old timer from closing a panel made after it.
        if (self && panel && (*self)->panel_ == panel) (*self)->dismiss();
    });
}

void TransientNoticePresenter::dismiss() {
    dismissalTask_.cancel();
    dismissalTask_ = {};
    if (panel_) panel_->close();
    panel_.reset();
}

TransientShortcutNoticeLayout TransientNoticePresenter::layout(const std::optional<Rect>& anchor) {
    const auto screens = dependencies_.screens.screens();
    // An anchor no more than one point wide or high is treated as missing.
    if (anchor && anchor->width() > 1 && anchor->height() > 1) return transientNoticeFocusedWindowLayout(*anchor, screens);
    return transientNoticeDefaultLayout(screens, dependencies_.screens.pointerLocation());
}

void TransientNoticePresenter::apply(const TransientShortcutNoticeLayout& layout) {
    model_->setHostSize(layout.frame.size);
    model_->setMaximumWidth(layout.maximumWidth);
    model_->setFocusedWindowBorderRect(layout.focusedWindowBorderRect);
    if (panel_) panel_->setFrame(layout.frame);
}

void TransientNoticePresenter::preparePanel(const std::optional<Rect>& anchor) {
    if (!panel_) {
        const auto made = layout(anchor);
        // `panel_` is still null here, so this fills only the model; the factory receives the
        // frame.
        apply(made);
        panel_ = dependencies_.panels.makeTransientNoticePanel(made.frame, model_);
        return;
    }
    // Without an anchor the shown notice keeps its place.
    if (anchor) apply(layout(anchor));
}

}  // namespace torvane
