#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "App/LoggingTransientNoticePresenter.hpp"
#include "Features/Layout/FocusedWindowFlashPanelController.hpp"
#include "Features/Layout/LayoutPlacementPanelController.hpp"
#include "Features/Layout/OnScreenPanelFactory.hpp"
#include "Features/Layout/TransientNoticePresenter.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/Qt/QtAccessibilityAnnouncer.hpp"
#include "OS/Compositing.hpp"
#include "OS/Screens.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

// The program's on-screen panels over Qt Quick windows: the Quick Layout overlay, the focused
// window flash and the transient notice, with the screen-reader announcer they speak through. The
// views load when the first panel is made: most runs start without one, and the command socket
// answers sooner without Qt Quick. Every notice also goes to the log, so the user can find later
// what the program had to say. Main thread.
class AppPanels {
public:
    struct Environment {
        MainExecutor& mainExecutor;
        Clock& clock;
        os::Screens& screens;
        // The panels are translucent while a compositing manager runs, opaque otherwise.
        os::Compositing& compositing;
        Logger appLog;
        ShortcutNaming shortcutNaming;
        // Called with each panel's name as it is built, in order.
        std::function<void(std::string_view)> logBuildStep;
    };

    explicit AppPanels(const Environment& environment);
    AppPanels(const AppPanels&) = delete;
    AppPanels& operator=(const AppPanels&) = delete;

    LayoutPlacementPanelController& overlay() { return *overlay_; }
    FocusedWindowFlashPanelController& flash() { return *flash_; }
    // The program's transient notices: logged, then shown in the notice panel.
    TransientNoticePresenting& notices() { return *loggedNotices_; }
    // What the program speaks to the desktop's screen reader.
    os::AccessibilityAnnouncer& announcer() { return announcer_; }

private:
    os::QtAccessibilityAnnouncer announcer_;
    std::unique_ptr<OnScreenPanelFactory> factory_;
    std::unique_ptr<LayoutPlacementPanelController> overlay_;
    std::unique_ptr<FocusedWindowFlashPanelController> flash_;
    std::unique_ptr<TransientNoticePresenter> noticePanel_;
    std::unique_ptr<LoggingTransientNoticePresenter> loggedNotices_;
};

}  // namespace torvane
