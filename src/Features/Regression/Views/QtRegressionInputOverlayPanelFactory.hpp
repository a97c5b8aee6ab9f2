#pragma once

#include "Features/Regression/RegressionInputOverlayPresenter.hpp"

namespace torvane {

// The input overlay's panels as Qt Quick windows: each covers a screen, stays above every window,
// never takes the keyboard focus (on X11 an override-redirect window that accepts no focus, so
// the window manager's focus stays with the app under test) and draws
// `RegressionInputOverlayView` over a view model of the shared overlay model. Main thread, after
// the application object.
class QtRegressionInputOverlayPanelFactory final : public RegressionInputOverlayPanelFactory {
public:
    QtRegressionInputOverlayPanelFactory();
    std::unique_ptr<os::Panel> makePanel(const Rect& screenFrame, RegressionInputOverlayModel& model,
                                         bool interceptsMouse) override;
};

}  // namespace torvane
