// Tidy Up built on its own, over the window provider and the real placement coordinator, with a
// recording panel and workspaces: no switching or Quick Layout session around it.

#include <gtest/gtest.h>

#include "Features/Layout/QuickLayoutTidyUp.hpp"
#include "Features/Layout/RecordingLayoutPlacementPanelPresenter.hpp"
#include "WindowPlacementTestSupport.hpp"

namespace torvane::testing::quick_layout_tidy_up_alone_tests {
namespace {

// One 1440 × 900 display under the pointer: a window nearly filling it and a small one.
os::DesktopBuilder desktopWithOneMessyWindow() {
    os::DesktopBuilder builder;
    builder.display(Rect(0, 0, 1440, 900), {1}, 1);
    // The large window runs from x 4 to 1434 and from y 28 to 896, close to the display's edges on
    // each side; the small one covers 300 × 200.
    builder.app("Notes", "org.example.notes", 601)
        .window("Nearly full", Rect(4, 28, 1430, 868))
        .window("Floating", Rect(500, 500, 300, 200));
    builder.frontmost("Notes").with([](os::DesktopDescription& d) { d.pointer = Point{700, 450}; });
    return builder;
}

class QuickLayoutTidyUpAloneTest : public ::testing::Test {
protected:
    // Built on the first call, so a test can arrange the apps and the restore store beforehand.
    // Settings, apps and workspaces are handed over as callbacks that read the fixture's members
    // when they are called.
    QuickLayoutTidyUp& tidyUp() {
        if (!tidyUp_) {
            tidyUp_ = std::make_unique<QuickLayoutTidyUp>(QuickLayoutTidyUpServices{
                .settings = [this]() -> const AppSettings& { return settings; },
                .permissionClient = permissions,
                .windowProvider = *world.provider,
                .screens = world.desktop.screens(),
                .layoutEngine = engine,
                .placementCoordinator = placements,
                .panel = panel,
                .maximizeRestoreStore = maximizeRestore,
                .runningApps = [this] { return apps; },
                .workspaces = [this]() -> WorkspaceCoordinating& { return workspaces; },
                .setSummary = [this](std::string summary) { summaries.push_back(std::move(summary)); },
                .telemetry = world.signals.sink(),
                .accessibilityLog = world.logs.loggers.accessibility,
            });
        }
        return *tidyUp_;
    }

    // Comes first because the members below are built from its desktop, provider, animator and
    // logs. Moving it down would have them use a world that is not constructed yet.
    PlacementWorld world{desktopWithOneMessyWindow()};
    AppSettings settings = AppSettings::defaults();
    AccessibilityPermissionClient permissions{
        AccessibilityPermissionDependency::live(world.desktop.permissions(), world.desktop.workspace())};
    WindowLayoutEngine engine{world.desktop.screens()};
    WindowPlacementCoordinator placements{*world.provider, *world.animator, world.settler, world.logs.loggers.accessibility};
    RecordingLayoutPlacementPanelPresenter panel;
    WindowMaximizeRestoreStore maximizeRestore;
    RecordingWorkspaceCoordinator workspaces;
    std::vector<RunningAppSnapshot> apps{world.app(601)};
    std::vector<std::string> summaries;
    // Declared last and so destroyed first, while the members that its services and callbacks
    // refer to still exist.
    std::unique_ptr<QuickLayoutTidyUp> tidyUp_;
};

TEST_F(QuickLayoutTidyUpAloneTest, PlacesTheWindowsOfTheRunningAppsAndReportsOnce) {
    // Lower than the display's 900, so the check below can tell that the panel received this
    // rectangle and not the screen's own frame.
    const Rect notices(0, 0, 1440, 875);
    tidyUp().run(notices);

    // The same gap setting that Tidy Up reads, so the expected size follows the settings.
    const WindowLayoutContext context = *engine.layoutContext(engine.defaultScreen(), settings.windowLayoutGap);
    // Compares the size alone: the nearly full window is made to fill the available area.
    EXPECT_EQ(world.frame("Nearly full").size, context.availableFrame().size);
    ASSERT_EQ(panel.notices().size(), 1u);
    EXPECT_EQ(panel.notices().front().referenceFrame, notices);
    // The summary repeats the notice's text, and the list of one shows that it was set once.
    EXPECT_EQ(summaries, std::vector<std::string>{panel.notices().front().message});
    ASSERT_EQ(world.signals.named("layout.tidyUp").size(), 1u);
    EXPECT_EQ(world.signals.named("layout.tidyUp").front().parameters.at("result"), TelemetryValue("applied"));
}

TEST_F(QuickLayoutTidyUpAloneTest, AMaximizedMemberItMovesLeavesItsWorkspace) {
    const SelectedWindow& member = world.selected("Nearly full");
    const WindowLayoutContext context = *engine.layoutContext(engine.defaultScreen(), settings.windowLayoutGap);
    const WorkspaceMaximizeRestoreAnchor anchor{Uuid::random(), WorkspaceContext{1, std::nullopt}, Uuid::random()};
    // Recorded before the run, with an origin anchored to a workspace. When Tidy Up moves the
    // window, that record no longer holds, and the window's membership has to go with it.
    maximizeRestore.recordMaximizedWindow(member, Rect(100, 100, 600, 400), Rect(300, 300, 600, 400), context,
                                          WindowMaximizeRestoreOrigin::anchored(anchor));

    tidyUp().run(Rect(0, 0, 1440, 875));

    // Looks for the call anywhere in the list, so other workspace calls before or after it do not
    // matter.
    EXPECT_NE(std::ranges::find(workspaces.calls, "removeMembershipAfterRestoreInvalidation"), workspaces.calls.end());
}

TEST_F(QuickLayoutTidyUpAloneTest, WithNoRunningAppsThereIsNothingToTidy) {
    // Empties just the list that the callback returns. Both windows stay on the desktop, so an
    // unchanged frame shows that the run went by the running apps.
    apps.clear();
    const Rect before = world.frame("Nearly full");
    tidyUp().run(Rect(0, 0, 1440, 875));
    EXPECT_EQ(world.frame("Nearly full"), before);
    // An empty run still reports once, with a summary of its own.
    EXPECT_EQ(summaries, std::vector<std::string>{"Nothing to tidy"});
}

}  // namespace
}  // namespace torvane::testing::quick_layout_tidy_up_alone_tests
