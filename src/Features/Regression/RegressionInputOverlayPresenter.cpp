#include "Features/Regression/RegressionInputOverlayPresenter.hpp"

#include "OS/Screens.hpp"

namespace torvane {

RegressionInputOverlayPresenter::RegressionInputOverlayPresenter(RegressionInputOverlayModel& model,
                                                                 os::Screens& screens,
                                                                 RegressionInputOverlayPanelFactory& panels)
    : model_(model), screens_(screens), factory_(panels) {}

RegressionInputOverlayPresenter::~RegressionInputOverlayPresenter() { hide(); }

void RegressionInputOverlayPresenter::show(const std::string& caseTitle, bool interceptsMouse) {
    // At most one set of panels: a second show replaces the first.
    hide();
    model_.caseTitle.set(caseTitle);
    for (const auto& screen : screens_.screens()) {
        // The whole screen, the panels and bars of the desktop included: nothing beneath may be clicked.
        auto panel = factory_.makePanel(screen.frame, model_, interceptsMouse);
        if (!panel) continue;
        panel->setFrame(screen.frame);
        panel->orderFront();
        panels_.push_back(std::move(panel));
    }
}

void RegressionInputOverlayPresenter::setCaseTitle(const std::string& caseTitle) { model_.caseTitle.set(caseTitle); }

void RegressionInputOverlayPresenter::hide() {
    auto panels = std::exchange(panels_, {});
    for (const auto& panel : panels) panel->close();
}

}  // namespace torvane
