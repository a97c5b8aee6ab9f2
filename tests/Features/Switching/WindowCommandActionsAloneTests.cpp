/*
 * Checks how window commands choose what they act on and how their outcome is judged. The fixture
 * joins the switching flows to the shared parts, and the tests call the command actions directly.
 * A command that names no app falls back to the app in front, which is Notes with its window Note
 * A, and the same fallback serves the shortcut commands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WiredSwitchingFlows.hpp"

namespace torvane::window_command_actions_alone_tests {
namespace {

using Kind = DirectWindowTargetResolution::Kind;
using Result = TemporaryShortcutAssignmentResult;

class WindowCommandActionsAloneTest : public testing::SwitchingFlowTest {
protected:
    testing::WiredSwitchingFlows flows{*this, parts};
    // A reference into the flows, so the flows must be declared first and live as long.
    WindowCommandActions& commands = flows.commands;
};

TEST_F(WindowCommandActionsAloneTest, ACommandWithoutAnAppActsOnTheFocusedWindowOfTheAppInFront) {
    const auto app = commands.commandTargetApplication(std::nullopt);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->localizedName, "Notes");
    const auto resolution = commands.resolveDirectWindowTarget(std::nullopt);
    ASSERT_EQ(resolution.kind, Kind::target);
    EXPECT_EQ(resolution.window->window.title, "Note A");

    // A request that names an app does not fall back to the one in front: Calendar is not running,
    // and the resolution says so instead of giving Note A.
    const AppSwitchRequest calendar{AppIdentity{"org.example.calendar", std::nullopt, "Calendar"}, std::nullopt,
                                    MinimizedWindowPolicy::ignoreWhenCycling, AppSwitchSource::directBinding};
    EXPECT_EQ(commands.resolveDirectWindowTarget(calendar).kind, Kind::appNotRunning);
}

TEST_F(WindowCommandActionsAloneTest, AShortcutCommandGivesTheKeyToTheAppOrItsWindow) {
    // The flag chooses the target: false gives K to the app as a whole, true gives J to its
    // focused window.
    EXPECT_EQ(commands.performShortcutCommand(os::vk::k, "K", false, std::nullopt), Result::assigned);
    EXPECT_EQ(commands.performShortcutCommand(os::vk::j, "J", true, std::nullopt), Result::assigned);
    const auto& shortcuts = flows.temporaryShortcuts.temporaryShortcutRegistry().shortcuts;
    ASSERT_EQ(shortcuts.size(), 2u);
    EXPECT_TRUE(shortcuts[0].target.isApp());
    EXPECT_EQ(shortcuts[1].target.fingerprint->title, "Note A");
}

TEST_F(WindowCommandActionsAloneTest, APlacementJudgedByTheFeedAndTheFrame) {
    const SelectedWindow target{windowSnapshot("Notes", "Note A"), runningApp("Notes")};
    const auto before = target.window.bounds;
    // Taken before the outcome is judged, so activity published later can be told from what the
    // feed held already.
    const std::uint64_t sequence = parts.feed.activitySequence();
    EXPECT_EQ(commands.directWindowCommandOutcome(target, before, sequence), DirectWindowCommandResult::unchanged);
    parts.feed.publishActivity(AppSwitchCoordinatorActivity::QuickLayoutCancelled{});
    // Target, frame and sequence are the same as above; the cancellation published in between is
    // what turns unchanged into failed.
    EXPECT_EQ(commands.directWindowCommandOutcome(target, before, sequence), DirectWindowCommandResult::failed);
}

}  // namespace
}  // namespace torvane::window_command_actions_alone_tests
