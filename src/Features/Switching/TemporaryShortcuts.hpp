#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"
#include "Features/Switching/AppSwitchActivityFeed.hpp"
#include "Features/Switching/AppSwitchResult.hpp"
#include "Features/Switching/AppSwitcher.hpp"
#include "Features/Switching/SwitchWindowFocus.hpp"
#include "Features/Switching/TemporaryShortcutAssignmentResult.hpp"
#include "Features/Switching/TemporaryShortcutRegistry.hpp"
#include "Features/Switching/TransientAppShortcut.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"
#include "Foundation/Observable.hpp"
#include "Foundation/Subscription.hpp"
#include "Foundation/Task.hpp"
#include "OS/CurrentApplication.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// What temporary shortcuts work with; everything must outlive them.
struct TemporaryShortcutsServices {
    SettingsStore& settingsStore;
    AccessibilityPermissionClient& permissionClient;
    AccessibilityWindowProvider& windowProvider;
    TransientNoticePresenting& transientNoticePresenter;
    // The Quick Layout whose target a key can be given to.
    QuickLayoutCoordinating& quickLayout;
    // The program itself: it never gets a temporary shortcut.
    os::CurrentApplication& currentApplication;
    TelemetrySignalSink telemetry;
    const ApplicationCatalog& catalog;
    // Reads the running apps again (and prunes what depends on them).
    std::function<void()> refreshRunningApps;
    // The registration pass, run after every change of the registry.
    std::function<void()> registerHotkeys;
    AppSwitchActivityFeed& feed;
    SwitchWindowFocus& focus;
    AppSwitcher& switcher;
};

// Temporary shortcuts: keys bound on the fly to a running app or one of its windows, for as long
// as that process runs. Every change re-runs the registration pass, so the keys that fire are
// always exactly the registry's. A key that brought this program forward would take the focus away
// from the app the user works in, so every path refuses the program itself.
//
// Main thread.
class TemporaryShortcuts {
public:
    explicit TemporaryShortcuts(TemporaryShortcutsServices services) : services_(std::move(services)) {}
    TemporaryShortcuts(const TemporaryShortcuts&) = delete;
    TemporaryShortcuts& operator=(const TemporaryShortcuts&) = delete;

    const TemporaryShortcutRegistry& temporaryShortcutRegistry() const { return temporaryShortcutRegistry_.value(); }
    Subscription observeTemporaryShortcutRegistry(std::function<void(const TemporaryShortcutRegistry&)> handler);
    TemporaryShortcutAssignmentResult saveTemporaryShortcut(std::uint32_t keyCode, std::string keyName,
                                                            const RunningAppSnapshot& app, TransientShortcutTarget target);
    // The Quick Layout control that gives its target window (or app) the pressed key.
    void assignTemporaryShortcutFromQuickLayout(std::uint32_t keyCode, std::string keyName);
    // The keys the visible Quick Layout offers for its target; empty otherwise.
    std::vector<KeyBinding> quickLayoutTemporaryShortcutKeys();
    bool canAddTemporaryShortcut(const SelectedWindow& window);
    // What a press of the shortcut does: the app's switch, or the focus of the pinned window.
    Task<AppSwitchResult> triggerTemporaryShortcut(TransientAppShortcut shortcut);
    Task<AppSwitchResult> focusPinnedWindow(TransientAppShortcut shortcut);
    // The shortcuts of a process that ended; true when any went.
    bool removeTemporaryShortcuts(os::ProcessID processIdentifier);
    // True when there were any.
    bool clearTemporaryShortcuts();
    void removeTemporaryShortcut(Uuid id, std::optional<std::string> message);
    bool isTemporaryShortcutKeyAvailable(std::uint32_t keyCode, std::optional<Uuid> excluding);
    std::vector<KeyBinding> availableTemporaryShortcutKeys(const RunningAppSnapshot& app,
                                                           const std::optional<SelectedWindow>& window);
    // The owner of the Quick Layout target window, unless it is this program.
    std::optional<RunningAppSnapshot> quickLayoutTemporaryShortcutApp();
    bool isOwnProcess(os::ProcessID processIdentifier) const;

private:
    const AppSettings& settings() const { return services_.settingsStore.settings(); }
    void registerHotkeys() { services_.registerHotkeys(); }

    TemporaryShortcutsServices services_;
    Observable<TemporaryShortcutRegistry> temporaryShortcutRegistry_;
};

}  // namespace torvane
