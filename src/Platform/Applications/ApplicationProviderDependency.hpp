#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Task.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Applications/AppOpenActivation.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Platform/Applications/RunningAppsCache.hpp"
#include "Settings/AppIdentity.hpp"

namespace torvane {

class LiveApplicationProvider;

// Everything the system does with other apps, as a table of replaceable operations: the live table
// talks to the workspace, the inert one touches nothing (previews and tests; a test may also swap
// single operations). Feature code never reaches the workspace for these things directly.
//
// Every operation runs on the main thread; the asynchronous ones are tasks on the main executor,
// and only `installedApplicationsAsync` does its work elsewhere (a worker thread).
struct ApplicationProviderDependency {
    // Regular, running apps with a name: the active one first, then by name. Never null.
    std::function<RunningAppList()> runningApplications;
    // The first app of `runningApplications` when it is active, without laying that list out; may
    // be left empty, and then the list is read.
    std::function<std::optional<RunningAppSnapshot>()> firstActiveRunningApplication;
    // The running app the identity names, or nothing.
    std::function<std::optional<RunningAppSnapshot>(const AppIdentity&)> runningApplicationMatching;
    // The frontmost app when it is a regular, running app.
    std::function<std::optional<RunningAppSnapshot>()> activeApplication;
    // The app with this pid when it is a regular, running app.
    std::function<std::optional<RunningAppSnapshot>(os::ProcessID)> runningApplicationForPID;
    // A full scan of the installed apps; synchronous and slow.
    std::function<std::vector<InstalledAppSnapshot>()> installedApplications;
    // The same scan off the main thread.
    std::function<Task<std::vector<InstalledAppSnapshot>>()> installedApplicationsAsync;
    // Brings a running app forward, with all its windows or only its front one; true when an
    // activation request reported success (the app need not be frontmost yet).
    std::function<bool(const RunningAppSnapshot&, bool allWindows)> activate;
    // Returns once no shortcut modifier is held, or when the calling task is cancelled.
    std::function<Task<void>()> waitForLaunchModifiersRelease;
    // Activates the app when it runs, else launches it; false when it cannot be located or fails.
    // With `staysBehind` neither the launch nor a running app is brought forward.
    std::function<Task<bool>(AppIdentity, AppOpenActivation)> launchOrActivate;
    // Opens a running app again at its location (the identity's when the app reports none).
    std::function<Task<bool>(RunningAppSnapshot, AppIdentity, AppOpenActivation)> reopen;
    // Opens URL texts with the app of the identity.
    std::function<Task<bool>(std::vector<std::string>, AppIdentity, AppOpenActivation)> openURLs;
    // The app's icon, or the placeholder when it cannot be located; never absent.
    std::function<std::string(const AppIdentity&)> appIcon;
    // The icon only when it is cached already.
    std::function<std::optional<std::string>(const AppIdentity&)> cachedAppIcon;
    // The desktop's file manager, which shows and opens folder destinations; nothing when the
    // desktop names none.
    std::function<std::optional<AppIdentity>()> fileManagerIdentity;

    // Every operation forwards to `provider`, which the table keeps alive.
    static ApplicationProviderDependency live(std::shared_ptr<LiveApplicationProvider> provider);
    // Lists are empty, lookups find nothing, activating and launching succeed without doing
    // anything, reopening and opening fail, every icon is the placeholder, and there is no file manager.
    static ApplicationProviderDependency inert();
};

}  // namespace torvane
