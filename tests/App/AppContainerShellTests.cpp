#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "App/AppContainer.hpp"
#include "AppContainerTestSupport.hpp"
#include "Features/CommandAPI/UnavailableRegressionHarness.hpp"
#include "Features/Telemetry/AppVariant.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"

namespace torvane::app_container_shell_tests {
namespace {

TEST_F(AppContainerTest, BecomingActiveReadsAgainWhatMayHaveChangedWhileAnotherProgramWasInFront) {
    AppContainer container(options());
    container.applicationDidBecomeActive();
    EXPECT_TRUE(steps(container, "activate").empty()) << "nothing before start";
    container.start();
    // Meanwhile: an app started without a word, and the Accessibility permission went.
    container.desktop().addApp(os::AppDescription{.name = "Late Arrival", .bundleIdentifier = "org.example.late"});
    container.desktop().setAccessibilityTrusted(false);
    ASSERT_EQ(container.healthCenter().accessibilityStatus(), PermissionStatus::granted);

    container.applicationDidBecomeActive();
    EXPECT_EQ(steps(container, "activate"),
              (std::vector<std::string>{"runningApps", "hyperKey", "accessibilityStatus", "automaticProfileSwitching"}));
    const auto& running = container.coordinator().runningApps();
    EXPECT_TRUE(std::ranges::any_of(running, [](const auto& app) { return app.bundleIdentifier == "org.example.late"; }));
    EXPECT_EQ(container.healthCenter().accessibilityStatus(), PermissionStatus::deniedOrNotDetermined);
    container.stop();
    const auto stepsBefore = steps(container, "activate").size();
    container.applicationDidBecomeActive();
    EXPECT_EQ(steps(container, "activate").size(), stepsBefore) << "nothing after stop";
}

TEST_F(AppContainerTest, NoticesGoToTheLogAndNothingOfThemIsKept) {
    AppContainer container(options());
    container.start();
    for (int index = 0; index < 3; ++index) {
        container.transientNoticePresenter().present(
            TransientShortcutNoticeContent{"%@ temporarily opens %@", {"\u2318K", "Mail\nforged"},
                                           TransientShortcutNoticeHighlightLayout::localizedPlaceholder,
                                           TransientShortcutNoticeRole::success()},
            TransientNoticeDisplayDuration::brief, std::nullopt);
    }
    container.transientNoticePresenter().present(
        TransientShortcutNoticeContent{"Switched to", {"Work"}, TransientShortcutNoticeHighlightLayout::trailing,
                                       TransientShortcutNoticeRole::success()},
        TransientNoticeDisplayDuration::standard, std::nullopt);
    EXPECT_EQ(notices(container), (std::vector<std::string>{"Notice: \u2318K temporarily opens Mail\\x0Aforged",
                                                            "Notice: \u2318K temporarily opens Mail\\x0Aforged",
                                                            "Notice: \u2318K temporarily opens Mail\\x0Aforged",
                                                            "Notice: Switched to Work"}));
    container.stop();
}

TEST_F(AppContainerTest, RegressionCommandsSayWhetherTheBuildOrOnlyTheHarnessLacksThem) {
    AppContainer container(options());
    container.start();
    auto* router = container.commandRouter();
    ASSERT_NE(router, nullptr);
    const bool development = currentAppVariant() == AppVariant::debug || currentAppVariant() == AppVariant::visualInspection;
    const auto expected = development
                              ? TorvaneCommandResponse::failure(std::string(regressionHarnessUnavailableMessage),
                                                                "regression-unavailable")
                              : TorvaneCommandResponse::failure(
                                    "Regression commands are available only in Torvane development builds.",
                                    "regression-unavailable");
    for (const auto action : {TorvaneRegressionAction::list, TorvaneRegressionAction::run, TorvaneRegressionAction::status,
                              TorvaneRegressionAction::stop}) {
        TorvaneCommandRequest request;
        request.command = TorvaneCommand::regression;
        request.regression = TorvaneRegressionCommand{.action = action};
        std::optional<TorvaneCommandResponse> response;
        spawn(TaskContext{container.mainExecutor(), container.clock()},
              [&]() -> Task<void> { response = co_await router->handle(request, TorvaneCommandSource::commandLine); });
        ASSERT_TRUE(testing::processEventsUntil([&] { return response.has_value(); }));
        EXPECT_EQ(*response, expected) << rawValue(action);
    }
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_shell_tests
