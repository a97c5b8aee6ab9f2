#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "App/DesktopBackend.hpp"
#include "Features/ShortcutReplay/ShortcutReplayController.hpp"
#include "Features/ShortcutReplay/ShortcutReplayEventPoster.hpp"
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeMonitor.hpp"
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeOverlayController.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Subscription.hpp"
#include "OS/UserDefaults.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// Shortcut replay as the composition root builds it: the keystroke overlay (its panels made with
// the views when it first shows), the monitor of typed keys, the poster of a replay's keys through
// the hot-key engine and the controller of the replay files beside the settings file. The overlay
// follows the active profile's replay setting. Main thread.
class AppShortcutReplayServices {
public:
    struct Environment {
        DesktopBackend& desktop;
        MainExecutor& mainExecutor;
        Clock& clock;
        SettingsStore& settings;
        os::UserDefaults& userDefaults;
        // The engine a replay's keys are posted through; it must outlive these services.
        HotkeyInputDriving& hotkeyDriver;
        // Whether the program may read other apps' windows, read afresh.
        std::function<bool()> isAccessibilityTrusted;
        Logger appLog;
        Logger hotkeysLog;
    };

    explicit AppShortcutReplayServices(const Environment& environment);
    AppShortcutReplayServices(const AppShortcutReplayServices&) = delete;
    AppShortcutReplayServices& operator=(const AppShortcutReplayServices&) = delete;

    ShortcutReplayController& controller() { return *controller_; }
    ShortcutReplayEventPoster& eventPoster() { return *eventPoster_; }
    ShortcutReplayKeystrokeOverlayController& keystrokeOverlay() { return *keystrokeOverlay_; }

private:
    // In this order: the controller holds the poster and the monitor.
    std::unique_ptr<ShortcutReplayKeystrokePanelFactory> keystrokePanelFactory_;
    std::unique_ptr<FocusedWindowScreenResolver> focusedWindowScreenResolver_;
    std::unique_ptr<ShortcutReplayKeystrokeOverlayController> keystrokeOverlay_;
    std::unique_ptr<ShortcutReplayKeystrokeMonitor> keystrokeMonitor_;
    std::unique_ptr<ShortcutReplayEventPoster> eventPoster_;
    std::unique_ptr<ShortcutReplayController> controller_;
    Subscription settingsSubscription_;
};

}  // namespace torvane
