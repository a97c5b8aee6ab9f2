#pragma once

#include "Foundation/Signal.hpp"
#include "OS/Screens.hpp"

namespace torvane::os {

class SimulatedDesktop;

// The displays of the simulated desktop, as screens in the screen space (origin at the bottom left
// of the primary display, y up).
class SimulatedScreens final : public Screens {
public:
    explicit SimulatedScreens(SimulatedDesktop& desktop) : desktop_(desktop) {}

    std::vector<Screen> screens() override;
    std::optional<std::string> displayUUID(DisplayID display) override;
    Point pointerLocation() override;
    Subscription observeScreenChanges(std::function<void()> handler) override;

    // Called by the desktop on the main executor after a change.
    void deliver() { changed_.emit(); }

private:
    SimulatedDesktop& desktop_;
    Signal<> changed_;
};

}  // namespace torvane::os
