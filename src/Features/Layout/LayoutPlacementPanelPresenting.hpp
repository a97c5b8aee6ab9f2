#pragma once

#include <string>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

// The panel of the Quick Layout and Layout Creator overlay, as far as switching uses it: notices
// shown in a panel of their own, placed against a reference frame (screen space) and dismissed
// after a while. Main thread.
class LayoutPlacementPanelPresenting {
public:
    virtual ~LayoutPlacementPanelPresenting() = default;
    // `symbolName` names the notice's symbol; `isProminent` is the notice's one option.
    virtual void showNotice(const std::string& message, const std::string& symbolName, bool isProminent,
                            const Rect& referenceFrame) = 0;
    // Fades the overlay out (or closes it at once) and closes its panel.
    virtual void hide(bool animated) = 0;
    // Shows a new overlay state.
    virtual void update(const LayoutPlacementOverlayState& state) = 0;
};

}  // namespace torvane
