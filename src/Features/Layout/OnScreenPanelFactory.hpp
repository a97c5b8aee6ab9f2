#pragma once

#include <memory>
#include <string>

#include "Features/Shared/SymbolImageSource.hpp"
#include "Foundation/Geometry.hpp"
#include "OS/Panel.hpp"

namespace torvane {

class FocusedWindowFlashModel;
class LayoutPlacementPresentationModel;
class TransientShortcutNoticeModel;

// The overlay notice's capsule: its sentence and symbol, at most `maximumWidth` wide.
struct LayoutPlacementNotice {
    std::string message;
    SymbolImageSource symbol;
    double maximumWidth = 1;

    bool operator==(const LayoutPlacementNotice&) const = default;
};

// Makes the on-screen panels with their views, each over the model its controller keeps: the views
// hold no state of their own. The program's panels are Qt Quick windows; tests record them.
// Every panel is made off screen: its controller orders it front. Main thread.
class OnScreenPanelFactory {
public:
    virtual ~OnScreenPanelFactory() = default;

    // The Quick Layout and Layout Creator overlay: no shadow, never key, lets no click through.
    virtual std::shared_ptr<os::Panel> makeOverlayPanel(const Rect& frame,
                                                        std::shared_ptr<LayoutPlacementPresentationModel> model) = 0;
    // The size the notice's view asks for when offered its maximum width and any height.
    virtual Size overlayNoticeFittingSize(const LayoutPlacementNotice& notice) = 0;
    // The overlay notice, with the window shadow.
    virtual std::shared_ptr<os::Panel> makeOverlayNoticePanel(const Rect& frame, const LayoutPlacementNotice& notice) = 0;
    // The transient notice: click-through, no shadow.
    virtual std::shared_ptr<os::Panel> makeTransientNoticePanel(const Rect& frame,
                                                                std::shared_ptr<TransientShortcutNoticeModel> model) = 0;
    // The focused-window flash: click-through, no shadow.
    virtual std::shared_ptr<os::Panel> makeFlashPanel(const Rect& frame, std::shared_ptr<FocusedWindowFlashModel> model) = 0;
};

}  // namespace torvane
