/*
 * Takes whole containers through construction, start and stop, and checks the steps they log, the
 * state they reach and the notices they show. Settings, environment and desktop permissions are
 * usually arranged before start, because start acts on what it finds at that moment. The steps
 * helper returns the logged steps of one phase in order, so comparing whole lists pins the order
 * as well as the content. Where the result arrives through the Qt event loop, the test turns that
 * loop until it does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "App/AppContainer.hpp"
#include "AppContainerTestSupport.hpp"
#include "Features/CommandAPI/CommandURL.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane::app_container_lifecycle_tests {
namespace {

namespace fs = std::filesystem;

TEST_F(AppContainerTest, ServicesAreBuiltStartedAndStoppedInTheirOrder) {
    {
        // The inner scope destroys this container before the second one is built, so the second
        // launch meets what the first left behind.
        AppContainer container(options());
        container.start();
        container.stop();
        const bool isDevelopment = currentAppVariant() == AppVariant::debug || currentAppVariant() == AppVariant::visualInspection;
        std::vector<std::string> build = {"settingsStore", "applicationProvider", "permissionClient", "windowProvider",
                                          "layoutPlacementPresenter", "focusedWindowFlashPresenter", "transientNoticePresenter",
                                          "hotkeyEngine", "inputMonitoringPermissionClient", "softwareUpdateController",
                                          "launchAtLoginController", "settingsRouter", "metricKitDiagnosticsRecorder",
                                          "container"};
        // The position matters because the whole list is compared: in the two development variants
        // this step comes after "container" and before "windowFocusObserver".
        if (isDevelopment) build.push_back("regressionProfile result=installed");
        for (const char* step : {"windowFocusObserver", "hyperKey", "physicalShiftProvider", "externalShortcutToolDetector",
                                 "windowPlacementCoordinator", "workspaceWindowTransaction", "windowCoordinator",
                                 "shortcutReplayController"}) {
            build.push_back(step);
        }
        // Construction logs its steps even before start, and the comparison fails on a missing,
        // extra or reordered step.
        EXPECT_EQ(steps(container, "build"), build);
        // Onboarding is not completed on a fresh machine: the settings window opens at Welcome, last.
        EXPECT_EQ(steps(container, "start"),
                  (std::vector<std::string>{"metricKitDiagnosticsRecorder", "dockIcon", "launchAtLogin",
                                            "externalShortcutToolDetector", "hyperKey", "coordinator", "healthCenter",
                                            "commandServer", "launchTelemetry", "automaticProfileSwitching", "onboarding"}));
        EXPECT_EQ(container.settingsRouter().selection().value(), SettingsSection::welcome);
        // First the views let go of the services, then the command server stops.
        EXPECT_EQ(steps(container, "stop"),
                  (std::vector<std::string>{"views", "commandServer", "urlActions", "hyperKeyRecovery", "automaticProfileSwitching",
                                            "coordinator", "regression", "shortcutReplay", "hotkeyEngine",
                                            "metricKitDiagnosticsRecorder", "healthCenter", "hyperKey"}));
    }
    // With replay on and onboarding done, replay files are read at start and Welcome stays shut;
    // the second launch finds the managed profile as it left it.
    {
        AppContainer container(options());
        AppSettings settings = container.settings().settings();
        settings.isShortcutReplayEnabled = true;
        settings.hasCompletedOnboarding = true;
        // Saved before start, because start chooses its steps from these settings: replay adds
        // "shortcutReplay" and completed onboarding leaves out "onboarding".
        container.settings().setSettings(settings);
        container.start();
        const auto started = steps(container, "start");
        // Only presence is checked here, not position; the full order is pinned by the first
        // launch above.
        EXPECT_NE(std::find(started.begin(), started.end(), "shortcutReplay"), started.end());
        EXPECT_EQ(std::find(started.begin(), started.end(), "onboarding"), started.end());
        if (currentAppVariant() == AppVariant::debug) {
            const auto built = steps(container, "build");
            // The result tells the launches apart: "installed" on the first, "unchanged" once the
            // profile is already there.
            EXPECT_NE(std::find(built.begin(), built.end(), "regressionProfile result=unchanged"), built.end());
        }
    }
}

TEST_F(AppContainerTest, StartAndStopRunOnceAndStopNeedsNoStart) {
    AppContainer container(options());
    container.start();
    container.start();
    // Eleven is the length of the start list in the test above. A second start that ran again
    // would log the steps twice and give 22.
    EXPECT_EQ(steps(container, "start").size(), 11u);
    EXPECT_TRUE(container.diagnostics().recorder().isStarted());
    EXPECT_TRUE(container.healthCenter().isStarted());
    container.stop();
    container.stop();
    // Likewise twelve stop steps after two calls, where a repeated stop would give 24.
    EXPECT_EQ(steps(container, "stop").size(), 12u);
    EXPECT_TRUE(container.diagnostics().recorder().hasStopped());
    EXPECT_FALSE(container.healthCenter().isStarted());
    // The replay controller shut down: nothing plays and no key stays held.
    EXPECT_EQ(container.shortcutReplay().controller().statusMessage().value(), "Replay stopped. Released all keys.");
    EXPECT_TRUE(container.shortcutReplay().eventPoster().pressedKeys().empty());

    // Stopping without a start still walks through all twelve stop steps, but the recorder does
    // not count as stopped, since it was never started.
    AppContainer unstarted;
    unstarted.stop();
    EXPECT_TRUE(steps(unstarted, "start").empty());
    EXPECT_EQ(steps(unstarted, "stop").size(), 12u);
    EXPECT_FALSE(unstarted.diagnostics().recorder().hasStopped());
}

TEST_F(AppContainerTest, InPreviewsNothingStartsAndTheSettingsAreAScratchFile) {
    // Declared before the container, so it outlives it, and the variable is set by the time the
    // constructor chooses the settings file.
    testing::ScopedEnvironment environment;
    environment.set("XCODE_RUNNING_FOR_PREVIEWS", "1");
    AppContainer container(options());
    EXPECT_EQ(container.settings().settingsFileURL(), fs::temp_directory_path() / "TorvanePreviews" / "app-container.json");
    // In the test's own folder, which goes with the test.
    EXPECT_EQ(container.settings().settingsFileURL(), root_ / "tmp" / "TorvanePreviews" / "app-container.json");
    // Checked before start: in a preview, construction itself already leaves the hotkey handler
    // out.
    EXPECT_FALSE(container.hotkeyEngine().hasHotKeyHandler());
    container.start();
    EXPECT_TRUE(steps(container, "start").empty());
    EXPECT_TRUE(appEntries(container).empty());
    EXPECT_EQ(container.currentApplication().activationPolicy(), os::ActivationPolicy::regular);
    EXPECT_FALSE(container.telemetry().runtimeState().appLaunched());
    EXPECT_FALSE(container.healthCenter().isStarted());
    // The scratch file stands in for the real one, so a preview leaves no settings in the
    // configuration folder.
    EXPECT_FALSE(fs::exists(configFolder() / "settings.json"));
}

TEST_F(AppContainerTest, TheLaunchIsRecordedOnlyOutsideTheTestRunner) {
    for (const bool underTestRunner : {false, true}) {
        SCOPED_TRACE(underTestRunner ? "under the test runner" : "as a user runs it");
        testing::ScopedEnvironment environment;
        // Both passes set the variable explicitly, the first to no value, so the outcome depends
        // on the case and not on how the tests were launched.
        environment.set("XCTestConfigurationFilePath", underTestRunner ? std::optional<std::string>("/tmp/run.xctestconfiguration")
                                                                       : std::nullopt);
        AppContainer container(options());
        container.start();
        const auto launched = container.telemetry().runtimeState().appLaunched();
        // A failed EXPECT lets the test go on, so the optional is tested again below before it is
        // read.
        EXPECT_EQ(launched.has_value(), !underTestRunner);
        if (launched) {
            EXPECT_EQ(launched->name, "app.launched");
            EXPECT_EQ(launched->parameters.at("accessibilityStatus"), TelemetryValue::string("granted"));
            // False because this test never completes onboarding before it starts the container.
            EXPECT_EQ(launched->parameters.at("onboardingCompleted"), TelemetryValue::boolean(false));
        }
        // The services start all the same.
        EXPECT_TRUE(container.healthCenter().isStarted());
        container.stop();
    }
}

TEST_F(AppContainerTest, TheActivationPolicyFollowsTheDockIconAndTheSettingsWindow) {
    AppContainer container(options());
    AppSettings settings = container.settings().settings();
    settings.showsDockIcon = false;
    // With onboarding open, start would bring up the settings window, which calls for the regular
    // policy and would hide the effect of the Dock icon switch.
    settings.hasCompletedOnboarding = true;
    container.settings().setSettings(settings);
    container.start();
    auto& policy = container.activationPolicy();
    EXPECT_FALSE(policy.isDockIconRequested());
    EXPECT_EQ(container.currentApplication().activationPolicy(), os::ActivationPolicy::accessory);
    // Either reason is enough for the regular policy. With the icon off, showing the window gives
    // regular and hiding it returns to accessory.
    policy.setSettingsWindowVisible(true);
    EXPECT_EQ(container.currentApplication().activationPolicy(), os::ActivationPolicy::regular);
    policy.setSettingsWindowVisible(false);
    EXPECT_EQ(container.currentApplication().activationPolicy(), os::ActivationPolicy::accessory);
    // A profile that asks for the Dock icon brings it with its switch.
    const std::string other = container.settings().createProfile("Presenting", true);
    container.settings().setShowsDockIcon(true);
    static_cast<void>(other);
    // The settings window is hidden by now, so the regular policy checked next can only come from
    // the Dock icon switch.
    container.profiles().runtime().applyActiveProfile();
    EXPECT_EQ(container.currentApplication().activationPolicy(), os::ActivationPolicy::regular);
    container.stop();
}

TEST_F(AppContainerTest, TheHealthCenterListsIssuesWhileStartedAndRepairs) {
    AppContainer container(options());
    // Withdrawn before start, so that the health center finds the permission missing when it
    // starts.
    container.desktop().setAccessibilityTrusted(false);
    auto& health = container.healthCenter();
    // Both calls return the same object, which lets the reference above serve before start, while
    // running and after stop.
    EXPECT_EQ(&health, &container.healthCenter());
    EXPECT_TRUE(health.issues().empty()) << "nothing before start";
    container.start();
    int changes = 0;
    // Subscribed after start, so changes made by starting are not counted.
    auto subscription = health.observeChanges([&] { ++changes; });
    const auto issues = health.issues();
    // An ASSERT, because calling back() on an empty list is undefined. Only the last issue is
    // checked, so others may come before it.
    ASSERT_FALSE(issues.empty());
    EXPECT_EQ(issues.back().id, AppHealthIssueID::accessibility());

    // Each review repair leads to its own settings section, seen through the router's selection.
    health.performRepair(AppHealthRepair::reviewAppShortcuts);
    EXPECT_EQ(container.settingsRouter().selection().value(), SettingsSection::apps);
    health.performRepair(AppHealthRepair::reviewLayoutShortcuts);
    EXPECT_EQ(container.settingsRouter().selection().value(), SettingsSection::layout);
    // Granting the permission and repairing reads the status again: the issue goes.
    container.desktop().setAccessibilityTrusted(true);
    health.performRepair(AppHealthRepair::reviewShortcuts);
    EXPECT_EQ(container.settingsRouter().selection().value(), SettingsSection::shortcuts);
    EXPECT_EQ(health.accessibilityStatus(), PermissionStatus::granted);
    // At least one, because the number of notifications a repair sends is not part of the rule.
    EXPECT_GE(changes, 1);
    for (const auto& issue : health.issues()) EXPECT_NE(issue.id, AppHealthIssueID::accessibility());
    container.stop();
    // Stopping empties the list, as it was before start, even if other issues were still open.
    EXPECT_TRUE(health.issues().empty());
}

TEST_F(AppContainerTest, URLsBeforeTheRouterExistsAskToTryAgainAndProfilesSwitchOnlyWhenTheyExist) {
    // Not started on purpose: the command router does not exist until start, so these URLs cannot
    // be carried out.
    AppContainer container(options());
    // The scheme is fixed to the debug one, so only the debug variant recognises the URL and asks
    // to try again; other variants call it unsupported.
    container.commandInterface().handleOpenURLs({"torvane-debug://app/focus?name=Safari"});
    // An empty list is not ignored: it produces the second notice, the same in every variant.
    container.commandInterface().handleOpenURLs({});
    EXPECT_EQ(notices(container), (std::vector<std::string>{currentAppVariant() == AppVariant::debug
                                                                ? "Notice: Torvane just launched. Please try the URL again."
                                                                : "Notice: This Torvane URL is not supported.",
                                                            "Notice: This Torvane URL is not supported."}));

    const std::string active = container.settings().activeProfileID();
    EXPECT_FALSE(container.profiles().switchTo("no-such-profile"));
    // Switching to the profile that is already active succeeds, so true means the profile exists,
    // not that anything changed.
    EXPECT_TRUE(container.profiles().switchTo(active));
    const std::string other = container.settings().createProfile("Work", false);
    EXPECT_TRUE(container.profiles().switchTo(other));
    EXPECT_EQ(container.settings().activeProfileID(), other);
}

TEST_F(AppContainerTest, SwitchesProfilesForTheCommandRouterOnlyToAKnownOtherProfile) {
    AppContainer container(options());
    container.start();
    auto& settings = container.settings();
    const std::string first = settings.activeProfileID();
    const std::string second = settings.createProfile("Travel", false);  // and makes it active
    ASSERT_EQ(settings.activeProfileID(), second);

    EXPECT_FALSE(container.profiles().switchTo("no-such-profile"));
    // A refused switch leaves the active profile as it was.
    EXPECT_EQ(settings.activeProfileID(), second);
    EXPECT_TRUE(container.profiles().switchTo(second));
    // This is the call that really changes the profile, from second to first; the one before it
    // asked for the profile already active.
    EXPECT_TRUE(container.profiles().switchTo(first));
    EXPECT_EQ(settings.activeProfileID(), first);
    ASSERT_NE(container.commandInterface().router(), nullptr);
    container.stop();
    // Stop drops both router and server, so a pointer taken while running must not be kept past
    // it.
    EXPECT_EQ(container.commandInterface().router(), nullptr);
    EXPECT_EQ(container.commandInterface().server(), nullptr);
}

TEST_F(AppContainerTest, URLsOfARunningProgramGoThroughTheCommandRouter) {
    AppContainer container(options());
    container.start();
    const auto noticeTitles = [&] { return notices(container); };
    // Counted after start, so notices already shown cannot satisfy the wait below.
    const auto before = noticeTitles().size();
    // The scheme is taken from the running bundle identifier, so the URL fits whichever variant is
    // built. The escapes stand for spaces, giving the name "No Such App", which no app is expected
    // to have.
    container.commandInterface().handleOpenURLs({commandURLScheme(currentBundleIdentifier()).value_or("torvane") +
                              "://app/focus?name=No%20Such%20App"});
    // The router answers later through the event loop, so a check right after the call could come
    // too early. The lambda reads the notices afresh on each turn.
    ASSERT_TRUE(testing::processEventsUntil([&] { return noticeTitles().size() > before; }));
    // The newest notice is last, and the wait has made sure that there is one.
    EXPECT_EQ(noticeTitles().back(), "Notice: Torvane couldn\u2019t complete this URL action.");
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_lifecycle_tests
