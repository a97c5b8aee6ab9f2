#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Notices/TransientNoticePresenting.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Switching/AppSwitchActivityFeed.hpp"
#include "Features/Switching/ExplicitFocusSequence.hpp"
#include "Features/Switching/SwitchWindowFocus.hpp"
#include "Features/Switching/WindowFocusHistory.hpp"
#include "Platform/Hotkeys/WindowHistoryDirection.hpp"
#include "Features/Switching/WindowHistoryInteractionMonitor.hpp"
#include "Features/Switching/WindowHistoryNavigationResult.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Subscription.hpp"
#include "Foundation/Task.hpp"
#include "OS/CurrentApplication.hpp"
#include "OS/EventMonitors.hpp"
#include "OS/Screens.hpp"
#include "OS/WindowServer.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Accessibility/WindowFocusObserver.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// What the window history navigation works with; everything must outlive it.
struct WindowHistoryNavigationServices {
    SettingsStore& settingsStore;
    ApplicationProvider& appProvider;
    AccessibilityPermissionClient& permissionClient;
    AccessibilityWindowProvider& windowProvider;
    WorkspaceCoordinating& workspaces;
    TransientNoticePresenting& transientNoticePresenter;
    // The program itself: its own windows are never a place to go back to.
    os::CurrentApplication& currentApplication;
    // What the interaction monitor watches input and finds windows through.
    os::EventMonitorService& eventMonitors;
    os::Screens& screens;
    os::WindowServer& windowServer;
    TaskContext context;
    Logger switchingLog;
    ExplicitFocusSequence& explicitFocus;
    AppSwitchActivityFeed& feed;
    SwitchWindowFocus& focus;
};

// The window focus history and its navigation: it records every focus change the focus observer
// reports, walks back and forward on the history shortcuts and commands (one task drains the
// queued steps in order), and commits a navigated visit once the user works in the window it
// reached.
//
// Main thread. The drain task and the monitor's callback hold it weakly; destroying it cancels
// the drain.
class WindowHistoryNavigation {
public:
    explicit WindowHistoryNavigation(WindowHistoryNavigationServices services);
    ~WindowHistoryNavigation() { windowHistoryNavigationTask_.cancel(); }
    WindowHistoryNavigation(const WindowHistoryNavigation&) = delete;
    WindowHistoryNavigation& operator=(const WindowHistoryNavigation&) = delete;

    const WindowFocusHistory& windowFocusHistory() const { return windowFocusHistory_.value(); }
    Subscription observeWindowFocusHistory(std::function<void(const WindowFocusHistory&)> handler);
    // Shortcut-driven steps waiting for the drain task, oldest first.
    const std::deque<WindowHistoryDirection>& windowHistoryNavigationQueue() const { return windowHistoryNavigationQueue_; }
    // The task draining the queue; empty while none runs.
    const TaskHandle<void>& windowHistoryNavigationTask() const { return windowHistoryNavigationTask_; }
    WindowHistoryInteractionMonitor& windowHistoryInteractionMonitor() { return windowHistoryInteractionMonitor_; }

    void enqueueWindowHistoryNavigation(WindowHistoryDirection direction);
    Task<WindowHistoryNavigationResult> handleWindowHistoryCommand(WindowHistoryDirection direction);
    // The focus observer's report: records the app's focused window in the history. While the
    // window at the cursor is still the focused one (`WindowFocusHistory::windowNumberAtCursor`,
    // `AccessibilityWindowProvider::isFocusedWindow`), it reads no whole snapshot.
    void recordFocusedWindowObservation(const WindowFocusObservation& observation);
    // Watches for work in the window a step reached, while there is a visit to commit.
    void startWindowHistoryInteractionMonitoring(const WindowFingerprint& fingerprint);
    // The monitor's callback; true ends the watch.
    bool commitWindowHistoryVisitAfterInteraction(const WindowFingerprint& fingerprint);
    // The focus observer saw the app quit: its entries leave the history.
    void handleObservedAppTermination(os::ProcessID processIdentifier);
    // The drain task is cancelled, the queue emptied and the interaction monitor stopped.
    void stopWindowHistoryNavigation();

private:
    // The notice and summary of a window history message.
    void reportWindowHistoryMessage(const std::string& message);
    const AppSettings& settings() const { return services_.settingsStore.settings(); }

    WindowHistoryNavigationServices services_;
    Observable<WindowFocusHistory> windowFocusHistory_;
    std::deque<WindowHistoryDirection> windowHistoryNavigationQueue_;
    TaskHandle<void> windowHistoryNavigationTask_;
    WindowHistoryInteractionMonitor windowHistoryInteractionMonitor_;
    // Tasks and callbacks hold this object only through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
