#pragma once

#include "Features/Regression/RegressionInputOverlayPresenter.hpp"

namespace torvane {

namespace os {
class Compositing;
}

// The input overlay's panels as Qt Quick windows: each covers a screen, stays above every window
// and every other panel of the program, never takes the keyboard focus (on X11 an
// override-redirect window that accepts no focus, so the window manager's focus stays with the app
// under test) and draws `RegressionInputOverlayView` over a view model of the shared overlay model.
// Without a compositing manager (`compositing`) the dimmed backdrop cannot be drawn: the panel
// shows only its card, opaque, and an input-only window under it takes the clicks over the rest of
// the screen (`os::QtPanel`). Main thread, after the application object.
class QtRegressionInputOverlayPanelFactory final : public RegressionInputOverlayPanelFactory {
public:
    explicit QtRegressionInputOverlayPanelFactory(os::Compositing* compositing = nullptr);
    std::unique_ptr<os::Panel> makePanel(const Rect& screenFrame, RegressionInputOverlayModel& model,
                                         bool interceptsMouse) override;

private:
    os::Compositing* compositing_;
};

}  // namespace torvane
