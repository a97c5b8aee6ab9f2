/*
 * Checks how the application provider launches, activates, reopens and opens URLs in apps, using a
 * simulated desktop in place of a real one. Each test gets a fresh world from the fixture, starts
 * provider tasks in it, and reads the outcome from the desktop's journal, front app and windows,
 * and from the logged messages. Tasks are either run to completion with world.run or spawned and
 * moved along by hand, where the result depends on who still owns the provider. The journal
 * accumulates, so a test with several phases clears it before looking at requests again.
 */
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Applications/ApplicationProviderDependency.hpp"
#include "Platform/Applications/ApplicationTestSupport.hpp"

using namespace std::chrono_literals;

namespace torvane::launching_tests {
namespace {

using os::AppDescription;
using os::DesktopEventKind;
using os::WorkspaceError;

constexpr os::ProcessID files = 301;
constexpr os::ProcessID tool = 302;
constexpr os::ProcessID labelled = 303;

// "Files" runs from its bundle; "Tool" runs without a bundle identifier next to an installed
// "Tool" that has one; "Calendar" and "Notes" are installed and not running.
os::DesktopBuilder launchDesktop() {
    // Each withApp call edits the app added just before it, so the order of this chain matters:
    // the Files location has to follow the Files entry, and the Month window the Calendar entry.
    return os::DesktopBuilder()
        .display(Rect(0, 0, 1440, 900))
        .app("Files", "org.example.files", files)
        .withApp([](AppDescription& app) { app.location = "/System/Library/CoreServices/Files.app"; })
        .window("Home", Rect(100, 100, 800, 500))
        .app("Tool", std::nullopt, tool)
        .window("Tool", Rect(300, 200, 400, 300))
        .installedApp("Tool", "org.example.tool", "/Applications/Tool.app")
        .installedApp("Calendar", "org.example.calendar", "/Applications/Calendar.app")
        .withApp([](AppDescription& app) {
            app.launchWindows.push_back(os::WindowDescription{.title = "Month", .frame = Rect(200, 150, 900, 600)});
        })
        .installedApp("Notes", "org.example.notes", "/Applications/Notes.app")
        .frontmost("Files");
}

// Returns the location in each launch request, in journal order, counted since the last
// clearJournal. An empty result is how tests tell that an app was activated without being
// launched.
std::vector<std::string> launchRequests(const os::SimulatedDesktop& desktop) {
    std::vector<std::string> result;
    for (const auto& event : desktop.journal(DesktopEventKind::launchRequested)) result.push_back(event.detail);
    return result;
}

// Leaves the location empty, so the app has to be found by its identifier; the name then shows up
// in the log messages.
AppIdentity byIdentifier(std::string identifier, std::string name) {
    return AppIdentity{std::move(identifier), std::nullopt, std::move(name)};
}

class LaunchingTest : public ::testing::Test {
protected:
    // Must stay the first member: the two references below are bound from it during construction.
    // The provider reference dangles once world.provider is reset and is the last owner, so tests
    // that drop the provider go through world.provider instead.
    testing::ApplicationProviderWorld world{launchDesktop()};
    os::SimulatedDesktop& desktop = world.desktop;
    LiveApplicationProvider& provider = *world.provider;
};

TEST_F(LaunchingTest, LaunchesAnAppThatIsNotRunningAndActivatesOneThatIs) {
    EXPECT_TRUE(world.run(provider.launchOrActivate(byIdentifier("org.example.calendar", "Calendar"))));
    EXPECT_EQ(launchRequests(desktop), (std::vector<std::string>{"/Applications/Calendar.app"}));
    const auto calendar = desktop.pidOfApp("Calendar");
    ASSERT_TRUE(calendar);
    // The request asked for activation.
    EXPECT_EQ(desktop.frontmostApp(), calendar);

    // Drops the Calendar request, so the empty check below speaks for Files alone.
    desktop.clearJournal();
    EXPECT_TRUE(world.run(provider.launchOrActivate(byIdentifier("org.example.files", "Files"))));
    EXPECT_TRUE(launchRequests(desktop).empty());
    EXPECT_EQ(desktop.frontmostApp(), files);
    // The first activation attempt is the cooperative one, and it asks for all of the app's
    // windows.
    EXPECT_EQ(desktop.journal(DesktopEventKind::activationRequested).front().detail, "cooperative allWindows=true");
    EXPECT_TRUE(world.messages().empty());
}

// Opened behind: the launch, the reopen and the open all happen, and the app in front stays there.
TEST_F(LaunchingTest, AnAppOpenedBehindLeavesTheAppInFrontWhereItIs) {
    const auto behind = AppOpenActivation::staysBehind;
    const auto filesIdentity = byIdentifier("org.example.files", "Files");
    // Held as functions rather than started tasks, so that each open begins inside the loop, after
    // Tool has been put in front again.
    const std::vector<std::pair<std::string, std::function<Task<bool>()>>> opens{
        {"launch", [&] { return provider.launchOrActivate(byIdentifier("org.example.calendar", "Calendar"), behind); }},
        {"a running app", [&] { return provider.launchOrActivate(filesIdentity, behind); }},
        {"reopen", [&] { return provider.reopen(*provider.runningApplicationForPID(files), filesIdentity, behind); }},
        {"open", [&] { return provider.openURLs({"file:///Users/simulated/Projects/"}, filesIdentity, behind); }},
    };
    for (const auto& [name, open] : opens) {
        SCOPED_TRACE(name);
        // Restores the same starting point for each case, so one open that wrongly took the front
        // cannot affect the next.
        desktop.activateApp(tool);
        world.world.runUntilIdle();
        EXPECT_TRUE(world.run(open()));
        EXPECT_EQ(desktop.frontmostApp(), tool);
    }
    // Staying behind must not mean doing nothing: the launch and the URL open have to leave a
    // running app and a window.
    EXPECT_TRUE(desktop.pidOfApp("Calendar"));
    EXPECT_TRUE(desktop.windowTitled("Projects"));
}

TEST_F(LaunchingTest, IdentitiesFindRunningAppsByLocationIdentifierOrBareName) {
    // A stored location that no longer exists, for an app running from elsewhere: the app is
    // located by its identifier and the workspace is asked to open it there.
    const AppIdentity moved{"org.example.files", FileURL::fromPath("/Volumes/Old/Files.app", true), "Files"};
    EXPECT_TRUE(world.run(provider.launchOrActivate(moved)));
    EXPECT_EQ(launchRequests(desktop), (std::vector<std::string>{"/System/Library/CoreServices/Files.app"}));
    EXPECT_EQ(desktop.journal(DesktopEventKind::applicationOpened).size(), 1U);

    // A bare name matches the running app without an identifier, and only that one.
    desktop.clearJournal();
    EXPECT_TRUE(world.run(provider.launchOrActivate(AppIdentity{std::nullopt, std::nullopt, "Tool"})));
    EXPECT_EQ(desktop.frontmostApp(), tool);
    EXPECT_TRUE(launchRequests(desktop).empty());
    desktop.clearJournal();
    // The running Tool has no identifier to match, so this request launches the installed copy
    // instead of activating pid 302.
    EXPECT_TRUE(world.run(provider.launchOrActivate(byIdentifier("org.example.tool", "Tool"))));
    EXPECT_EQ(launchRequests(desktop), (std::vector<std::string>{"/Applications/Tool.app"}));
}

TEST_F(LaunchingTest, ARunningAppWithoutANameIsActivatedUnderTheSettingsName) {
    testing::ApplicationProviderWorld nameless{
        launchDesktop().app("Label", "org.example.label", labelled).withApp([](AppDescription& app) { app.name.reset(); })};
    // Every listed path is refused, so falling back from one to another cannot rescue the request
    // and it ends in the logged failure.
    for (const auto path : {os::ActivationPath::cooperative, os::ActivationPath::processManager, os::ActivationPath::plain}) {
        nameless.desktop.workspace().refuseActivation(labelled, path);
    }
    EXPECT_FALSE(nameless.run(nameless.provider->launchOrActivate(byIdentifier("org.example.label", "My Label"))));
    // The running app has no name of its own, so the message takes the one from the identity.
    EXPECT_EQ(nameless.messages().back(), "Activation request failed for My Label");
}

TEST_F(LaunchingTest, FailuresAreLoggedNamingTheApp) {
    EXPECT_FALSE(world.run(provider.launchOrActivate(byIdentifier("org.example.none", "Nowhere"))));
    // The refusal is keyed by location, so Notes still resolves and fails only at the launch
    // itself. That gives the second message, which carries the error's description.
    desktop.launches().refuseLaunch("/Applications/Notes.app", WorkspaceError{"NSOSStatusErrorDomain", -10810, "Launch refused."});
    EXPECT_FALSE(world.run(provider.launchOrActivate(byIdentifier("org.example.notes", "Notes"))));
    EXPECT_EQ(world.messages(), (std::vector<std::string>{"Could not resolve app URL for Nowhere",
                                                          "Launch failed for Notes: Launch refused."}));
    EXPECT_FALSE(desktop.pidOfApp("Notes"));
    EXPECT_EQ(world.entries().back().level, LogLevel::error);
}

TEST_F(LaunchingTest, ReopenPrefersTheRunningAppsOwnLocation) {
    auto snapshot = *provider.runningApplicationForPID(files);
    // Only the local copy changes. With this stale location and an identifier that resolves to
    // nothing, the expected path can come only from the app running under the pid.
    snapshot.bundleURL = FileURL::fromPath("/Old/Files.app", true);
    EXPECT_TRUE(world.run(provider.reopen(snapshot, byIdentifier("org.example.none", "Files"))));
    EXPECT_EQ(launchRequests(desktop), (std::vector<std::string>{"/System/Library/CoreServices/Files.app"}));

    // Without a location from the app or the snapshot, the fallback identity locates it.
    desktop.clearJournal();
    const auto toolSnapshot = *provider.runningApplicationForPID(tool);
    EXPECT_TRUE(world.run(provider.reopen(toolSnapshot, byIdentifier("org.example.tool", "Tool"))));
    EXPECT_EQ(launchRequests(desktop), (std::vector<std::string>{"/Applications/Tool.app"}));

    // A name alone does not locate an installed app, even though one called Tool exists.
    EXPECT_FALSE(world.run(provider.reopen(toolSnapshot, AppIdentity{std::nullopt, std::nullopt, "Tool"})));
    desktop.launches().refuseLaunch("/System/Library/CoreServices/Files.app", WorkspaceError{"NSCocoaErrorDomain", 4, "Gone."});
    EXPECT_FALSE(world.run(provider.reopen(snapshot, byIdentifier("org.example.files", "Files"))));
    EXPECT_EQ(world.messages(), (std::vector<std::string>{"Could not resolve app URL for reopen request: Tool",
                                                          "Reopen failed for Files: Gone."}));
}

TEST_F(LaunchingTest, AReopenedAppWithoutWindowsOpensOneLater) {
    desktop.launches().setReopenWindowDelay(400ms);
    // Closes the only window Files has, so the reopen has to produce a new one.
    desktop.closeWindow(*desktop.windowTitled("Home"));
    const auto snapshot = *provider.runningApplicationForPID(files);
    EXPECT_TRUE(world.run(provider.reopen(snapshot, byIdentifier("org.example.files", "Files"))));
    // The reopen reports success before the window exists, so a caller cannot count on finding one
    // as soon as the task ends.
    EXPECT_TRUE(desktop.windowsOf(files).empty());
    // Tests both sides of the delay: nothing at 399 ms, the window at 399 + 1 = 400 ms.
    world.world.advance(399ms);
    EXPECT_TRUE(desktop.windowsOf(files).empty());
    world.world.advance(1ms);
    ASSERT_EQ(desktop.windowsOf(files).size(), 1U);
    EXPECT_EQ(desktop.focusedWindow(files), desktop.windowsOf(files).front());
    EXPECT_EQ(desktop.journal(DesktopEventKind::windowOpened).size(), 1U);
}

TEST_F(LaunchingTest, OpensURLsWithTheIdentifiedApp) {
    const auto filesIdentity = byIdentifier("org.example.files", "Files");
    EXPECT_TRUE(world.run(provider.openURLs({"file:///Users/simulated/Projects/"}, filesIdentity)));
    EXPECT_EQ(desktop.focusedWindow(files), desktop.windowTitled("Projects"));

    // An app that cannot be located opens nothing.
    desktop.clearJournal();
    EXPECT_FALSE(world.run(provider.openURLs({"file:///x/"}, byIdentifier("org.example.none", "Nowhere"))));
    // The lookup fails before the workspace is asked, so not even a request is recorded.
    EXPECT_TRUE(desktop.journal(DesktopEventKind::urlsOpened).empty());

    desktop.launches().refuseOpenURLs("/System/Library/CoreServices/Files.app", WorkspaceError{"NSCocoaErrorDomain", 256, "No."});
    EXPECT_FALSE(world.run(provider.openURLs({"file:///x/"}, filesIdentity)));
    // Unlike a failed launch, a failed open logs the error's domain and code, not its description.
    EXPECT_EQ(world.messages(), (std::vector<std::string>{"Could not resolve app URL for destination open: Nowhere",
                                                          "Destination open failed for Files: NSCocoaErrorDomain 256"}));
}

TEST_F(LaunchingTest, ACompletionArrivingAfterTheAskerHasGoneTouchesNothingFreed) {
    // Keeps both launches pending until simulated time is advanced, which leaves room to cancel
    // the tasks and drop the provider in between.
    desktop.launches().setLaunchDelay(500ms);
    desktop.launches().refuseLaunch("/Applications/Notes.app", WorkspaceError{"NSOSStatusErrorDomain", -10810, "Launch refused."});
    auto table = std::make_unique<ApplicationProviderDependency>(ApplicationProviderDependency::live(world.provider));
    // Watches the provider's lifetime without extending it.
    const std::weak_ptr<LiveApplicationProvider> weakProvider = world.provider;
    auto calendar = spawn(world.context, table->launchOrActivate(byIdentifier("org.example.calendar", "Calendar"), AppOpenActivation::bringsForward));
    auto notes = spawn(world.context, table->launchOrActivate(byIdentifier("org.example.notes", "Notes"), AppOpenActivation::bringsForward));
    // Lets both tasks reach the workspace first, so that their completions are still outstanding
    // when the tasks are cancelled.
    world.world.runUntilIdle();
    // Both askers go away while the workspace works.
    calendar.cancel();
    notes.cancel();
    table.reset();
    world.provider.reset();
    // The cancelled tasks have to run once more to unwind and let go of the provider; only then
    // can the weak pointer expire.
    world.world.runUntilIdle();
    EXPECT_TRUE(weakProvider.expired());

    // Cancelling stops the waiting, not the launch: Calendar still starts and its task reports the
    // cancellation, while the refusal of Notes is still logged with the provider already gone.
    world.world.advance(500ms);
    EXPECT_TRUE(desktop.pidOfApp("Calendar"));
    EXPECT_THROW(calendar.result(), CancellationError);
    EXPECT_EQ(world.messages(), (std::vector<std::string>{"Launch failed for Notes: Launch refused."}));
}

// The counterpart of the cancelled case: a task that is still waiting shares ownership of the
// provider, so dropping the world's pointer does not end it.
TEST_F(LaunchingTest, ALaunchUnderWayKeepsTheProviderAlive) {
    desktop.launches().setLaunchDelay(500ms);
    const std::weak_ptr<LiveApplicationProvider> weakProvider = world.provider;
    auto launch = spawn(world.context, world.provider->launchOrActivate(byIdentifier("org.example.calendar", "Calendar")));
    world.provider.reset();
    world.world.runUntilIdle();
    EXPECT_FALSE(weakProvider.expired());
    world.world.advance(500ms);
    EXPECT_TRUE(launch.result());
    // The task gives up its share on finishing, even though its handle is still in scope.
    EXPECT_TRUE(weakProvider.expired());
}

}  // namespace
}  // namespace torvane::launching_tests
