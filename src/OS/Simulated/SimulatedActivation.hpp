#pragma once

#include <optional>
#include <string_view>

#include "OS/PlatformIdentifiers.hpp"
#include "OS/Simulated/DesktopDescription.hpp"
#include "OS/Simulated/DesktopJournal.hpp"
#include "OS/Simulated/SimulatedDesktopState.hpp"

namespace torvane::os {

class SimulatedAccessibility;
class SimulatedDesktopRecords;
class SimulatedWorkspace;

// Activation, focus, Spaces and minimizing on the simulated desktop, as the system does them:
// activation makes an app frontmost and focuses its main window (switching to a Space of its
// windows when none is shown, unless the desktop is told not to); an app that loses its focused
// window focuses its next one; an app leaving the front hands it to the owner of the frontmost
// window still on screen. Each change is journaled and notified (workspace and accessibility).
class SimulatedActivation {
public:
    SimulatedActivation(SimulatedDesktopRecords& records, SimulatedWorkspace& workspace,
                        SimulatedAccessibility& accessibility)
        : records_(records), workspace_(workspace), accessibility_(accessibility) {}

    bool switchesSpaceOnActivation() const { return switchesSpaceOnActivation_; }
    void setSwitchesSpaceOnActivation(bool switches) { switchesSpaceOnActivation_ = switches; }

    // Makes the app frontmost and focuses `preferred`, else its main window, else its front window
    // (on a shown Space first); false for an app that cannot be activated.
    bool bringForward(ProcessID pid, bool allWindows, std::optional<WindowID> preferred);
    void setFrontmost(ProcessID pid);
    void setFocusedWindow(SimulatedApp& app, std::optional<WindowID> window);
    void setMainWindow(SimulatedApp& app, std::optional<WindowID> window);
    void showWindowSpace(const SimulatedWindow& window);
    void setMinimized(SimulatedWindow& window, bool minimized);
    // The owner of the frontmost window still on screen (other than `leaving`) comes forward.
    void activateNextApp(std::optional<ProcessID> leaving);
    // A window of a running app, in front of the app's other windows; focused and main when the
    // description says so.
    WindowID openWindow(ProcessID pid, const WindowDescription& window);

    // As the user would.
    void activateApp(ProcessID pid);
    void focusWindow(WindowID window);
    void closeWindow(WindowID window);
    void hideApp(ProcessID pid);
    void switchSpace(DisplayID display, SpaceID space);
    void moveWindowToSpace(WindowID window, SpaceID space);

private:
    // The app's focused or main window, journaled and notified when it changes.
    void setAppWindow(SimulatedApp& app, std::optional<WindowID> SimulatedApp::*which, std::optional<WindowID> window,
                      DesktopEventKind kind, std::string_view notification);
    void refocusAfterLoss(SimulatedApp& app, WindowID lost);
    void setCurrentSpace(SimulatedDisplay& display, SpaceID space);

    SimulatedDesktopRecords& records_;
    SimulatedWorkspace& workspace_;
    SimulatedAccessibility& accessibility_;
    bool switchesSpaceOnActivation_ = true;
};

}  // namespace torvane::os
