#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Features/Regression/RegressionInputGuard.hpp"
#include "Foundation/Geometry.hpp"
#include "Foundation/Observable.hpp"
#include "OS/Panel.hpp"

namespace torvane {

namespace os {
class Screens;
}

// What every panel of the input overlay shows: the title of the case that runs. The model outlives
// every show and hide; its title keeps the last value after a hide. Main thread.
struct RegressionInputOverlayModel {
    // "" when built; an equal title notifies nobody.
    Observable<std::string> caseTitle{std::string()};
};

// Makes the overlay's panels: one over a whole screen, drawing the shared model, above every
// window and menu, never taking the keyboard focus or activating the program. With
// `interceptsMouse` clicks anywhere on it reach the panel rather than the windows beneath.
class RegressionInputOverlayPanelFactory {
public:
    virtual ~RegressionInputOverlayPanelFactory() = default;
    // Nothing when no panel can be drawn here (the views are not available).
    virtual std::unique_ptr<os::Panel> makePanel(const Rect& screenFrame, RegressionInputOverlayModel& model,
                                                 bool interceptsMouse) = 0;
};

// While a run holds the input, covers every screen with a dimmed panel that says tests are running,
// names the case and says how to stop. Pure presentation: the guard's tap holds the keys and
// watches Escape. The panels are made for the screens present at `show` and are not moved when
// screens change meanwhile; the next `show` takes the new set. Main thread.
class RegressionInputOverlayPresenter final : public RegressionInputOverlayPresenting {
public:
    RegressionInputOverlayPresenter(RegressionInputOverlayModel& model, os::Screens& screens,
                                    RegressionInputOverlayPanelFactory& panels);
    ~RegressionInputOverlayPresenter() override;
    RegressionInputOverlayPresenter(const RegressionInputOverlayPresenter&) = delete;
    RegressionInputOverlayPresenter& operator=(const RegressionInputOverlayPresenter&) = delete;

    void show(const std::string& caseTitle, bool interceptsMouse) override;
    void setCaseTitle(const std::string& caseTitle) override;
    void hide() override;

    RegressionInputOverlayModel& model() { return model_; }
    // The open panels, one per screen in the screens' order at the last show; empty when hidden.
    const std::vector<std::unique_ptr<os::Panel>>& panels() const { return panels_; }

private:
    RegressionInputOverlayModel& model_;
    os::Screens& screens_;
    RegressionInputOverlayPanelFactory& factory_;
    std::vector<std::unique_ptr<os::Panel>> panels_;
};

}  // namespace torvane
