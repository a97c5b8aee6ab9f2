#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Notices/TransientNoticePresenting.hpp"
#include "Features/Switching/AppSwitchActivityFeed.hpp"
#include "Features/Switching/DestinationSwitchResult.hpp"
#include "Features/Switching/ExplicitFocusSequence.hpp"
#include "Features/Switching/SwitchWindowFocus.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"
#include "Foundation/Task.hpp"
#include "OS/FolderReferences.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// What destination switching works with; everything must outlive it.
struct DestinationSwitchingServices {
    SettingsStore& settingsStore;
    ApplicationProvider& appProvider;
    AccessibilityPermissionClient& permissionClient;
    TransientNoticePresenting& transientNoticePresenter;
    // Finds a destination's folder again after it moved, and tells folders from files.
    const os::FolderReferences& folderReferences;
    TelemetrySignalSink telemetry;
    const ApplicationCatalog& catalog;
    // Reads the running apps again (and prunes what depends on them).
    std::function<void()> refreshRunningApps;
    ExplicitFocusSequence& explicitFocus;
    AppSwitchActivityFeed& feed;
    SwitchWindowFocus& focus;
};

// Finder destinations: a shortcut that brings forward the file manager window showing a folder,
// or has the file manager open it and then focuses the window that shows it. The folder is found
// through its stored reference, so a folder that moved or was renamed keeps working, and the
// reference is refreshed when it did. Every outcome is sent as the signal "destination.result".
//
// Main thread. Its tasks hold it weakly and give up when a newer explicit focus raised the
// sequence meanwhile.
class DestinationSwitching {
public:
    // The waits before each look for the window of a newly opened folder.
    static constexpr std::array<Duration, 3> finderWindowWaitDelays{
        std::chrono::milliseconds(150), std::chrono::milliseconds(250), std::chrono::milliseconds(400)};

    explicit DestinationSwitching(DestinationSwitchingServices services) : services_(std::move(services)) {}
    DestinationSwitching(const DestinationSwitching&) = delete;
    DestinationSwitching& operator=(const DestinationSwitching&) = delete;

    Task<DestinationSwitchResult> switchToDestination(DestinationBinding binding);
    // The identity that opens destinations when the regression harness names none: the desktop's
    // file manager, when it names one.
    std::optional<AppIdentity> finderApplicationIdentity() const;
    std::vector<WindowSnapshot> matchingFinderWindows(const FileURL& folder, const std::vector<WindowSnapshot>& windows) const;
    static std::optional<WindowSnapshot> pickFinderWindow(const std::vector<WindowSnapshot>& matching);

private:
    std::optional<DestinationSwitchResult> focusExistingFinderWindow(const FileURL& folder, const RunningAppSnapshot& app);
    // None when no window showed the folder in time, or the wait was cancelled or superseded.
    Task<std::optional<DestinationSwitchResult>> focusOpenedFinderWindow(FileURL folder, AppIdentity opener,
                                                                         std::uint64_t sequence);
    DestinationSwitchResult reportDestinationUnavailable(const DestinationBinding& binding);
    void recordDestinationResult(std::string_view result);

    DestinationSwitchingServices services_;
    // Tasks hold this object only through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
