/*
 * Drives a launch-at-login controller against a simulated login item service and compares its
 * status and last error with what the service, the telemetry recorder and the log store saw. The
 * fixture owns all of these, but builds the controller only when makeController() is called, so a
 * test can arrange the starting status and environment first. After that, control runs through
 * setEnabled() or refresh(), and the fakes are read at the end.
 */
#include "Platform/LaunchAtLogin/LaunchAtLoginController.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "OS/Simulated/SimulatedLoginItemService.hpp"
#include "TestSupport/RecordingTelemetry.hpp"

namespace torvane::launch_at_login_controller_tests {
namespace {

using os::LoginItemStatus;

// The argument is moved into the signal, so launchAtLoginChange(true) yields the setting
// "launchAtLogin" with the value true. Signals are compared whole, so an extra or renamed property
// breaks the match.
TelemetrySignal launchAtLoginChange(TelemetryValue value) {
    return {"settings.changed", {{"setting", "launchAtLogin"}, {"value", std::move(value)}}};
}

class LaunchAtLoginControllerTest : public ::testing::Test {
protected:
    // A second call within one test would destroy the earlier controller and leave references to
    // it dangling.
    LaunchAtLoginController& makeController() {
        controller = std::make_unique<LaunchAtLoginController>(LaunchAtLoginDependency::live(loginItem),
                                                               telemetry.processInfo, telemetry.recorder, appLogger);
        return *controller;
    }
    std::vector<std::string> appLog() const { return logStore->messages(); }

    // The order of these members matters: clock takes executor, appLogger takes logStore and
    // clock, and controller comes last so that it is destroyed before everything it was given.
    os::SimulatedLoginItemService loginItem;
    testing::RecordingTelemetry telemetry;
    ManualExecutor executor;
    ManualClock clock{executor};
    std::shared_ptr<MemoryLogStore> logStore = std::make_shared<MemoryLogStore>();
    Logger appLogger{"App", logStore, clock};
    std::unique_ptr<LaunchAtLoginController> controller;
};

TEST_F(LaunchAtLoginControllerTest, ReadsTheRegistrationAtConstruction) {
    loginItem.setStatus(LoginItemStatus::enabled);
    EXPECT_EQ(makeController().status(), LoginItemStatus::enabled);
    EXPECT_EQ(controller->lastError(), std::nullopt);
}

TEST_F(LaunchAtLoginControllerTest, SwitchingOnRecordsTheChangeAndShowsWhatTheSystemMadeOfIt) {
    // The system wants the user's approval: no error, but the status says so.
    loginItem.setRequiresApproval(true);
    auto& launchAtLogin = makeController();
    std::vector<LoginItemStatus> seen;
    // The callback writes to seen by reference, so seen is declared first and outlives the
    // subscription.
    auto subscription = launchAtLogin.observeStatus([&](LoginItemStatus status) { seen.push_back(status); });

    launchAtLogin.setEnabled(true);
    EXPECT_EQ(loginItem.requests(), std::vector<std::string>{"register"});
    EXPECT_EQ(launchAtLogin.status(), LoginItemStatus::requiresApproval);
    // One entry means one notification for the whole exchange: neither an in-between status nor a
    // repeat may reach observers.
    EXPECT_EQ(seen, std::vector<LoginItemStatus>{LoginItemStatus::requiresApproval});
    EXPECT_EQ(launchAtLogin.lastError(), std::nullopt);
    // Telemetry carries the value that was asked for, true, even though the status is still
    // waiting for approval.
    EXPECT_EQ(telemetry.signals(), std::vector<TelemetrySignal>{launchAtLoginChange(true)});
    EXPECT_EQ(telemetry.recorder.runtimeState().settingsSnapshot().properties.at("launch_at_login_enabled"),
              TelemetryValue(true));
    EXPECT_TRUE(appLog().empty());
}

TEST_F(LaunchAtLoginControllerTest, AFailedChangeKeepsTheSystemsSentenceUntilTheNextSuccess) {
    loginItem.setStatus(LoginItemStatus::enabled);
    auto& launchAtLogin = makeController();
    // Refusal starts after construction, so only the change request is affected.
    loginItem.refuseChanges("Operation not permitted");

    launchAtLogin.setEnabled(false);
    EXPECT_EQ(launchAtLogin.lastError(), "Operation not permitted");
    // The status follows the service, not the request: switching off was refused, so it still
    // reads enabled.
    EXPECT_EQ(launchAtLogin.status(), LoginItemStatus::enabled);
    EXPECT_EQ(appLog(), std::vector<std::string>{"Failed to update launch-at-login setting: Operation not permitted"});
    EXPECT_EQ(logStore->allEntries().front().level, LogLevel::error);
    // The failure is recorded as "failed", which analytics has no property for: it stops at the mapping.
    EXPECT_TRUE(telemetry.signals().empty());

    // A refresh picks up an outside change and leaves the error alone.
    loginItem.setStatus(LoginItemStatus::notRegistered);
    launchAtLogin.refresh();
    EXPECT_EQ(launchAtLogin.status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(launchAtLogin.lastError(), "Operation not permitted");

    // Passing nullopt lifts the refusal. The next request goes through, and that success is what
    // clears the error kept since the failed one.
    loginItem.refuseChanges(std::nullopt);
    launchAtLogin.setEnabled(true);
    EXPECT_EQ(launchAtLogin.lastError(), std::nullopt);
    EXPECT_EQ(launchAtLogin.status(), LoginItemStatus::enabled);
}

TEST_F(LaunchAtLoginControllerTest, PreviewsTouchNothing) {
    loginItem.setStatus(LoginItemStatus::enabled);
    // This has to be set before the controller is built. The service reports enabled, yet the
    // controller must start as notRegistered without asking it.
    telemetry.processInfo.setEnvironmentValue("XCODE_RUNNING_FOR_PREVIEWS", "1");
    auto& launchAtLogin = makeController();
    EXPECT_EQ(launchAtLogin.status(), LoginItemStatus::notRegistered);

    launchAtLogin.setEnabled(true);
    launchAtLogin.refresh();
    EXPECT_TRUE(loginItem.requests().empty());
    // A count of zero covers construction as well as the refresh() above, which would otherwise
    // read the status.
    EXPECT_EQ(loginItem.statusReads(), 0);
    EXPECT_EQ(launchAtLogin.status(), LoginItemStatus::notRegistered);
    EXPECT_TRUE(telemetry.signals().empty());
}

TEST(LaunchAtLoginDependencyTest, TheInertTableIsNeverRegisteredAndIgnoresChanges) {
    const auto inert = LaunchAtLoginDependency::inert();
    // The request has no lasting effect, so the status read afterwards is the same as if nothing
    // had been asked.
    inert.setEnabled(true);
    EXPECT_EQ(inert.status(), LoginItemStatus::notRegistered);
}

}  // namespace
}  // namespace torvane::launch_at_login_controller_tests
