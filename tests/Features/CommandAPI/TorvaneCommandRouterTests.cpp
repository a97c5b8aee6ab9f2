/*
 * Drives the command router with hand-built requests and checks both the answer and the side
 * effects. Each test first sets the fixture's settings, coordinator, permission or bundle, then
 * sends a request and compares the response with the expected code, message and payload. What the
 * router did besides answering is read from the coordinator's action and refresh counts, the
 * commands kept by the fake regression handler, and the recorded telemetry signals. State must be
 * set before the request is sent, because the answer is built from it.
 */
#include <gtest/gtest.h>

#include "Features/CommandAPI/CommandRouterTestSupport.hpp"

namespace torvane::testing::torvane_command_router_tests {
namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class TorvaneCommandRouterTest : public CommandRouterFixture {};

// One refused request with the answer it must get. hasRegressionHandler decides whether the router
// is built with the fake handler or with a null pointer.
struct RefusalCase {
    const char* name;
    TorvaneCommandRequest request;
    bool hasRegressionHandler;
    const char* code;
    const char* message;
};

TEST_F(TorvaneCommandRouterTest, RefusesOtherVersionsAndMissingArgumentsWithoutCallingAHandler) {
    // Leaves the payload that belongs to the command unset, which is what most of the cases below
    // are about.
    auto request = [](TorvaneCommand command, std::int64_t version = 4) {
        TorvaneCommandRequest r;
        r.command = command;
        r.version = version;
        return r;
    };
    // Carries an action, so the matching case shows that a missing handler is reported whether or
    // not the action is there.
    auto regressionWithAction = request(TorvaneCommand::regression);
    regressionWithAction.regression = TorvaneRegressionCommand{};
    // Some rows also fix the order of the checks. "version 5 focus" has no target either, yet the
    // version is what gets reported; "release regression" has no action either, yet the answer is
    // that regression is unavailable.
    const RefusalCase cases[] = {
        {"version 3", request(TorvaneCommand::status, 3), false, "unsupported-version", "Unsupported command protocol version 3."},
        {"version 5 focus", request(TorvaneCommand::focus, 5), false, "unsupported-version", "Unsupported command protocol version 5."},
        {"focus", request(TorvaneCommand::focus), false, "missing-target", "Focus needs exactly one app selector."},
        {"window", request(TorvaneCommand::window), false, "missing-window-action", "Window needs an action."},
        {"workspace", request(TorvaneCommand::workspace), false, "missing-workspace-command", "Workspace command is missing."},
        {"shortcut", request(TorvaneCommand::shortcut), false, "missing-shortcut-command", "Shortcut command is missing."},
        {"release regression", request(TorvaneCommand::regression), false, "regression-unavailable",
         "Regression commands are available only in Torvane development builds."},
        {"release regression with action", regressionWithAction, false, "regression-unavailable",
         "Regression commands are available only in Torvane development builds."},
        {"debug regression", request(TorvaneCommand::regression), true, "missing-regression-action", "Regression needs an action."},
        {"desktop on a real desktop", request(TorvaneCommand::desktop), true, "desktop-unavailable",
         "Desktop commands are available only while Torvane runs on the simulated desktop."},
        {"settings without views", request(TorvaneCommand::settings), false, "settings-unavailable",
         "Torvane has no settings window to open here."},
    };
    // Shared by the whole loop, so the check after it covers each case that was given a handler.
    FakeRegressionHandler harness;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        regressionHandler = c.hasRegressionHandler ? &harness : nullptr;
        // A new router is built per case because the regression handler is handed over with the
        // services at construction.
        TorvaneCommandRouter router(TorvaneCommandRouterServices{
            settings, coordinator, installed, permission, bundle, "/tmp/s.sock", {}, regressionHandler, keyboardLayouts,
            folderReferences, diagnosticStates, {}});
        // The handler is a coroutine: it has to be spawned and the executor run until idle before
        // a result can be read.
        auto handle = spawn(context, router.handle(c.request, TorvaneCommandSource::commandLine));
        executor.runUntilIdle();
        // failure() takes the message first and the code second, the reverse of the order in
        // RefusalCase.
        EXPECT_EQ(handle.result(), TorvaneCommandResponse::failure(c.message, c.code));
    }
    // Refusing must have no side effects: no case may have started a coordinator action or reached
    // the regression handler.
    EXPECT_EQ(coordinator.actionCount(), 0u);
    EXPECT_TRUE(harness.commands.empty());
}

TEST_F(TorvaneCommandRouterTest, ForwardsRegressionCommandsToTheHarnessOfADevelopmentBuild) {
    FakeRegressionHandler harness;
    regressionHandler = &harness;
    auto request = requestFor(TorvaneCommand::regression);
    request.regression = TorvaneRegressionCommand{.action = TorvaneRegressionAction::stop};
    EXPECT_EQ(respond(request), TorvaneCommandResponse::failure("No regression run is active.", "regression-not-running"));
    // An assertion that ends the test, because the next line indexes the list.
    ASSERT_EQ(harness.commands.size(), 1u);
    EXPECT_EQ(harness.commands[0].action, TorvaneRegressionAction::stop);
}

TEST_F(TorvaneCommandRouterTest, RecordsEveryOutcomeButASuccessfulStatusWithItsSource) {
    (void)respond(requestFor(TorvaneCommand::status));
    // A successful status request leaves no signal; the failed one below does, so the exception
    // depends on the outcome and not on the command alone.
    EXPECT_TRUE(signals.empty());

    auto old = requestFor(TorvaneCommand::status);
    old.version = 3;
    (void)respond(old);
    (void)respond(requestFor(TorvaneCommand::apps), TorvaneCommandSource::urlAction);
    (void)respond(requestFor(TorvaneCommand::focus));
    // Comparing the whole list checks order and number as well. A failure is recorded as "failed."
    // followed by its code, a success as its bare code, and the source appears as "cli" or "url".
    EXPECT_EQ(signals, (std::vector{TelemetrySignal::commandAPIRequest("status", "cli", "failed.unsupported-version"),
                                    TelemetrySignal::commandAPIRequest("apps", "url", "ok"),
                                    TelemetrySignal::commandAPIRequest("focus", "cli", "failed.missing-target")}));
}

TEST_F(TorvaneCommandRouterTest, AnswersStatusWithTheBundleSettingsAndSocketAndIgnoresForeignPayloads) {
    settings.current.bindings = {appBinding("Atlas", "com.example.atlas", "A"), appBinding("Mail", "com.apple.mail", "M")};
    settings.profileName = "Work";
    permission.status = PermissionStatus::deniedOrNotDetermined;
    auto request = requestFor(TorvaneCommand::status);
    // A window payload does not belong to a status request. It must neither change the answer nor
    // start an action, which the action count at the end confirms.
    request.window = TorvaneWindowCommand{};

    const auto response = respond(request);
    EXPECT_TRUE(response.ok);
    EXPECT_EQ(response.code, "ok");
    EXPECT_EQ(response.message, "Torvane is running.");
    // The count of 2 comes from the two bindings set above, and the permission is reported by the
    // name of its enum value.
    EXPECT_EQ(response.status, (TorvaneStatusPayload{"Torvane", "dev.brandvik.Torvane.debug", "1.4.0", "812",
                                                     "deniedOrNotDetermined", 2, "Work",
                                                     "/tmp/torvane.dev.brandvik.Torvane.debug.sock"}));
    EXPECT_FALSE(response.apps || response.finder || response.profiles || response.regression);
    EXPECT_EQ(coordinator.actionCount(), 0u);
}

TEST_F(TorvaneCommandRouterTest, FillsMissingBundleValuesWithTorvaneAndUnknown) {
    // The bundle name is present but is a number, so it must be treated like a missing one and
    // fall back to "Torvane". The other values are absent and fall back to "unknown".
    bundle = os::BundleInfo{.bundleIdentifier = std::nullopt, .infoDictionary = {{"CFBundleName", 7}}};
    const auto status = respond(requestFor(TorvaneCommand::status)).status;
    ASSERT_TRUE(status);
    EXPECT_EQ(status->appName, "Torvane");
    EXPECT_EQ(status->bundleIdentifier, "unknown");
    EXPECT_EQ(status->version, "unknown");
    EXPECT_EQ(status->build, "unknown");
}

TEST_F(TorvaneCommandRouterTest, ListsConfiguredAppsFirstInDisplayOrderThenOtherRunningAppsOnce) {
    settings.current.appShortcutModifiers = ShortcutModifierSet{.command = true, .control = true, .option = true};
    // The last argument is the display order, deliberately not the order of the list: Mail 2,
    // Atlas 1, Notes 3 must come out as Atlas, Mail, Notes.
    settings.current.bindings = {appBinding("Mail", "com.apple.mail", "M", 2), appBinding("Atlas", "com.example.atlas", "A", 1),
                                 appBinding("Notes", std::nullopt, "N", 3)};
    // Terminal appears twice and must be listed once. Mail matches a binding and must not be
    // repeated among the other apps; Notes has no bundle identifier on either side, so its name is
    // what links the two.
    coordinator.appsAfterRefresh = {runningApp("Terminal", "org.example.terminal"), runningApp("Mail", "com.apple.mail"),
                                    runningApp("Terminal", "org.example.terminal"), runningApp("Notes")};

    const auto response = respond(requestFor(TorvaneCommand::apps));
    EXPECT_EQ(coordinator.refreshCount, 1);
    EXPECT_EQ(response.message, "Apps found.");
    ASSERT_TRUE(response.apps);
    // Reduces each app to the four fields under test, so that a mismatch in order or content shows
    // up in one comparison.
    std::vector<std::tuple<std::string, bool, bool, std::optional<std::string>>> listed;
    for (const auto& app : *response.apps) listed.emplace_back(app.name, app.configured, app.running, app.key);
    EXPECT_EQ(listed, (decltype(listed){{"Atlas", true, false, "⌘⌃⌥A"},
                                        {"Mail", true, true, "⌘⌃⌥M"},
                                        {"Notes", true, true, "⌘⌃⌥N"},
                                        {"Terminal", false, true, std::nullopt}}));
}

// On X11 the answers name the modifiers as the desktop does.
TEST_F(TorvaneCommandRouterTest, ListsShortcutsWithTheDesktopsNamingWhenTheDesktopChoseIt) {
    // With this style the same three modifiers that otherwise print as "⌘⌃⌥" come out as words
    // joined by plus signs, with command shown as "Super" and in last place.
    shortcutNaming = ShortcutNaming{ShortcutNamingStyle::desktopNames};
    settings.current.appShortcutModifiers = ShortcutModifierSet{.command = true, .control = true, .option = true};
    settings.current.bindings = {appBinding("Mail", "com.apple.mail", "M"),
                                 appBinding("Notes", std::nullopt, "N", 0, HyperShortcutLayer::second)};
    auto request = requestFor(TorvaneCommand::apps);
    request.apps = TorvaneAppsCommand{.configuredOnly = true};

    const auto response = respond(request);
    ASSERT_TRUE(response.apps);
    ASSERT_EQ(response.apps->size(), 2u);
    EXPECT_EQ((*response.apps)[0].key, "Ctrl+Alt+Super+M");
    // The second layer adds "Left Shift" between the modifiers and the letter.
    EXPECT_EQ((*response.apps)[1].key, "Ctrl+Alt+Super+Left Shift+N");
}

TEST_F(TorvaneCommandRouterTest, ListsOnlyConfiguredAppsWhenAskedKeepingTwoBindingsOfOneApp) {
    // Two bindings of one app are two shortcuts, so both rows must stay; removing duplicates
    // applies to running apps, not to bindings.
    settings.current.bindings = {appBinding("Mail", "com.apple.mail", "M"),
                                 appBinding("Mail", "com.apple.mail", "K", 0, HyperShortcutLayer::second)};
    // Terminal is running but has no binding, so a size of 2 below also proves that it was left
    // out.
    coordinator.appsAfterRefresh = {runningApp("Terminal", "org.example.terminal")};
    auto request = requestFor(TorvaneCommand::apps);
    request.apps = TorvaneAppsCommand{.configuredOnly = true};

    const auto response = respond(request);
    EXPECT_EQ(response.message, "Configured app shortcuts.");
    ASSERT_TRUE(response.apps);
    ASSERT_EQ(response.apps->size(), 2u);
    EXPECT_EQ((*response.apps)[1].key, "⌘⌃⌥L⇧K");

    settings.current.bindings.clear();
    const auto empty = respond(request);
    EXPECT_EQ(empty.message, "No configured app shortcuts.");
    // The list must be present and empty, not absent, so a client can tell "nothing found" from
    // "not asked".
    EXPECT_EQ(empty.apps, std::vector<TorvaneAppPayload>{});
    // Without this the running Terminal would be listed, since the next request is not limited to
    // configured apps.
    coordinator.appsAfterRefresh.clear();
    const auto none = respond(requestFor(TorvaneCommand::apps));
    EXPECT_EQ(none.message, "No apps found.");
    EXPECT_EQ(none.apps, std::vector<TorvaneAppPayload>{});
}

}  // namespace
}  // namespace torvane::testing::torvane_command_router_tests
