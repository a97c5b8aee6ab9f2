#pragma once

#include <optional>

#include "Foundation/Geometry.hpp"
#include "Platform/Accessibility/WindowSnapshot.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane {

class AccessibilityWindowProvider;
class AppWindowCoordinator;
class ApplicationCatalog;
namespace os {
class CurrentApplication;
}

// The settings window as the welcome's Quick Layout practice sees it: the program's own focused
// window as the desktop reports it, which is the window Quick Layout places while the practice
// shows. Reading and writing its frame through the desktop keeps the practice in the coordinates
// Quick Layout itself uses. Main thread; the services must outlive it.
class WelcomePracticeWindow {
public:
    struct Services {
        ApplicationCatalog& catalog;
        AccessibilityWindowProvider& windows;
        os::CurrentApplication& currentApplication;
        AppWindowCoordinator& windowCoordinator;
    };

    explicit WelcomePracticeWindow(Services services) : services_(services) {}

    // The program is in front with a window of its own focused.
    bool isKey();
    std::optional<Rect> frame();
    // Puts the window at the frame and brings it to the front, the program made active around it.
    void putBack(const Rect& frame);

private:
    struct FrontWindow {
        RunningAppSnapshot app;
        WindowSnapshot window;
    };
    // The program's own focused window, whether or not the program is in front.
    std::optional<FrontWindow> ownFocusedWindow();

    Services services_;
};

}  // namespace torvane
