/*
 * Runs the life of two kinds of panel: the overlay with its presentation model, and a notice that
 * closes after a delay. The overlay panel and its model are stored and dropped together, and hide
 * empties both members before it starts any transition, so a new overlay can open while the old
 * one is still leaving. Delayed work starts on a later turn, so the reveal and notice tasks lock
 * the token and compare their panel with the current one before they act. Frames are computed by
 * static functions from the state or the reference frame alone.
 */
#include "Features/Layout/LayoutPlacementPanelController.hpp"

#include <algorithm>
#include <cmath>

namespace torvane {

namespace {

using Token = std::weak_ptr<LayoutPlacementPanelController*>;

Duration seconds(double value) { return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(value)); }

}  // namespace

LayoutPlacementPanelController::LayoutPlacementPanelController(TaskContext context, OnScreenPanelFactory& panels)
    : context_(std::move(context)), panels_(panels) {}

LayoutPlacementPanelController::~LayoutPlacementPanelController() {
    // The token goes first, so a notice task that resumes while it is being finished finds it
    // expired and leaves the members alone.
    token_.reset();
    noticeDismissalTask_.cancelAndFinish();
}

Rect LayoutPlacementPanelController::panelFrame(const LayoutPlacementOverlayState& state) {
    const Rect content = state.contentFrame();
    if (state.effectiveAppearance() == QuickLayoutAppearance::overlay) {
        // 96 points on each of two sides make the 192 added to the width and the height.
        return Rect(content.minX() - 96, content.minY() - 96, content.width() + 192, content.height() + 192);
    }
    const double contentHeight = content.height();
    // For content 1000 high, 38 % is 380, which lies within 360 to 430 and is used. For content
    // 400 high, the 360 minimum exceeds 400 - 78 = 322, so the card is 322 high.
    const double height =
        std::min(std::max(contentHeight - 42 - 36, 1.0), std::min(std::max(0.38 * contentHeight, 360.0), 430.0));
    // The second bound matters only for content under 79 points high, where the height is held at
    // 1: at 60 high and minY 0, y is 60 - 1 - 36 = 23 instead of 42.
    const double y = std::min(content.minY() + 42, content.maxY() - height - 36);
    return Rect(content.minX(), y, std::max(content.width(), 1.0), height);
}

Rect LayoutPlacementPanelController::noticeFrame(Size size, const Rect& frame) {
    double x = frame.midX() - size.width / 2;
    x = std::max(x, frame.minX() + 28);
    // This clamp must come last for the right-hand bound to win: 200 points wide in a frame from 0
    // to 240, x goes from 20 to 28 and then to 12.
    x = std::min(x, frame.maxX() - size.width - 28);
    return Rect(x, frame.minY() + 36, size.width, size.height);
}

void LayoutPlacementPanelController::present(const LayoutPlacementOverlayState& state, bool reveal) {
    hide(LayoutPlacementOverlayDismissal::immediate);
    closeNotice();
    auto model = std::make_shared<LayoutPlacementPresentationModel>(state);
    const Rect frame = panelFrame(state);
    auto panel = panels_.makeOverlayPanel(frame, model);
    // The alpha is set before orderFront, so an overlay waiting for reveal() does not appear
    // first.
    if (!reveal) panel->setAlpha(0);
    panel->setFrame(frame);
    panel->orderFront();
    panel_ = std::move(panel);
    presentationModel_ = std::move(model);
    // reveal() returns early without both members, so they are stored before this call.
    if (reveal) this->reveal();
}

void LayoutPlacementPanelController::reveal() {
    if (!panel_ || !presentationModel_) return;
    panel_->setAlpha(1);
    // The phase changes on a later turn than the alpha, so the view starts from its hidden form.
    std::weak_ptr<os::Panel> panel = panel_;
    std::weak_ptr<LayoutPlacementPresentationModel> model = presentationModel_;
    spawn(context_, [token = Token(token_), panel, model]() -> Task<void> {
        co_await sleepFor(Duration::zero());
        const auto self = token.lock();
        const auto livePanel = panel.lock();
        const auto liveModel = model.lock();
        // If the overlay was hidden or replaced in the meantime, panel_ is no longer this panel
        // and the phase stays as it is.
        if (!self || !livePanel || !liveModel || (*self)->panel_ != livePanel) co_return;
        liveModel->setPhase(LayoutPlacementTransitionPhase::visible);
    });
}

void LayoutPlacementPanelController::update(const LayoutPlacementOverlayState& state) {
    const bool hadModel = presentationModel_ != nullptr;
    // The old frame has to be taken before setState, which overwrites the only copy of the old
    // state.
    const Rect oldFrame = hadModel ? panelFrame(presentationModel_->state()) : Rect{};
    if (presentationModel_) presentationModel_->setState(state);
    const Rect newFrame = panelFrame(state);
    if (hadModel && oldFrame == newFrame) return;
    if (panel_) panel_->setFrame(newFrame);
}

void LayoutPlacementPanelController::hide(LayoutPlacementOverlayDismissal dismissal) {
    // Read before the exchange below empties the model; the animated case needs it to choose its
    // duration.
    const auto appearance =
        presentationModel_ ? std::optional(presentationModel_->state().effectiveAppearance()) : std::nullopt;
    auto panel = std::exchange(panel_, nullptr);
    auto model = std::exchange(presentationModel_, nullptr);
    if (!panel) return;
    switch (dismissal) {
        case LayoutPlacementOverlayDismissal::immediate: panel->close(); return;
        case LayoutPlacementOverlayDismissal::fade: {
            // This list is what keeps the panel alive during the fade, as the callback and its
            // task hold it only weakly.
            fadingPanels_.push_back(panel);
            std::weak_ptr<os::Panel> fading = panel;
            // The token check must come before context_ is used, because this may dangle once the
            // controller is gone. Closing and erasing are left to a spawned task instead of
            // running inside the panel's own callback.
            panel->fadeOutContent(fadeDuration, [this, token = Token(token_), fading] {
                if (!token.lock()) return;
                spawn(context_, [token, fading]() -> Task<void> {
                    const auto self = token.lock();
                    const auto live = fading.lock();
                    if (live) live->close();
                    if (self && live) std::erase((*self)->fadingPanels_, live);
                    co_return;
                });
            });
            return;
        }
        case LayoutPlacementOverlayDismissal::animated: {
            if (!model || !appearance) {
                panel->close();
                return;
            }
            model->setPhase(LayoutPlacementTransitionPhase::hidden);
            // The task keeps the panel and its view tree alive until the transition has run.
            const double duration = hideAnimation(*appearance).duration;
            // This task needs no token, since it touches only the panel and model it owns: it
            // waits 0.22 seconds for the card and 0.14 for the board.
            spawn(context_, [panel, model, duration]() -> Task<void> {
                co_await sleepFor(seconds(duration));
                if (panel->isVisible()) panel->close();
            });
            return;
        }
    }
}

void LayoutPlacementPanelController::showNotice(const std::string& message, const std::string& symbolName,
                                                bool /*isProminent*/, const Rect& referenceFrame) {
    showNotice(message, SymbolImageSource::system(symbolName), referenceFrame);
}

void LayoutPlacementPanelController::showNotice(const std::string& message, const SymbolImageSource& symbol,
                                                const Rect& referenceFrame) {
    noticeDismissalTask_.cancel();
    if (noticePanel_) noticePanel_->close();
    // The 56 points are the two 28-point side margins of noticeFrame; the maximum keeps the width
    // positive under a very narrow reference.
    const LayoutPlacementNotice notice{message, symbol, std::max(referenceFrame.width() - 56, 1.0)};
    const Size fitting = panels_.overlayNoticeFittingSize(notice);
    // Rounded up so that the content is not clipped: 210.3 by 31.2 becomes 211 by 32, with the
    // width still capped at the maximum.
    const Size size{std::min(notice.maximumWidth, std::ceil(fitting.width)), std::ceil(fitting.height)};
    const Rect frame = noticeFrame(size, referenceFrame);
    auto panel = panels_.makeOverlayNoticePanel(Rect({0, 0}, size), notice);
    panel->setFrame(frame);
    panel->orderFront();
    noticePanel_ = panel;
    std::weak_ptr<os::Panel> shown = panel;
    noticeDismissalTask_ = spawn(context_, [token = Token(token_), shown]() -> Task<void> {
        try {
            co_await sleepFor(noticeDuration);
        } catch (const CancellationError&) {
            // A newer notice or an overlay came first; the check below finds out which panel is current.
        }
        const auto self = token.lock();
        if (!self) co_return;
        auto& controller = **self;
        // A cancelled task reaches this check too, and stops here when a newer notice has taken
        // the member. With no notice left and the old panel destroyed, both sides are null and the
        // check passes, so the close below tests for null.
        if (controller.noticePanel_ != shown.lock()) co_return;
        if (controller.noticePanel_) controller.noticePanel_->close();
        controller.noticePanel_.reset();
        controller.noticeDismissalTask_ = {};
    });
}

std::optional<double> LayoutPlacementPanelController::visibleOverlayPanelAlpha() const {
    // An overlay that is on screen but not yet revealed answers its alpha, which present set to 0,
    // and not an empty value.
    if (!panel_ || !panel_->isVisible()) return std::nullopt;
    return panel_->alpha();
}

void LayoutPlacementPanelController::closeNotice() {
    noticeDismissalTask_.cancel();
    noticeDismissalTask_ = {};
    if (noticePanel_) noticePanel_->close();
    noticePanel_.reset();
}

}  // namespace torvane
