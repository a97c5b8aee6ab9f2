// The Layout Creator's control queue on its own, on the manual clock: a show and a resize stand in
// as tasks that sleep, and what the queue carries out is recorded.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Layout/WorkspaceEditorControls.hpp"
#include "Foundation/TaskTestSupport.hpp"

namespace torvane::workspace_editor_controls_tests {
namespace {

using namespace std::chrono_literals;
using Kind = LayoutCreatorControl::Kind;

class WorkspaceEditorControlsTests : public testing::TaskTest {
protected:
    WorkspaceEditorControls controls{{
        .context = context,
        .pendingShow = [this] { return show; },
        .cancelShow = [this] {
            show.cancel();
            ++showCancels;
        },
        .isEditorShown = [this] { return editorShown; },
        .perform = [this](const LayoutCreatorControl& control) { log.push_back(name(control)); },
        .resize = [this](LayoutCreatorControl control) -> Task<void> {
            // Logs before and after a 50 ms sleep, so two overlapping resizes would appear as two
            // "resize" entries with no "resized" between them.
            log.push_back("resize " + name(control));
            co_await sleepFor(50ms);
            log.push_back("resized");
        },
    }};

    static LayoutCreatorControl control(Kind kind) {
        LayoutCreatorControl made;
        made.kind = kind;
        return made;
    }
    static std::string name(const LayoutCreatorControl& control) {
        switch (control.kind) {
            case Kind::move: return "move";
            case Kind::adjustSize: return "adjustSize";
            case Kind::equalize: return "equalize";
            case Kind::hideEditor: return "hideEditor";
            default: return "other";
        }
    }
    // Logs "shown" only after its sleep. A show cancelled before that leaves no entry.
    void startShow(Duration length) {
        show = spawn(context, [this, length]() -> Task<void> {
            co_await sleepFor(length);
            log.push_back("shown");
        });
    }
    void runFor(Duration duration) {
        // Ready tasks run first so that they reach their sleep before the clock moves; a sleep
        // begun after the advance would miss that time. The second run carries out what has come
        // due.
        executor.runUntilIdle();
        clock.advance(duration);
        executor.runUntilIdle();
    }

    TaskHandle<void> show;
    bool editorShown = true;
    int showCancels = 0;
};

TEST_F(WorkspaceEditorControlsTests, AControlRunsAtOnceWhileNothingIsUnderWay) {
    controls.handle(control(Kind::move));
    EXPECT_EQ(log, std::vector<std::string>{"move"});
    // An invalid task handle shows that the move ran directly inside `handle`, without the
    // executor being run at all.
    EXPECT_FALSE(controls.task().isValid()) << "nothing was queued";
}

TEST_F(WorkspaceEditorControlsTests, ControlsWaitInLineBehindAResize) {
    controls.handle(control(Kind::adjustSize));
    controls.handle(control(Kind::move));
    controls.handle(control(Kind::equalize));
    EXPECT_TRUE(controls.isPending());
    // Only 10 of the resize's 50 ms have passed, so its start is logged and the two controls
    // behind it are still waiting.
    runFor(10ms);
    EXPECT_EQ(log, std::vector<std::string>{"resize adjustSize"});
    // More than enough for the rest: 40 ms of the first resize and 50 ms of the second, with the
    // move between them taking no time.
    runFor(200ms);
    EXPECT_EQ(log, (std::vector<std::string>{"resize adjustSize", "resized", "move", "resize equalize", "resized"}))
        << "two resizes never overlap, and the move acts on the resized layout";
    EXPECT_FALSE(controls.task().isValid()) << "the last queued control clears its slot";
}

TEST_F(WorkspaceEditorControlsTests, AControlSupersedesAPendingShowAndRunsOnceItEnded) {
    startShow(30ms);
    controls.handle(control(Kind::move));
    EXPECT_EQ(showCancels, 1);
    EXPECT_TRUE(log.empty()) << "the move waits for the show to end";
    // The show would have slept for 30 ms. The move running after 1 ms means it waited for the
    // cancelled task to end, not for the show's full length.
    runFor(1ms);
    EXPECT_EQ(log, std::vector<std::string>{"move"}) << "the cancelled show ended without showing";
}

TEST_F(WorkspaceEditorControlsTests, CancellingDropsTheControlsNotYetStarted) {
    controls.handle(control(Kind::adjustSize));
    // Lets the resize begin before the cancel. A control already under way is finished, and only
    // the move still in line is dropped.
    runFor(1ms);
    controls.handle(control(Kind::move));
    // `cancelPending` is itself a task and ends within the 100 ms below, by which time the running
    // resize is over too.
    auto cancelled = spawn(context, controls.cancelPending());
    runFor(100ms);
    EXPECT_TRUE(cancelled.isDone());
    EXPECT_EQ(log, (std::vector<std::string>{"resize adjustSize", "resized"})) << "the queued move never runs";
    EXPECT_EQ(std::ranges::count(log, std::string("move")), 0);
}

TEST_F(WorkspaceEditorControlsTests, AQueuedControlDoesNothingOnceTheEditorClosed) {
    controls.handle(control(Kind::adjustSize));
    controls.handle(control(Kind::hideEditor));
    runFor(10ms);
    // The editor closes while the resize still has 40 ms to go. The queued control is therefore
    // judged by the editor's state when its turn comes, not by the state when it was handed in.
    editorShown = false;
    runFor(100ms);
    EXPECT_EQ(log, (std::vector<std::string>{"resize adjustSize", "resized"}));
}

}  // namespace
}  // namespace torvane::workspace_editor_controls_tests
