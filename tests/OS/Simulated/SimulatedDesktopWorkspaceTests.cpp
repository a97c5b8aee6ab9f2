/*
 * Tests how a simulated desktop handles applications: listing, launching and reopening them,
 * opening folders and URLs, walking application folders, reading bundles and prompting for
 * permissions. The fixture builds the same small desktop anew for each test, which then acts
 * through the workspace interface or the desktop's own controls and checks state, callbacks and
 * the event journal. App launches, folder opens and notifications are finished by running the
 * world until idle or by advancing its manual clock. Checks placed before that step therefore
 * prove that nothing has happened yet, and moving them past it would change what they test.
 */
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/SerialQueue.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

using namespace std::chrono_literals;

namespace torvane::os::simulated_desktop_workspace_tests {
namespace {

// Fixed process ID, so tests can name the running Files app without a lookup. Calendar gets its ID
// at launch, so tests ask pidOfApp for it.
constexpr ProcessID files = 301;

// Order matters in this chain: withApp and window apply to the app added just before them. Moving
// a withApp call would, for example, give the version 3.1 to another app than Calendar. Apps added
// with installedApp are on disk but not running until a test opens them.
DesktopBuilder smallDesktop() {
    return DesktopBuilder()
        .display(Rect(0, 0, 1440, 900), {1, 2})
        .app("Files", "org.example.files", files)
        .withApp([](AppDescription& app) { app.location = "/System/Library/CoreServices/Files.app"; })
        .window("Home", Rect(100, 100, 800, 500), 1)
        .app("Helper", "org.example.helper", 302)
        .withApp([](AppDescription& app) { app.policy = ActivationPolicy::accessory; })
        .installedApp("Calendar", "org.example.calendar", "/Applications/Calendar.app")
        .withApp([](AppDescription& app) {
            // Read back by the bundle test under CFBundleShortVersionString.
            app.version = "3.1";
            // A number on purpose: the bundle test needs a key that exists but does not hold text.
            app.info = {{"CFBundleName", 12}};
            // Opens when Calendar launches, and again when the running app is reopened with no
            // window showing. Tests find it by the title "Month".
            app.launchWindows.push_back(WindowDescription{.title = "Month", .frame = Rect(200, 150, 900, 600)});
        })
        .installedApp("Nested", "org.example.nested", "/Applications/Suite.app/Contents/Applications/Nested.app")
        .installedApp("Suite", "org.example.suite", "/Applications/Suite.app")
        .installedApp("Hidden", "org.example.hidden", "/Applications/.Hidden.app")
        .installedApp("Tool", "org.example.tool", "/Applications/Utilities/Tool.app")
        .with([](DesktopDescription& description) { description.folders = {"/Users/simulated/Projects"}; })
        .frontmost("Files");
}

// Gives each test its own desktop and a record of launch and activation notifications. gtest
// constructs a new fixture object per test, so no journal entry or refused launch carries over to
// the next one.
class SimulatedDesktopWorkspaceTest : public ::testing::Test {
protected:
    SimulatedDesktopWorkspaceTest() {
        for (const auto name : {WorkspaceNotificationName::didLaunchApplication,
                                WorkspaceNotificationName::didActivateApplication}) {
            // Both notifications go into one list, so a test can check their order as well as
            // their content.
            subscriptions.push_back(workspace.observe(name, [this](const WorkspaceNotification& notification) {
                // An entry reads like "didLaunchApplication Calendar", with "?" for an app that
                // has no localized name. The application is dereferenced unchecked, so this
                // handler fits only notifications that name an app. The termination notification,
                // which may name none, is observed separately in its own test.
                heard.push_back(std::string(rawValue(notification.name)) + " " +
                                notification.application->localizedName.value_or("?"));
            }));
        }
    }

    // Must stay the first member: members are initialized in declaration order, and the two
    // references below are taken from this object.
    SimulatedWorld world{smallDesktop()};
    SimulatedDesktop& desktop = world.desktop;
    Workspace& workspace = desktop.workspace();
    // Declared after the world, so the subscriptions are destroyed before the desktop they were
    // made on.
    std::vector<Subscription> subscriptions;
    std::vector<std::string> heard;
};

TEST_F(SimulatedDesktopWorkspaceTest, RunningAppsAreListedInLaunchOrder) {
    const auto apps = workspace.runningApplications();
    // Files and Helper are the two running apps. The installed ones are not counted, although
    // their locations can be looked up.
    ASSERT_EQ(apps.size(), 2U);
    // Compares the whole value, so a new field in RunningApplication or a changed default shows up
    // here.
    EXPECT_EQ(apps[0], (RunningApplication{files, "Files", "org.example.files",
                                           std::filesystem::path("/System/Library/CoreServices/Files.app"),
                                           ActivationPolicy::regular, true, false, false, std::nullopt}));
    EXPECT_EQ(apps[1].activationPolicy, ActivationPolicy::accessory);
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, files);
    EXPECT_EQ(workspace.urlForApplication("org.example.calendar"), std::filesystem::path("/Applications/Calendar.app"));
    EXPECT_FALSE(workspace.urlForApplication("org.example.none"));
}

TEST_F(SimulatedDesktopWorkspaceTest, LaunchingCompletesLaterWithTheNewApp) {
    std::optional<RunningApplication> launched;
    std::optional<WorkspaceError> failure;
    // The callback writes to locals captured by reference, so the world has to run it before this
    // test returns.
    workspace.openApplication("/Applications/Calendar.app", OpenConfiguration{},
                              [&](std::optional<RunningApplication> app, std::optional<WorkspaceError> error) {
                                  launched = std::move(app);
                                  failure = std::move(error);
                              });
    // Checked before the world runs: the request has neither called back nor started a process
    // yet.
    EXPECT_FALSE(launched);
    EXPECT_FALSE(desktop.pidOfApp("Calendar"));
    world.runUntilIdle();
    ASSERT_TRUE(launched);
    EXPECT_FALSE(failure);
    const auto pid = launched->processIdentifier;
    EXPECT_EQ(desktop.pidOfApp("Calendar"), pid);
    EXPECT_EQ(desktop.frontmostApp(), pid);
    // The window from launchWindows exists and has focus by the time the launch completes.
    EXPECT_EQ(desktop.focusedWindow(pid), desktop.windowTitled("Month"));
    // The launch is announced before the activation. Code that watches both relies on this order.
    EXPECT_EQ(heard, (std::vector<std::string>{"didLaunchApplication Calendar", "didActivateApplication Calendar"}));

    // Opening it again reopens the running app.
    workspace.openApplication("/Applications/Calendar.app", OpenConfiguration{},
                              [&](std::optional<RunningApplication> app, std::optional<WorkspaceError>) { launched = app; });
    world.runUntilIdle();
    EXPECT_EQ(launched->processIdentifier, pid);
    // The count covers both opens, so reopening a running app adds no second entry of this kind.
    EXPECT_EQ(desktop.journal(DesktopEventKind::applicationOpened).size(), 1U);
}

TEST_F(SimulatedDesktopWorkspaceTest, LaunchesFailForMissingOrRefusedApps) {
    std::vector<std::optional<WorkspaceError>> errors;
    const auto collect = [&](std::optional<RunningApplication>, std::optional<WorkspaceError> error) {
        errors.push_back(std::move(error));
    };
    // The refusal is keyed by the app's location and carries the exact error the callback will
    // receive.
    desktop.launches().refuseLaunch("/Applications/Calendar.app", WorkspaceError{"NSOSStatusErrorDomain", -10810, "Launch refused."});
    workspace.openApplication("/Applications/Calendar.app", OpenConfiguration{}, collect);
    // No refusal is set for this path. It fails because no such app is installed, and gets a
    // different error domain and code.
    workspace.openApplication("/Applications/Nope.app", OpenConfiguration{}, collect);
    world.runUntilIdle();
    // The errors arrive in the order of the requests: the injected one first, then the one for the
    // missing app.
    EXPECT_EQ(errors, (std::vector<std::optional<WorkspaceError>>{
                          WorkspaceError{"NSOSStatusErrorDomain", -10810, "Launch refused."},
                          WorkspaceError{"NSCocoaErrorDomain", 260,
                                         "The application at \"/Applications/Nope.app\" cannot be found."}}));
    // Both kinds of failure are journaled alike.
    EXPECT_EQ(desktop.journal(DesktopEventKind::launchFailed).size(), 2U);
    EXPECT_FALSE(desktop.pidOfApp("Calendar"));
}

TEST_F(SimulatedDesktopWorkspaceTest, LaunchDelayRunsOnTheManualClock) {
    desktop.launches().setLaunchDelay(1500ms);
    bool done = false;
    // Opened without activation, so Files is still frontmost at the end, even though the launch
    // itself succeeds.
    workspace.openApplication("/Applications/Utilities/Tool.app", OpenConfiguration{.activates = false},
                              [&](std::optional<RunningApplication>, std::optional<WorkspaceError>) { done = true; });
    // Tests both sides of the limit: at 1499 ms the launch is pending, and one more millisecond
    // reaches the 1500 ms delay.
    world.advance(1499ms);
    EXPECT_FALSE(done);
    world.advance(1ms);
    EXPECT_TRUE(done);
    EXPECT_EQ(desktop.frontmostApp(), files);
}

TEST_F(SimulatedDesktopWorkspaceTest, AReopenedAppThatShowsNoWindowOpensOneAfterTheSetDelay) {
    // Used for the first launch too: the first call starts Calendar, and later calls find it
    // running.
    const auto reopen = [&] {
        workspace.openApplication("/Applications/Calendar.app", OpenConfiguration{},
                                  [](std::optional<RunningApplication>, std::optional<WorkspaceError>) {});
        world.runUntilIdle();
    };
    reopen();
    const auto calendar = *desktop.pidOfApp("Calendar");
    // Closing its one window leaves Calendar running with nothing to show, which is the state that
    // makes a reopen create a window.
    desktop.closeWindow(*desktop.windowTitled("Month"));
    desktop.launches().setReopenWindowDelay(300ms);
    // Running until idle does not move the clock over the 300 ms delay, so the app comes forward
    // at once while its window is still due.
    reopen();
    EXPECT_EQ(desktop.frontmostApp(), calendar);
    EXPECT_TRUE(desktop.windowsOf(calendar).empty());
    world.advance(299ms);
    EXPECT_TRUE(desktop.windowsOf(calendar).empty());
    world.advance(1ms);
    const auto month = desktop.windowTitled("Month");
    ASSERT_TRUE(month);
    EXPECT_EQ(desktop.focusedWindow(calendar), month);
    // One entry in all: the Month window that came with the launch is not journaled under this
    // kind, only the one opened by the reopen.
    EXPECT_EQ(desktop.journal(DesktopEventKind::windowOpened),
              (std::vector<DesktopEvent>{{DesktopEventKind::windowOpened, calendar, month, ""}}));

    // An app that shows a window only comes forward.
    reopen();
    // Well past the 300 ms delay, so a second window would have appeared by now.
    world.advance(1s);
    EXPECT_EQ(desktop.windowsOf(calendar).size(), 1U);
}

TEST_F(SimulatedDesktopWorkspaceTest, NotificationsMayNameNoApp) {
    std::vector<std::optional<RunningApplication>> delivered;
    const auto subscription = workspace.observe(WorkspaceNotificationName::didTerminateApplication,
                                                [&](const WorkspaceNotification& notification) {
                                                    delivered.push_back(notification.application);
                                                });
    // Posted without an app. Delivery waits for the world to run, as the empty list on the next
    // line shows.
    desktop.postWorkspaceNotification(WorkspaceNotificationName::didTerminateApplication);
    EXPECT_TRUE(delivered.empty());
    world.runUntilIdle();
    // One element that holds no value, which differs from an empty list: the notification did
    // arrive, but without an app.
    EXPECT_EQ(delivered, (std::vector<std::optional<RunningApplication>>{std::nullopt}));
}

TEST_F(SimulatedDesktopWorkspaceTest, AppLocationsMayBeAskedFromAWorkerThread) {
    SerialQueue worker("test.app-locations");
    // Runs the lookup on the worker and waits for its answer, so this first part has no overlap
    // with the main thread.
    auto found = worker.sync([&] { return workspace.urlForApplication("org.example.calendar"); });
    EXPECT_EQ(found, std::filesystem::path("/Applications/Calendar.app"));
    // Lookups on the worker while the main thread installs more apps.
    std::vector<std::future<std::optional<std::filesystem::path>>> lookups;
    for (int i = 0; i < 20; ++i) {
        // Shared between this loop and the queued task, so the promise outlives the iteration that
        // created it.
        auto promise = std::make_shared<std::promise<std::optional<std::filesystem::path>>>();
        lookups.push_back(promise->get_future());
        worker.async([&, promise] { promise->set_value(workspace.urlForApplication("org.example.late")); });
        // Lookups 0 to 10 are queued before the app is added and may find it or not, depending on
        // timing. Lookups 11 to 19 are queued after addApp returns and must find it, which is why
        // only the last result is checked.
        if (i == 10) desktop.addApp(AppDescription{.name = "Late", .bundleIdentifier = "org.example.late",
                                                   .location = "/Applications/Late.app", .running = false});
    }
    // The tasks refer to the fixture, so the queue has to be empty before the test ends.
    worker.drain();
    EXPECT_EQ(lookups.back().get(), std::filesystem::path("/Applications/Late.app"));
}

TEST_F(SimulatedDesktopWorkspaceTest, OpeningAFolderShowsItInADocumentWindow) {
    std::vector<std::optional<WorkspaceError>> results;
    const auto location = "/System/Library/CoreServices/Files.app";
    // The folder must be one the desktop knows, here from the folders list in smallDesktop. Its
    // last path component becomes the window title.
    workspace.openURLs({"file:///Users/simulated/Projects/"}, location, OpenConfiguration{},
                       [&](std::optional<WorkspaceError> error) { results.push_back(error); });
    world.runUntilIdle();
    const auto projects = desktop.windowTitled("Projects");
    ASSERT_TRUE(projects);
    EXPECT_EQ(desktop.focusedWindow(files), projects);
    // The window's document attribute keeps the URL as it was passed, including the final slash.
    EXPECT_EQ(desktop.accessibility().copyAttributeValue(desktop.windowElement(*projects), AXAttribute::document),
              AXValue(AXURL{"file:///Users/simulated/Projects/"}));
    // A second open finds the same window.
    desktop.focusWindow(*desktop.windowTitled("Home"));
    workspace.openURLs({"file:///Users/simulated/Projects/"}, location, OpenConfiguration{},
                       [&](std::optional<WorkspaceError> error) { results.push_back(error); });
    world.runUntilIdle();
    // Home and Projects: the second open added no window.
    EXPECT_EQ(desktop.windowsOf(files).size(), 2U);
    EXPECT_EQ(desktop.focusedWindow(files), projects);

    // Applies to opens handed to this app location, so the earlier two results stay successful.
    desktop.launches().refuseOpenURLs(location, WorkspaceError{"NSCocoaErrorDomain", 256, "Cannot open."});
    workspace.openURLs({"file:///x"}, location, OpenConfiguration{},
                       [&](std::optional<WorkspaceError> error) { results.push_back(error); });
    world.runUntilIdle();
    EXPECT_EQ(results, (std::vector<std::optional<WorkspaceError>>{
                           std::nullopt, std::nullopt, WorkspaceError{"NSCocoaErrorDomain", 256, "Cannot open."}}));

    // Only the start of the URL is given, yet the longer address below is refused as well.
    desktop.launches().refuseURL("x-apple.systempreferences:");
    // Unlike openURLs, this call answers directly, so the world does not have to run.
    EXPECT_FALSE(workspace.openURL("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
    EXPECT_TRUE(workspace.openURL("https://example.org/"));
    // Holds the accepted URL alone: neither the refused one nor the earlier openURLs calls are
    // journaled under this kind. The process ID is 0 and the window empty because no app was
    // named.
    EXPECT_EQ(desktop.journal(DesktopEventKind::urlOpened),
              (std::vector<DesktopEvent>{{DesktopEventKind::urlOpened, 0, std::nullopt, "https://example.org/"}}));
}

TEST_F(SimulatedDesktopWorkspaceTest, ApplicationFoldersWalkLikeTheFileManager) {
    auto& folders = desktop.applicationFolders();
    std::vector<std::string> seen;
    // The callback asks to descend into everything, including bundles. Nested.app inside Suite.app
    // still stays unseen, so the walk itself decides not to enter an app. A folder is reported
    // before its contents.
    EXPECT_TRUE(folders.walk("/Applications", [&](const FolderItem& item) {
        seen.push_back(item.location.generic_string());
        return FolderWalkStep::descend;
    }));
    // Hidden items are left out and app bundles are never entered.
    EXPECT_EQ(seen, (std::vector<std::string>{"/Applications/Calendar.app", "/Applications/Suite.app",
                                              "/Applications/Utilities", "/Applications/Utilities/Tool.app"}));
    seen.clear();
    // A walk may start inside a bundle: the rule against entering apps applies to items met on the
    // way, not to the starting folder.
    EXPECT_TRUE(folders.walk("/Applications/Suite.app/Contents/Applications", [&](const FolderItem& item) {
        seen.push_back(item.location.generic_string());
        return FolderWalkStep::skipDescendants;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"/Applications/Suite.app/Contents/Applications/Nested.app"}));
    // A starting folder that does not exist is reported by the return value.
    EXPECT_FALSE(folders.walk("/Nowhere", [](const FolderItem&) { return FolderWalkStep::descend; }));
    EXPECT_TRUE(folders.isDirectory("/Users/simulated/Projects/"));
    EXPECT_TRUE(folders.fileExists("/Applications/Calendar.app"));
    EXPECT_EQ(folders.homeDirectory(), std::filesystem::path("/Users/simulated"));

    // The "." component and the final slash are ignored when the bundle is looked up.
    const auto calendar = desktop.bundleReader().readBundle("/Applications/./Calendar.app/");
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->bundleIdentifier, "org.example.calendar");
    EXPECT_EQ(calendar->text("CFBundleShortVersionString"), "3.1");
    // A name of another type is no text.
    EXPECT_EQ(calendar->text("CFBundleName"), std::nullopt);
    // An existing folder that is not an app has no bundle to read.
    EXPECT_FALSE(desktop.bundleReader().readBundle("/Applications/Utilities"));
}

TEST_F(SimulatedDesktopWorkspaceTest, PermissionPromptsAreJournaledAndMayGrant) {
    auto& permissions = desktop.permissions();
    desktop.permissions().setAccessibilityTrusted(false);
    desktop.permissions().setInputMonitoringGranted(false);
    // The argument decides whether to prompt. This call only asks for the state, so it leaves no
    // journal entry.
    EXPECT_FALSE(permissions.requestAccessibilityTrust(false));
    // Prompts and is journaled, but grants nothing because setPromptsGrant has not been called
    // yet.
    EXPECT_FALSE(permissions.requestAccessibilityTrust(true));
    EXPECT_FALSE(permissions.isAccessibilityTrusted());
    desktop.permissions().setPromptsGrant(true);
    // Still answers false although the prompt grants access: the result is the state before the
    // prompt. Callers have to ask again, as the next line does.
    EXPECT_FALSE(permissions.requestInputMonitoring());
    EXPECT_TRUE(permissions.isInputMonitoringGranted());
    EXPECT_EQ(desktop.journal(DesktopEventKind::permissionPrompted),
              (std::vector<DesktopEvent>{{DesktopEventKind::permissionPrompted, 0, std::nullopt, "accessibility"},
                                         {DesktopEventKind::permissionPrompted, 0, std::nullopt, "inputMonitoring"}}));
}

}  // namespace
}  // namespace torvane::os::simulated_desktop_workspace_tests
