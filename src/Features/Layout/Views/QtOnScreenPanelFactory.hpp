#pragma once

#include <functional>

#include "Features/Layout/OnScreenPanelFactory.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

namespace os {
class AccessibilityAnnouncer;
class Compositing;
}

// The program's on-screen panels: Qt Quick windows of the Torvane.Panels views over their view
// models. `reducesMotion` is read when a panel is made. Main thread, after the application object.
//
// Each panel is an `os::QtPanel`: a frameless, always-on-top Qt Quick window that takes no focus,
// click-through where asked, whose QML draws a view model holding every value it shows (screen space
// becomes Qt's in `QtPanel::toQt`). The controllers (`LayoutPlacementPanelController`,
// `TransientNoticePresenter`, `FocusedWindowFlashPanelController`) keep the models and time their
// panels with tasks on the container's clock, so tests run them with `os::RecordingPanel`s on the
// manual clock. Each panel follows `compositing` (null: always translucent): without a compositing
// manager its QML draws opaque and the window is cut to the shapes the QML marks (`os::QtPanel`):
// the full-screen board keeps only its regions' edges, the selection, badges, pill and hints, the
// card its pill, board and hints, the notices their capsules (and the focused window's frame), the
// flash its ring. `src/App/PanelGallery` draws every panel to PNG.
class QtOnScreenPanelFactory final : public OnScreenPanelFactory {
public:
    QtOnScreenPanelFactory(os::AccessibilityAnnouncer* announcer, std::function<bool()> reducesMotion,
                           ShortcutNaming naming = {}, os::Compositing* compositing = nullptr);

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
    os::Compositing* compositing_;
};

}  // namespace torvane
