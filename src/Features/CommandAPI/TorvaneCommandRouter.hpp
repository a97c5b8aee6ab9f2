#pragma once

#include <expected>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/CommandAPI/CommandAppTarget.hpp"
#include "Features/CommandAPI/CommandRoutingCoordinating.hpp"
#include "Features/CommandAPI/DesktopCommandHandling.hpp"
#include "Features/CommandAPI/RegressionCommandHandling.hpp"
#include "Features/CommandAPI/TorvaneCommandRequest.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"
#include "Features/CommandAPI/TorvaneCommandSource.hpp"
#include "Foundation/Task.hpp"
#include "OS/BundleReader.hpp"
#include "OS/FolderReferences.hpp"
#include "OS/KeyboardLayout.hpp"
#include "Platform/Accessibility/CommandRoutingPermissionProviding.hpp"
#include "Platform/Applications/CommandRoutingApplicationProviding.hpp"
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"
#include "Settings/CommandRoutingSettingsProviding.hpp"
#include "Settings/ShortcutNaming.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane {

// Switches the active profile by id; true when that profile is the active one afterwards.
using CommandProfileSwitcher = std::function<bool(const std::string& profileID)>;

// What the router works with. The references must outlive it.
struct TorvaneCommandRouterServices {
    CommandRoutingSettingsProviding& settingsStore;
    CommandRoutingCoordinating& coordinator;
    CommandRoutingApplicationProviding& appProvider;
    CommandRoutingPermissionProviding& permissionClient;
    // The program's own bundle: its identifier and the name and versions the status reports.
    os::BundleInfo bundle;
    // Reported by the status command.
    std::string socketPath;
    CommandProfileSwitcher profileSwitcher;
    // Development builds only; without it regression commands are refused.
    RegressionCommandHandling* regressionHandler = nullptr;
    // Names a temporary shortcut's key as the user's layout types it.
    const os::KeyboardLayoutProvider& keyboardLayouts;
    // Where a Finder destination's folder is now, and whether a folder is there.
    const os::FolderReferences& folderReferences;
    // The switching state that a Finder destination switch holds open (the coordinator's).
    DiagnosticStateReporter& diagnosticStateReporter;
    TelemetrySignalSink telemetry;
    // How answers write a shortcut (the desktop's choice).
    ShortcutNaming shortcutNaming{};
    // Only while the program runs on the simulated desktop; without it desktop commands are refused.
    DesktopCommandHandling* desktopHandler = nullptr;
    // Opens the settings window (or brings it forward); false when there is none to open.
    std::function<bool()> openSettingsWindow{};
};

// The one place where commands are carried out, whether they came through the socket or a URL:
// refuses other protocol versions and missing arguments, hands each command to its handler,
// records the outcome ("commandAPI.request") and answers with exactly one response. It never
// throws, and keeps no state between requests.
//
// Main thread. Handlers that wait for the coordinator or the harness leave the main thread free
// meanwhile, so other requests may be answered before them.
class TorvaneCommandRouter {
public:
    explicit TorvaneCommandRouter(TorvaneCommandRouterServices services);

    Task<TorvaneCommandResponse> handle(TorvaneCommandRequest request, TorvaneCommandSource source);

    // Refreshes the running apps, then resolves the selector (see `resolveAppSelector`); else the
    // answer that says no app, or more than one, matched.
    std::expected<CommandAppTarget, TorvaneCommandResponse> resolveAppTarget(const TorvaneAppSelector& selector);

    TorvaneCommandResponse statusResponse();
    TorvaneCommandResponse appsResponse(bool configuredOnly);
    // The app bindings in display order, each marked running when some running app is it.
    std::vector<TorvaneAppPayload> configuredAppPayloads(const std::vector<RunningAppSnapshot>& runningApps);

    // --- Command handlers, each in a file of its own ---
    Task<TorvaneCommandResponse> handleFocusCommand(TorvaneAppSelector selector, AppSwitchSource source);
    Task<TorvaneCommandResponse> handleFinderCommand(TorvaneFinderAction action, std::optional<std::string> target);
    TorvaneCommandResponse handleProfilesCommand(TorvaneProfilesAction action, const std::optional<std::string>& profile);
    Task<TorvaneCommandResponse> handleWindowCommand(TorvaneWindowCommand command, AppSwitchSource source);
    // Cycle (the command without an action), show or list; arguments that do not fit the action
    // are refused.
    Task<TorvaneCommandResponse> routeWorkspaceCommand(TorvaneWorkspaceCommand command, AppSwitchSource source);
    TorvaneCommandResponse handleWorkspaceCommand(const std::optional<TorvaneAppSelector>& selector, AppSwitchSource source);
    // Shows the workspace named by id, else the one of the app's (or the focused) window; answers
    // once the members are back in their regions and the target's focus run has ended.
    Task<TorvaneCommandResponse> handleWorkspaceShowCommand(TorvaneWorkspaceCommand command, AppSwitchSource source);
    TorvaneCommandResponse handleWorkspaceListCommand();
    TorvaneCommandResponse handleShortcutCommand(const TorvaneShortcutCommand& command, AppSwitchSource source);

    std::vector<TorvaneFinderDestinationPayload> finderDestinationPayloads();
    TorvaneFinderDestinationPayload finderDestinationPayload(const DestinationBinding& destination);
    // By id (UUID text, either letter case), else the one name equal to the text ignoring case,
    // else the one name containing it.
    std::optional<DestinationBinding> findDestination(const std::string& target);

private:
    Task<TorvaneCommandResponse> route(TorvaneCommandRequest request, TorvaneCommandSource source);
    // Records the outcome of every request but a successful status request; returns `response`.
    TorvaneCommandResponse recordRequestOutcome(TorvaneCommandResponse response, TorvaneCommand command,
                                                TorvaneCommandSource source);
    std::vector<AppBinding> bindingsInDisplayOrder() const;

    TorvaneCommandRouterServices services_;
};

}  // namespace torvane
