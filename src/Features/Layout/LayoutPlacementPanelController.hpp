#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/LayoutPlacementPresentationModel.hpp"
#include "Features/Layout/OnScreenPanelFactory.hpp"
#include "Foundation/Task.hpp"

namespace torvane {

// Puts the Quick Layout overlay and the Layout Creator's editor on screen, and keeps at most one
// overlay notice beside it. Built once by the container for the whole run. Its tasks hold it
// weakly (a token) and compare panels before acting, so a task that outlives its overlay or
// notice changes nothing. Main thread.
class LayoutPlacementPanelController final : public LayoutPlacementPanelPresenting {
public:
    // How long a notice stays.
    static constexpr Duration noticeDuration = std::chrono::milliseconds(2200);
    // The fade of a hide that hands over to Tidy Up, in seconds.
    static constexpr double fadeDuration = 0.18;

    LayoutPlacementPanelController(TaskContext context, OnScreenPanelFactory& panels);
    ~LayoutPlacementPanelController() override;
    LayoutPlacementPanelController(const LayoutPlacementPanelController&) = delete;
    LayoutPlacementPanelController& operator=(const LayoutPlacementPanelController&) = delete;

    // The overlay panel's frame for a state: the content frame grown by 96 points for the
    // full-screen board; for the card, 38 % of the content's height (360 to 430 points, never
    // taller than the content less 78) across its whole width, 42 points above its bottom.
    static Rect panelFrame(const LayoutPlacementOverlayState& state);
    // Where a notice of size `size` goes against `frame`: centred, 28 points from the sides, 36
    // points above the bottom; the right-hand bound wins in a frame too narrow for both.
    static Rect noticeFrame(Size size, const Rect& frame);

    void present(const LayoutPlacementOverlayState& state, bool reveal) override;
    void reveal() override;
    void update(const LayoutPlacementOverlayState& state) override;
    void hide(LayoutPlacementOverlayDismissal dismissal) override;
    void showNotice(const std::string& message, const std::string& symbolName, bool isProminent,
                    const Rect& referenceFrame) override;
    void showNotice(const std::string& message, const SymbolImageSource& symbol, const Rect& referenceFrame);
    std::optional<double> visibleOverlayPanelAlpha() const override;

    const std::shared_ptr<os::Panel>& panel() const { return panel_; }
    const std::shared_ptr<os::Panel>& noticePanel() const { return noticePanel_; }
    const std::shared_ptr<LayoutPlacementPresentationModel>& presentationModel() const { return presentationModel_; }

private:
    void closeNotice();

    TaskContext context_;
    OnScreenPanelFactory& panels_;
    std::shared_ptr<os::Panel> panel_;
    std::shared_ptr<os::Panel> noticePanel_;
    TaskHandle<void> noticeDismissalTask_;
    std::shared_ptr<LayoutPlacementPresentationModel> presentationModel_;
    // Panels whose fade has not ended yet: they stay alive until it does.
    std::vector<std::shared_ptr<os::Panel>> fadingPanels_;
    // The tasks' weak hold on the controller.
    std::shared_ptr<LayoutPlacementPanelController*> token_ = std::make_shared<LayoutPlacementPanelController*>(this);
};

}  // namespace torvane
