#pragma once

#include <functional>

#include "Features/Layout/OnScreenPanelFactory.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

namespace os {
class AccessibilityAnnouncer;
}

// The program's on-screen panels: Qt Quick windows of the Torvane.Panels views over their view
// models. `reducesMotion` is read when a panel is made. Main thread, after the application object.
//
// Each panel is an `os::QtPanel`: a frameless, always-on-top Qt Quick window that takes no focus,
// click-through where asked, whose QML draws a view model holding every value it shows (screen space
// becomes Qt's in `QtPanel::toQt`). The controllers (`LayoutPlacementPanelController`,
// `TransientNoticePresenter`, `FocusedWindowFlashPanelController`) keep the models and time their
// panels with tasks on the container's clock, so tests run them with `os::RecordingPanel`s on the
// manual clock. `src/App/PanelGallery` draws every panel to PNG.
class QtOnScreenPanelFactory final : public OnScreenPanelFactory {
public:
    QtOnScreenPanelFactory(os::AccessibilityAnnouncer* announcer, std::function<bool()> reducesMotion,
                           ShortcutNaming naming = {});

    std::shared_ptr<os::Panel> makeOverlayPanel(const Rect& frame, std::shared_ptr<LayoutPlacementPresentationModel> model) override;
    Size overlayNoticeFittingSize(const LayoutPlacementNotice& notice) override;
    std::shared_ptr<os::Panel> makeOverlayNoticePanel(const Rect& frame, const LayoutPlacementNotice& notice) override;
    std::shared_ptr<os::Panel> makeTransientNoticePanel(const Rect& frame,
                                                        std::shared_ptr<TransientShortcutNoticeModel> model) override;
    std::shared_ptr<os::Panel> makeFlashPanel(const Rect& frame, std::shared_ptr<FocusedWindowFlashModel> model) override;

    // Registers the views' module; once, before the first panel.
    static void importPanelViews();

private:
    bool reducesMotion() const { return reducesMotion_ && reducesMotion_(); }

    os::AccessibilityAnnouncer* announcer_;
    std::function<bool()> reducesMotion_;
    ShortcutNaming naming_;
};

}  // namespace torvane
