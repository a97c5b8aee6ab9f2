/*
 * These tests pin down how telemetry calls become tasks on a work queue and then calls on an
 * analytics client. The recorder decides at call time whether a task is posted, based on the
 * process environment, the on/off switch and whether the signal has an effect. The client is
 * created when the first task runs, so tests must drain the manual queue before looking at
 * recorded calls. Launch and settings data are also kept in the recorder's runtime state, from
 * which they are delivered again when telemetry is switched on. The last test checks the names and
 * parameters of the signal builders without a recorder.
 */
#include <gtest/gtest.h>

#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "Settings/Telemetry/TelemetryProcessGate.hpp"

namespace torvane::telemetry_recorder_tests {
namespace {

using Call = RecordingAnalyticsClient::Call;

// The queue runs nothing by itself, which lets a test look at the state between posting a task and
// running it. One recording client is handed out to the recorder, so its call list covers the
// whole test unless it is cleared.
class TelemetryRecorderTest : public ::testing::Test {
protected:
    // The call list is not cleared here, so a second use in the same test also returns the earlier
    // calls unless client->clear() comes in between.
    std::vector<Call> drainedCalls() {
        queue.runAll();
        return client->calls();
    }

    os::FakeProcessInfo processInfo;
    ManualWorkQueue queue;
    std::shared_ptr<RecordingAnalyticsClient> client = std::make_shared<RecordingAnalyticsClient>();
    int clientsCreated = 0;
    TelemetryRecorder::IsTelemetryEnabled clientReadsEnabled;
    // The recorder is declared last because it is built from the members above and its factory
    // writes to them through this. Members are destroyed in reverse order, so it also goes before
    // they do.
    TelemetryRecorder recorder{processInfo, queue, [this](TelemetryRecorder::IsTelemetryEnabled isEnabled) {
                                   ++clientsCreated;
                                   clientReadsEnabled = std::move(isEnabled);
                                   return client;
                               }};
};

// One process environment and whether telemetry may run in it.
struct GateCase {
    const char* label;
    std::vector<std::pair<std::string, std::string>> environment;
    bool allowed;
};

// The two kinds of variable are judged differently. The test runner's variable blocks telemetry by
// being present, even with an empty value, while the preview and playground variables block it
// only when they are exactly "1", so "0", "" and "true" let it through.
const GateCase gateCases[] = {
    {"plain process", {}, true},
    {"test runner", {{"XCTestConfigurationFilePath", "/tmp/run.xctestconfiguration"}}, false},
    {"test runner, empty value", {{"XCTestConfigurationFilePath", ""}}, false},
    {"previews", {{"XCODE_RUNNING_FOR_PREVIEWS", "1"}}, false},
    {"playgrounds", {{"XCODE_RUNNING_FOR_PLAYGROUNDS", "1"}}, false},
    {"previews off", {{"XCODE_RUNNING_FOR_PREVIEWS", "0"}, {"XCODE_RUNNING_FOR_PLAYGROUNDS", ""}}, true},
    {"previews spelled true", {{"XCODE_RUNNING_FOR_PREVIEWS", "true"}}, true},
};

TEST_F(TelemetryRecorderTest, GateKeepsSilentProcessesFreeOfTasksAndClients) {
    for (const auto& c : gateCases) {
        SCOPED_TRACE(c.label);
        os::FakeProcessInfo environment;
        for (const auto& [name, value] : c.environment) environment.setEnvironmentValue(name, value);
        ManualWorkQueue localQueue;
        auto localClient = std::make_shared<RecordingAnalyticsClient>();
        int created = 0;
        TelemetryRecorder gated(environment, localQueue, [&](auto) {
            ++created;
            return localClient;
        });

        // The free function and the recorder's own method must agree, since the gate can be asked
        // either way.
        EXPECT_EQ(isTelemetryAllowedInProcess(environment), c.allowed);
        EXPECT_EQ(gated.isTelemetryAllowedInProcess(), c.allowed);

        gated.recordTelemetrySignal("hotkey.registrationFailed");
        gated.recordTelemetryAppLaunch({{"layout_enabled", true}});
        gated.syncTelemetrySettingsSnapshot({{"dock_icon_visible", true}});
        gated.setAnonymousTelemetryEnabled(false);
        EXPECT_FALSE(gated.isAnonymousTelemetryEnabled());  // the switch follows the setting regardless
        gated.setAnonymousTelemetryEnabled(true);

        // The five calls are one signal, one launch, one settings sync and two switch changes,
        // each posting one task. In a blocked process none of them reaches the queue.
        EXPECT_EQ(localQueue.pendingCount(), c.allowed ? 5u : 0u);
        localQueue.drain();
        // Five tasks share one client. With no tasks the factory is not called at all, so a
        // blocked process never builds a client.
        EXPECT_EQ(created, c.allowed ? 1 : 0);
        EXPECT_EQ(localClient->calls().empty(), !c.allowed);
    }
}

// The check accepts either a process info object or a plain lookup function, and either of the two
// variables is enough on its own.
TEST_F(TelemetryRecorderTest, PreviewDetectionReadsTheEnvironment) {
    EXPECT_FALSE(isRunningForPreviews(processInfo));
    processInfo.setEnvironmentValue("XCODE_RUNNING_FOR_PLAYGROUNDS", "1");
    EXPECT_TRUE(isRunningForPreviews(processInfo));
    EXPECT_TRUE(isRunningForPreviews([](std::string_view name) -> std::optional<std::string> {
        if (name == "XCODE_RUNNING_FOR_PREVIEWS") return "1";
        return std::nullopt;
    }));
}

TEST_F(TelemetryRecorderTest, SignalsWithoutEffectsStartNoTask) {
    // Both known names and the invented "made.up" are turned away before a task is posted, and a
    // "failed" result among the parameters does not change that.
    for (const char* name : {"screen_view", "permission.action", "onboarding.step", "updates.checkRequested", "made.up"}) {
        recorder.recordTelemetrySignal(name, {{"result", "failed"}});
    }
    recorder.recordTelemetryScreenView(TelemetryScreen::quickLayoutOverlay());
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_EQ(clientsCreated, 0);
}

TEST_F(TelemetryRecorderTest, SignalWithAnEffectIsRecordedOnceTelemetryIsOn) {
    recorder.setAnonymousTelemetryEnabled(false);
    // The switch change posts a task of its own. It is run and cleared away here so that the
    // counts below concern the signal alone.
    queue.drain();
    client->clear();

    recorder.recordTelemetrySignal("hotkey.registrationFailed", {{"keyCode", 12}});
    // While telemetry is off the signal is dropped at the call and not held back: switching on
    // later does not bring it out again.
    EXPECT_EQ(queue.pendingCount(), 0u);

    recorder.setAnonymousTelemetryEnabled(true);
    queue.drain();
    client->clear();
    recorder.recordTelemetrySignal("hotkey.registrationFailed", {{"keyCode", 12}});
    EXPECT_EQ(queue.pendingCount(), 1u);
    EXPECT_TRUE(client->calls().empty());  // nothing reaches the client before the task runs
    EXPECT_EQ(drainedCalls(), (std::vector{Call::record("hotkey.registrationFailed", {{"keyCode", 12}})}));
    EXPECT_EQ(client->recordedSignals(),
              (std::vector{TelemetrySignal{"hotkey.registrationFailed", {{"keyCode", 12}}}}));
}

// The first signal is given as a name and the second as a ready-made TelemetrySignal; both take
// the same route to the client.
TEST_F(TelemetryRecorderTest, ClientIsCreatedOnceInsideATaskAndReadsTheSwitch) {
    recorder.recordTelemetrySignal("windowFocus.failed");
    recorder.recordTelemetrySignal(TelemetrySignal{"windowFocus.fallbackUsed", {}});
    EXPECT_EQ(clientsCreated, 0);
    queue.drain();
    EXPECT_EQ(clientsCreated, 1);
    ASSERT_TRUE(clientReadsEnabled);
    // The function given to the client reads the recorder's current switch and not a copy from the
    // time of creation, so the change below is visible at once, before its task has run.
    EXPECT_TRUE(clientReadsEnabled());
    recorder.setAnonymousTelemetryEnabled(false);
    EXPECT_FALSE(clientReadsEnabled());
    EXPECT_EQ(client->recordedSignals().size(), 2u);
}

TEST_F(TelemetryRecorderTest, SwitchingOnWithAPendingLaunchDeliversItEachTime) {
    recorder.setAnonymousTelemetryEnabled(false);
    const TelemetryParameters launch{{"layout_enabled", true}, {"onboardingCompleted", false}, {"assignedShortcutCount", 3}};
    // While telemetry is off, the launch and the settings are kept in the runtime state but post
    // no tasks. The drain below therefore yields only the call from switching off.
    recorder.recordTelemetryAppLaunch(launch);
    recorder.syncTelemetrySettingsSnapshot({{"dock_icon_visible", false}});
    EXPECT_EQ(drainedCalls(), std::vector{Call::setTelemetryEnabled(false)});
    client->clear();

    // The context merges the launch's "layout_enabled" with the later sync. The onboarding flag
    // and shortcut count stay in the launch signal but are filtered out of the snapshot.
    const TelemetryParameters context{{"dock_icon_visible", false}, {"layout_enabled", true}};
    const std::vector expected{Call::appLaunched(launch), Call::updateSettingsSnapshot(context)};
    // With a launch on record, switching on delivers the launch and then the snapshot, in place of
    // a setTelemetryEnabled(true) call.
    recorder.setAnonymousTelemetryEnabled(true);
    EXPECT_EQ(drainedCalls(), expected);

    client->clear();
    recorder.setAnonymousTelemetryEnabled(false);
    recorder.setAnonymousTelemetryEnabled(true);
    // The first call comes from the task for switching off. It reads the flag when it runs, after
    // both changes, and so passes true. The launch and snapshot are delivered a second time
    // because the record is not used up by delivery.
    EXPECT_EQ(drainedCalls(), (std::vector{Call::setTelemetryEnabled(true), expected[0], expected[1]}));
}

TEST_F(TelemetryRecorderTest, SwitchingPassesTheFlagAsReadWhenTheTaskRuns) {
    recorder.setAnonymousTelemetryEnabled(false);
    recorder.setAnonymousTelemetryEnabled(true);  // no launch record yet
    // Neither task carries the value it was posted for: both read the switch at run time, when it
    // is already true, so no false reaches the client.
    EXPECT_EQ(drainedCalls(), (std::vector{Call::setTelemetryEnabled(true), Call::setTelemetryEnabled(true)}));
}

TEST_F(TelemetryRecorderTest, LaunchRecordIsKeptAndFilteredIntoTheContext) {
    const TelemetryParameters launch{{"layout_enabled", true},
                                     {"accessibilityStatus", "granted"},
                                     {"profile_count_bucket", "2-5"}};
    recorder.recordTelemetryAppLaunch(launch);
    EXPECT_EQ(recorder.runtimeState().appLaunched(), (TelemetrySignal{"app.launched", launch}));
    // "accessibilityStatus" is kept in the launch record but is not a settings property, so it
    // does not enter the snapshot.
    EXPECT_EQ(recorder.runtimeState().settingsSnapshot().properties,
              (TelemetryParameters{{"layout_enabled", true}, {"profile_count_bucket", "2-5"}}));
    EXPECT_EQ(drainedCalls(), std::vector{Call::appLaunched(launch)});
}

TEST_F(TelemetryRecorderTest, SyncHandsOnOnlyThePropertiesPassedIn) {
    recorder.syncTelemetrySettingsSnapshot({{"layout_enabled", true}, {"dock_icon_visible", true}});
    recorder.syncTelemetrySettingsSnapshot({{"dock_icon_visible", false}});
    // The client gets each sync as it was passed in, so the second call lacks "layout_enabled".
    // The merged view exists only in the runtime state, checked below.
    EXPECT_EQ(drainedCalls(), (std::vector{Call::updateSettingsSnapshot({{"layout_enabled", true}, {"dock_icon_visible", true}}),
                                           Call::updateSettingsSnapshot({{"dock_icon_visible", false}})}));
    EXPECT_EQ(recorder.runtimeState().settingsSnapshot().properties,
              (TelemetryParameters{{"layout_enabled", true}, {"dock_icon_visible", false}}));
}

// A later value wins for the same key, and keys missing from a later merge stay, so merging an
// empty set changes nothing. Unlike a sync, a merge alone posts no task.
TEST_F(TelemetryRecorderTest, MergeReplacesValuesAndNeverRemoves) {
    EXPECT_TRUE(recorder.runtimeState().settingsSnapshot().properties.empty());
    recorder.mergeSettingsSnapshot({{"window_layout_gap", "compact"}, {"layout_enabled", true}});
    recorder.mergeSettingsSnapshot({{"window_layout_gap", "generous"}});
    recorder.mergeSettingsSnapshot({});
    EXPECT_EQ(recorder.runtimeState().settingsSnapshot().properties,
              (TelemetryParameters{{"window_layout_gap", "generous"}, {"layout_enabled", true}}));
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(TelemetryRecorderTest, TasksPostedBeforeTheRecorderIsGoneStillRun) {
    auto shortLived = std::make_unique<TelemetryRecorder>(processInfo, queue, [this](auto) { return client; });
    shortLived->recordTelemetrySignal("windowFocus.failed");
    // The task is still waiting when the recorder is destroyed, and the client has not been
    // created yet. The task must therefore not depend on the recorder being alive, neither for the
    // factory nor for the signal.
    shortLived.reset();
    EXPECT_EQ(drainedCalls(), std::vector{Call::record("windowFocus.failed")});
}

// A factory may return null. Tasks are still posted, since the client is asked for only when they
// run, and each task has to cope with having none.
TEST(TelemetryRecorderWithoutClient, TasksDoNothingWhenNoClientIsConfigured) {
    os::FakeProcessInfo processInfo;
    ManualWorkQueue queue;
    TelemetryRecorder recorder(processInfo, queue, [](auto) { return std::shared_ptr<AnalyticsClient>(); });
    recorder.recordTelemetrySignal("windowFocus.failed");
    recorder.setAnonymousTelemetryEnabled(false);
    EXPECT_EQ(queue.pendingCount(), 2u);
    queue.drain();  // must not crash
}

// A screen's path and title each appear twice, once under a "__" name, where the path is a full
// web address, and once under a "screen" name, where it is only the path. Missing symbols are
// sorted and joined with commas, so the order of discovery does not matter; with none the
// parameter is still there, but empty.
TEST(TelemetrySignalBuilders, BuildTheirNamesAndParameters) {
    const TelemetryScreen general = TelemetryScreen::settings({"general", "General"});
    struct Case {
        const char* label;
        TelemetrySignal actual;
        TelemetrySignal expected;
    };
    const Case cases[] = {
        {"settings screen", TelemetrySignal::screenView(general),
         {"screen_view",
          {{"__path", "https://torvane.app/settings/general"},
           {"__title", "Settings: General"},
           {"screenPath", "/settings/general"},
           {"screenTitle", "Settings: General"}}}},
        {"app launch screen", TelemetrySignal::screenView(TelemetryScreen::appLaunch()),
         {"screen_view",
          {{"__path", "https://torvane.app/app/launch"},
           {"__title", "App Launch"},
           {"screenPath", "/app/launch"},
           {"screenTitle", "App Launch"}}}},
        {"command", TelemetrySignal::commandAPIRequest("apps", "socket", "ok"),
         {"commandAPI.request", {{"command", "apps"}, {"source", "socket"}, {"result", "ok"}}}},
        {"permission", TelemetrySignal::permissionAction("openSettings", "accessibility", "deniedOrNotDetermined"),
         {"permission.action",
          {{"action", "openSettings"}, {"permission", "accessibility"}, {"status", "deniedOrNotDetermined"}}}},
        {"private api, two", TelemetrySignal::privateAPIUnavailable({"zetaWindowLookup", "alphaSpaceLookup"}),
         {"windowFocus.privateAPIUnavailable", {{"missingSymbols", "alphaSpaceLookup,zetaWindowLookup"}}}},
        {"private api, none", TelemetrySignal::privateAPIUnavailable({}),
         {"windowFocus.privateAPIUnavailable", {{"missingSymbols", ""}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.actual, c.expected);
    }

    const std::pair<TelemetryScreen, const char*> paths[] = {
        {TelemetryScreen::quickLayoutOverlay(), "/overlay/quick-layout"},
        {TelemetryScreen::workspaceOverlay(), "/overlay/workspace"},
    };
    // The overlay screens are checked through the path and title functions directly, without
    // building a signal.
    for (const auto& [screen, path] : paths) EXPECT_EQ(telemetryScreenPath(screen), path);
    EXPECT_EQ(telemetryScreenTitle(TelemetryScreen::quickLayoutOverlay()), "Quick Layout");
    EXPECT_EQ(telemetryScreenTitle(TelemetryScreen::workspaceOverlay()), "Workspace");
}

}  // namespace
}  // namespace torvane::telemetry_recorder_tests
