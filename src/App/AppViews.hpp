#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

#include "Features/Layout/OnScreenPanelFactory.hpp"
#include "Features/Regression/RegressionInputOverlayPresenter.hpp"
#include "Features/ShortcutReplay/ShortcutReplayKeystrokePanel.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

namespace os {
class AccessibilityAnnouncer;
class Compositing;
}

class AppContainer;
class AppWindowCoordinator;

// What the shell asks of the settings window's scene (`SettingsScene`).
class SettingsWindowScene {
public:
    virtual ~SettingsWindowScene() = default;
    // Makes the window the first time, then shows it.
    virtual void openWindow() = 0;
};

// The program's Qt Quick side: the settings window's scene and the on-screen panels. Loading Qt
// Quick is most of a start, and the start needs none of it until it shows a view, so the program
// loads these (a module beside it) when it first shows one; tests and the panel gallery link
// them in. Main thread.
//
// `loadAppViews` (`AppViewsLoader.cpp`) opens the module `libtorvane_views.so` beside the program:
// `torvane_app_views` with the QML modules, which takes the program's own code from the program (it
// exports its symbols and links `torvane_app`, `torvane_core` and `torvane_core_base` whole for it;
// `TORVANE_TAKES_PROGRAM_CODE`). A start that shows no window neither loads Qt Quick nor answers its
// command socket later for it. A module that cannot be loaded is logged ("Torvane cannot show its
// windows, because ...") and the program runs on without windows. Tests and the panel gallery link
// the views in (`LinkedAppViews.cpp`). The windows are drawn on the main thread
// (`QSG_RENDER_LOOP=basic` unless set): Xlib ends the process on the thread that meets a broken X
// connection, and the program stops in order only on the main thread. They are drawn in software
// (`QT_QUICK_BACKEND=software` unless set): the panels are ARGB windows while a compositing manager
// runs and plain ones otherwise, and the OpenGL loop draws only into windows of the first one's kind.
class AppViews {
public:
    virtual ~AppViews() = default;

    // The scene of the settings window; without a coordinator and container (previews) it stays
    // empty.
    virtual std::unique_ptr<SettingsWindowScene> makeSettingsScene(AppWindowCoordinator* coordinator,
                                                                   AppContainer* container) = 0;
    // The panels' factory; `reducesMotion` is read when a panel is made. Every panel follows
    // `compositing`: translucent while a compositing manager runs, opaque and cut to its content
    // otherwise (`os::QtPanel`).
    virtual std::unique_ptr<OnScreenPanelFactory> makeOnScreenPanelFactory(os::AccessibilityAnnouncer* announcer,
                                                                           std::function<bool()> reducesMotion,
                                                                           ShortcutNaming naming,
                                                                           os::Compositing& compositing) = 0;
    // The keystroke overlay's panels.
    virtual std::unique_ptr<ShortcutReplayKeystrokePanelFactory> makeKeystrokePanelFactory(os::Compositing& compositing) = 0;
    // The regression input overlay's panels.
    virtual std::unique_ptr<RegressionInputOverlayPanelFactory> makeRegressionInputOverlayPanelFactory(
        os::Compositing& compositing) = 0;
};

// The views could not be loaded (a broken installation); `what()` says why.
class AppViewsUnavailableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The views, loaded on the first call where the program keeps them apart, linked in elsewhere.
// Throws `AppViewsUnavailableError`. Main thread, after the application object.
AppViews& loadAppViews();

}  // namespace torvane
