/*
 * Checks a container run on the real Qt event loop in three respects: what it reads again when the
 * program comes to the front, how it logs notices, and how its command router answers regression
 * commands. Each test builds its own container from the fixture's options, starts it, causes one
 * thing, and reads the outcome back from the logged lines, the services or the command response.
 * The log outlives a stop, so checks made after it compare counts instead of expecting nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "App/AppContainer.hpp"
#include "AppContainerTestSupport.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "Settings/AppVariant.hpp"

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
    // The old status must still stand here. Otherwise the denied status further down could come
    // from the change itself and not from the activation.
    ASSERT_EQ(container.healthCenter().accessibilityStatus(), PermissionStatus::granted);

    container.applicationDidBecomeActive();
    // The whole list is compared, so a step that is added, dropped or moved fails the test.
    EXPECT_EQ(steps(container, "activate"),
              (std::vector<std::string>{"runningApps", "hyperKey", "accessibilityStatus", "automaticProfileSwitching"}));
    const auto& running = container.coordinator().runningApps();
    EXPECT_TRUE(std::ranges::any_of(running, [](const auto& app) { return app.bundleIdentifier == "org.example.late"; }));
    EXPECT_EQ(container.healthCenter().accessibilityStatus(), PermissionStatus::deniedOrNotDetermined);
    container.stop();
    // The steps of the earlier activation are still in the log, so the size before and after is
    // compared.
    const auto stepsBefore = steps(container, "activate").size();
    container.applicationDidBecomeActive();
    EXPECT_EQ(steps(container, "activate").size(), stepsBefore) << "nothing after stop";
}

TEST_F(AppContainerTest, NoticesGoToTheLogAndNothingOfThemIsKept) {
    AppContainer container(options());
    container.start();
    // The same notice is presented three times and expected three times, so repeats are not
    // merged.
    for (int index = 0; index < 3; ++index) {
        // The highlights fill the %@ marks in order: the shortcut first, then the app name. The
        // line break in the name must come out as the four characters \x0A, or the name could
        // begin a log line of its own.
        container.panels().notices().present(
            TransientShortcutNoticeContent{"%@ temporarily opens %@", {"\u2318K", "Mail\nforged"},
                                           TransientShortcutNoticeHighlightLayout::localizedPlaceholder,
                                           TransientShortcutNoticeRole::success()},
            TransientNoticeDisplayDuration::brief, std::nullopt);
    }
    // With the trailing layout the highlight follows the text after a space, giving "Switched to
    // Work".
    container.panels().notices().present(
        TransientShortcutNoticeContent{"Switched to", {"Work"}, TransientShortcutNoticeHighlightLayout::trailing,
                                       TransientShortcutNoticeRole::success()},
        TransientNoticeDisplayDuration::standard, std::nullopt);
    EXPECT_EQ(notices(container), (std::vector<std::string>{"Notice: \u2318K temporarily opens Mail\\x0Aforged",
                                                            "Notice: \u2318K temporarily opens Mail\\x0Aforged",
                                                            "Notice: \u2318K temporarily opens Mail\\x0Aforged",
                                                            "Notice: Switched to Work"}));
    container.stop();
}

TEST_F(AppContainerTest, RegressionCommandsReachTheRunnerOnlyInDevelopmentBuilds) {
    AppContainer container(options());
    container.start();
    auto* router = container.commandInterface().router();
    ASSERT_NE(router, nullptr);
    const bool development = currentAppVariant() == AppVariant::debug || currentAppVariant() == AppVariant::visualInspection;
    // The task writes into this lambda's locals by reference, so events are processed until the
    // answer is there before the lambda returns.
    const auto send = [&](TorvaneRegressionCommand command) {
        TorvaneCommandRequest request;
        request.command = TorvaneCommand::regression;
        request.regression = std::move(command);
        std::optional<TorvaneCommandResponse> response;
        spawn(TaskContext{container.mainExecutor(), container.clock()},
              [&]() -> Task<void> { response = co_await router->handle(request, TorvaneCommandSource::commandLine); });
        EXPECT_TRUE(testing::processEventsUntil([&] { return response.has_value(); }));
        // Without an answer this stands in a failure, so the callers' comparisons fail instead of
        // reading an empty optional.
        return response.value_or(TorvaneCommandResponse::failure("no answer", "none"));
    };
    if (!development) {
        // Even list and status, which start nothing, get the same refusal.
        for (const auto action : {TorvaneRegressionAction::list, TorvaneRegressionAction::run,
                                  TorvaneRegressionAction::status, TorvaneRegressionAction::stop}) {
            EXPECT_EQ(send({.action = action}),
                      TorvaneCommandResponse::failure(
                          "Regression commands are available only in Torvane development builds.", "regression-unavailable"))
                << rawValue(action);
        }
        container.stop();
        return;
    }
    // The shipped catalog is listed; nothing runs, so there is nothing to stop.
    const auto list = send({.action = TorvaneRegressionAction::list});
    EXPECT_TRUE(list.ok) << list.message;
    EXPECT_EQ(list.code, "ok");
    ASSERT_TRUE(list.regression);
    // The number follows the shipped catalog: adding or removing a category means changing it
    // here.
    EXPECT_EQ(list.regression->categories->size(), 8u);
    EXPECT_FALSE(list.regression->cases->empty());
    EXPECT_EQ(list.regression->isRunning, false);
    const auto status = send({.action = TorvaneRegressionAction::status});
    EXPECT_EQ(status.code, "regression-status");
    EXPECT_EQ(status.message, "No regression run is active.");
    // With no run active, status gives an ordinary answer but stop gives a failure with its own
    // code.
    EXPECT_EQ(send({.action = TorvaneRegressionAction::stop}),
              TorvaneCommandResponse::failure("No regression run is active.", "regression-not-running"));
    // A selection that matches nothing is refused with its own code and gives no empty report.
    EXPECT_EQ(send({.action = TorvaneRegressionAction::run, .caseID = "no-such-case", .categoryID = "tidy-up"}),
              TorvaneCommandResponse::failure("No matching regression case or category was found.", "regression-not-found"));
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_shell_tests
