#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Features/Layout/WindowLayoutEngine.hpp"
#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "Features/Layout/WindowPlacementCoordinator.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"
#include "Foundation/Logger.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Settings/AppSettings.hpp"

namespace torvane {

// What Tidy Up works with; everything must outlive it.
struct QuickLayoutTidyUpServices {
    // The effective settings: the rules and the layout gap.
    std::function<const AppSettings&()> settings;
    AccessibilityPermissionClient& permissionClient;
    AccessibilityWindowProvider& windowProvider;
    os::Screens& screens;
    WindowLayoutEngine& layoutEngine;
    WindowPlacementCoordinator& placementCoordinator;
    LayoutPlacementPanelPresenting& panel;
    WindowMaximizeRestoreStore& maximizeRestoreStore;
    // The running apps, freshly read; none when switching is not attached yet.
    std::function<std::vector<RunningAppSnapshot>()> runningApps;
    // The workspaces, attached after both are built.
    std::function<WorkspaceCoordinating&()> workspaces;
    // The outcome's one-line summary, as the switching hub shows it.
    std::function<void(std::string)> setSummary;
    TelemetrySignalSink telemetry;
    // "Accessibility": one line per placement.
    Logger accessibilityLog;
};

// Tidy Up: the windows of the display under the pointer snapped by the enabled rules, in their
// fixed order, each window placed once, from the first rule that proposed a frame for it. Every
// rule sees the frames from before Tidy Up started, since nothing is written until all have run.
// The outcome is a notice against `noticeFrame`, a summary and one "layout.tidyUp" signal.
//
// Main thread; runs to its end synchronously.
class QuickLayoutTidyUp {
public:
    explicit QuickLayoutTidyUp(QuickLayoutTidyUpServices services) : services_(std::move(services)) {}

    // Tidies the display under the pointer and reports against `noticeFrame`.
    void run(Rect noticeFrame);

private:
    // The windows of the running apps that reach onto that display, app by app.
    std::vector<SelectedWindow> windowsOn(const os::Screen& screen);

    QuickLayoutTidyUpServices services_;
};

}  // namespace torvane
