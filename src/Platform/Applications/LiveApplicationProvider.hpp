#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Logger.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/WorkQueue.hpp"
#include "OS/ApplicationFolders.hpp"
#include "OS/BundleReader.hpp"
#include "OS/EventMonitors.hpp"
#include "OS/KeyEvents.hpp"
#include "OS/PrivateWindowServer.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Applications/AppOpenActivation.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Platform/Applications/InstalledApplicationScanner.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Platform/Applications/RunningAppsCache.hpp"
#include "Settings/AppIdentity.hpp"

namespace torvane {

// What the live application operations reach the system through. Everything must outlive the
// provider and every task it starts; `scanQueue` runs the installed-app scans off the main thread.
struct LiveApplicationProviderServices {
    os::Workspace& workspace;
    os::PrivateWindowServer& privateWindowServer;
    const os::ApplicationFolders& applicationFolders;
    const os::BundleReader& bundleReader;
    os::KeyEventService& keyEvents;
    os::EventMonitorService& eventMonitors;
    WorkQueue& scanQueue;
    // The "Switching" logger.
    Logger logger;
};

// The one object behind the live application operations: listing running and installed apps,
// icons, activation, launching, reopening and opening. None of them raises: a failure is a false
// or absent result plus one error line in the "Switching" log naming the app.
//
// Main thread, except that the installed-app scan runs on the scan queue. Always owned by a
// `shared_ptr` (`make`): the asynchronous operations keep the provider alive until they end, so a
// completion that arrives late never meets a freed provider.
class LiveApplicationProvider : public std::enable_shared_from_this<LiveApplicationProvider> {
public:
    static std::shared_ptr<LiveApplicationProvider> make(LiveApplicationProviderServices services);

    // Regular, running apps with a name: the active one first, then by name.
    RunningAppList runningApplications();
    // The first of those when it is active, without laying the list out.
    std::optional<RunningAppSnapshot> firstActiveRunningApplication();
    // The running app the identity names; among several, an active one, else the first by name. An
    // identifier that names no running app may name an installed one by its program (as users write
    // "xterm" for "debian-xterm"): then the running app of that installed app's own identifier.
    std::optional<RunningAppSnapshot> runningApplicationMatching(const AppIdentity& identity);
    // The frontmost app, when it is a regular, running app.
    std::optional<RunningAppSnapshot> activeApplication();
    // The app with this pid, when it is a regular, running app.
    std::optional<RunningAppSnapshot> runningApplicationForPID(os::ProcessID pid);

    // A full scan on the calling thread.
    std::vector<InstalledAppSnapshot> installedApplications() const { return scanner_.scan(); }
    // The same scan on the scan queue; the awaiting task is suspended meanwhile. Cancelling it
    // does not stop a scan that has started: its result is dropped.
    Task<std::vector<InstalledAppSnapshot>> installedApplicationsAsync();

    // The icon, cached by the identity's key once loaded; the placeholder, uncached, when the app
    // cannot be located.
    std::string appIcon(const AppIdentity& identity);
    std::optional<std::string> cachedAppIcon(const AppIdentity& identity) const;
    // The workspace's file manager, by its bundle identifier.
    std::optional<AppIdentity> fileManagerIdentity() const;

    // Brings a running app forward: the cooperative request, the process manager's front-process
    // request, then (only when both failed) the plain request. True when one reported success.
    bool activate(const RunningAppSnapshot& app, bool allWindows);

    // Returns once none of Shift, Control, Option and Command is held, or when the calling task is
    // cancelled.
    Task<void> waitForLaunchModifiersRelease();
    // Activates the app when it runs, else locates it and launches it. With `staysBehind` the
    // launch happens behind the app in front, and a running app is left where it is.
    Task<bool> launchOrActivate(AppIdentity identity, AppOpenActivation activation = AppOpenActivation::bringsForward);
    // Opens a running app again at its bundle location, with activation unless `staysBehind`.
    Task<bool> reopen(RunningAppSnapshot app, AppIdentity fallbackIdentity,
                      AppOpenActivation activation = AppOpenActivation::bringsForward);
    // Opens URL texts with the app of the identity, with activation unless `staysBehind`.
    Task<bool> openURLs(std::vector<std::string> urls, AppIdentity identity,
                        AppOpenActivation activation = AppOpenActivation::bringsForward);

    // The snapshot of a running app; nothing for an app without a name.
    static std::optional<RunningAppSnapshot> runningAppSnapshot(const os::RunningApplication& application);
    // The same, taking the texts of a record read for it alone.
    static std::optional<RunningAppSnapshot> runningAppSnapshot(os::RunningApplication&& application);

private:
    using Self = std::shared_ptr<LiveApplicationProvider>;

    explicit LiveApplicationProvider(LiveApplicationProviderServices services);

    // The bodies of the asynchronous operations. Each takes the provider as a shared pointer at
    // the call, before the task first runs, and keeps it to the end.
    static Task<std::vector<InstalledAppSnapshot>> scanInstalledApplications(Self self);
    static Task<void> waitForModifiers(Self self);
    static Task<bool> launchOrActivateApp(Self self, AppIdentity identity, AppOpenActivation activation);
    static Task<bool> reopenApp(Self self, RunningAppSnapshot app, AppIdentity fallbackIdentity,
                                AppOpenActivation activation);
    static Task<bool> openURLsWithApp(Self self, std::vector<std::string> urls, AppIdentity identity,
                                      AppOpenActivation activation);

    std::optional<os::RunningApplication> runningApplication(const RunningAppSnapshot& app);
    std::optional<os::RunningApplication> runningApplication(const AppIdentity& identity);
    std::optional<std::filesystem::path> resolveApplicationURL(const AppIdentity& identity);
    // The identity of the installed app a bundle identifier names otherwise than by its own
    // identifier (see `os::Workspace::urlForApplication`); nothing when it names none, or itself.
    std::optional<AppIdentity> installedIdentity(const AppIdentity& identity);
    bool activateViaProcessManager(const os::RunningApplication& application, bool allWindows);
    Task<bool> openApplication(std::filesystem::path location, std::string operation, std::string name,
                               AppOpenActivation activation);

    LiveApplicationProviderServices services_;
    InstalledApplicationScanner scanner_;
    RunningAppsCache runningApps_;
    // Opened once; absent when the image cannot be opened.
    std::optional<os::PrivateImageHandle> applicationServicesHandle_;
    std::map<std::string, std::string> iconsByIdentityKey_;
};

}  // namespace torvane
