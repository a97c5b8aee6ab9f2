// Placing a Quick Layout session's one window, built on its own over the window provider and the
// real placement coordinator: at once, animated and by a resize step, and the maximize records.

#include <gtest/gtest.h>

#include "Features/Layout/QuickLayoutWindowPlacer.hpp"
#include "WindowPlacementTestSupport.hpp"

namespace torvane::testing::quick_layout_window_placer_tests {
namespace {

using Preview = LayoutPlacementPreviewMode;
using Status = WindowPlacementStatus;

// Builds the placer over the base world's provider, animator and settler, with one window that can
// be resized and one that cannot. Each test opens a session, hands it to the placer and compares
// the returned status with the frame the window ends up with on the simulated desktop.
class QuickLayoutWindowPlacerTest : public ::testing::Test, public PlacementWorld {
protected:
    QuickLayoutWindowPlacerTest()
        : PlacementWorld(os::DesktopBuilder()
                             .display(Rect(0, 0, 1440, 900))
                             .app("Editor", "org.example.editor", 501)
                             .window("W", flipped(Rect(400, 100, 400, 300)))
                             .window("Fixed", flipped(Rect(0, 500, 400, 300)))
                             .withWindow([](os::WindowDescription& window) { window.resizable = false; })) {}

    // A session of `title` previewing `mode`, opened where the window stands.
    LayoutPlacementCreator session(const std::string& title, Preview mode) {
        LayoutPlacementCreator placement;
        placement.target = selected(title);
        placement.previewMode = mode;
        placement.context = context;
        // Read when the session opens, so it still holds the old frame after the window has been
        // moved.
        placement.currentWindowFrame = frame(title);
        return placement;
    }

    // Drives a task to its end on the manual clock. The result is empty if the task is still
    // unfinished after 100 steps of 20 ms, two seconds of simulated time. The placer's own result
    // is optional too, so callers check both layers with result && *result.
    template <class T>
    std::optional<T> run(Task<T> task) {
        // The qualifier is needed because the fixture's own context, the window layout context
        // declared below, hides the base member of that name.
        auto handle = spawn(PlacementWorld::context, std::move(task));
        world.runUntilIdle();
        // Animations and settling run on the manual clock.
        for (int step = 0; step < 100 && !handle.isDone(); ++step) world.advance(std::chrono::milliseconds(20));
        return handle.result();
    }

    const Rect screen{0, 0, 1440, 900};
    const WindowLayoutContext context{screen, {}};
    // The order of these members matters, since they are constructed top to bottom: members is
    // given moves, and placer is given references to the objects above it, so it comes last.
    WindowPlacementCoordinator placements{*provider, *animator, settler, logs.loggers.accessibility};
    WindowFrameAnimator moves{*provider, makeContinuousWindowFrameAnimationTiming(world.clock)};
    WorkspaceWindowTransaction members{*provider, provider.get(), moves, settler};
    WindowMaximizeRestoreStore maximizeRestore;
    RecordingWorkspaceCoordinator workspaces;
    QuickLayoutWindowPlacer placer{QuickLayoutWindowPlacerServices{
        .windowProvider = *provider,
        .placementCoordinator = placements,
        .frameAnimator = moves,
        .memberTransaction = members,
        .maximizeRestoreStore = maximizeRestore,
        .workspaces = [this]() -> WorkspaceCoordinating& { return workspaces; },
    }};
};

TEST_F(QuickLayoutWindowPlacerTest, AMaximizeIsPlacedAtOnceAndRemembersWhereTheWindowWas) {
    const auto placement = session("W", Preview::maximize);
    const auto result = placer.place(placement, selected("W"));

    EXPECT_EQ(result.status, Status::exact);
    EXPECT_EQ(frame("W"), screen);
    EXPECT_FALSE(placer.updateMaximizeRestoreRecords(placement, selected("W"), result));
    // The window fills the screen by now, so the frame offered for restoring can only be the one
    // from before the move.
    const auto evaluation = maximizeRestore.evaluate(selected("W"), context, frame("W"));
    EXPECT_EQ(evaluation.kind, WindowMaximizeRestoreEvaluation::Kind::restorable);
    EXPECT_EQ(evaluation.frame, Rect(400, 100, 400, 300));
}

TEST_F(QuickLayoutWindowPlacerTest, AnAnimatedPlacementEndsAtThePreview) {
    auto placement = session("W", Preview::maximize);
    const auto result = run(placer.animate(placement, selected("W"), 0.25));
    ASSERT_TRUE(result && *result);
    EXPECT_TRUE(isPlaced((*result)->status));
    EXPECT_EQ(frame("W"), screen);
}

TEST_F(QuickLayoutWindowPlacerTest, AResizeStepKeepsTheEdgesThePreviewKeptAndRefusesAFixedWindow) {
    auto placement = session("W", Preview::resizedWindow);
    placement.resizeReferenceFrame = frame("W");
    placement.resizeStepDelta = 1;
    const auto preview = placement.previewFrame();
    ASSERT_TRUE(preview);
    const auto result = run(placer.resize(placement, selected("W")));
    ASSERT_TRUE(result && *result);
    EXPECT_TRUE(isPlaced((*result)->status));
    EXPECT_EQ(frame("W").size, preview->size);

    auto fixed = session("Fixed", Preview::resizedWindow);
    fixed.resizeReferenceFrame = frame("Fixed");
    fixed.resizeStepDelta = 1;
    // Emptying the journal here makes the write count below cover the refused resize alone. The
    // refusal comes back as a status inside a result, not as an empty result, and must not write
    // the frame even once.
    desktop.clearJournal();
    const auto refused = run(placer.resize(fixed, selected("Fixed")));
    ASSERT_TRUE(refused && *refused);
    EXPECT_EQ((*refused)->status, Status::unavailable);
    EXPECT_EQ(frameWrites("Fixed"), 0);
}

}  // namespace
}  // namespace torvane::testing::quick_layout_window_placer_tests
