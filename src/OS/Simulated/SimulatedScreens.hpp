#pragma once

#include <optional>

#include "Foundation/Signal.hpp"
#include "OS/Screens.hpp"
#include "OS/Simulated/DesktopDescription.hpp"

namespace torvane::os {

class SimulatedDeferredWork;
class SimulatedDesktopRecords;
class SimulatedWindowFrames;

// The displays of the simulated desktop, as screens in the screen space (origin at the bottom left
// of the primary display, y up), and the pointer over them. Tests plug displays in, change their
// geometry and unplug them here; every change is notified on the main executor.
class SimulatedScreens final : public Screens {
public:
    SimulatedScreens(SimulatedDesktopRecords& records, SimulatedWindowFrames& frames, SimulatedDeferredWork& later)
        : records_(records), frames_(frames), later_(later) {}

    std::vector<Screen> screens() override;
    std::optional<std::string> displayUUID(DisplayID display) override;
    Point pointerLocation() override { return pointer_; }
    Subscription observeScreenChanges(std::function<void()> handler) override;

    // Throws DesktopDescriptionError for a display that does not fit the desktop. Displays there
    // from the start were never "added" for anyone watching: seeding adds them unnotified.
    DisplayID addDisplay(const DisplayDescription& display, bool notifies = true);
    void setDisplayGeometry(DisplayID display, const Rect& bounds, std::optional<Rect> visibleBounds = std::nullopt);
    // Unplugs a display other than the primary one: its Spaces go, and their windows move to the
    // primary display's current Space, kept inside it, as the system gathers them.
    void removeDisplay(DisplayID display);
    // In screen space (origin bottom left, y up).
    void movePointer(Point screenPoint) { pointer_ = screenPoint; }
    Point pointer() const { return pointer_; }
    // Posts a change of the screens to the observers.
    void postChange();

private:
    SimulatedDesktopRecords& records_;
    SimulatedWindowFrames& frames_;
    SimulatedDeferredWork& later_;
    Signal<> changed_;
    Point pointer_;
    DisplayID nextDisplayID_ = 1;
    SpaceID nextSpaceID_ = 1;
};

}  // namespace torvane::os
