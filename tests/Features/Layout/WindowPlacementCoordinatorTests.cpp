/*
 * Drives window placement against a simulated desktop and checks the frame reached, the status,
 * the number of writes and the log line. The geometry helpers are tested first on plain
 * rectangles. The outcome table then applies commands in one synchronous call, each to a window
 * with its own limits or refusals. The resize tests spawn a placement and move a manual clock, so
 * that waiting, late windows and cancellation can be timed exactly. Frames are measured upwards
 * from the bottom of the screen, while the desktop descriptions measure downwards, which is why
 * window frames pass through flipped.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Features/Layout/WindowLayoutEngine.hpp"
#include "Features/Layout/WindowPlacementCoordinator.hpp"
#include "Features/Layout/WindowPlacementGeometry.hpp"
#include "WindowPlacementTestSupport.hpp"

namespace torvane::window_placement_coordinator_tests {
namespace {

using namespace std::chrono_literals;
using os::WindowDescription;
using testing::flipped;
using Status = WindowPlacementStatus;

TEST(WindowPlacementGeometryTests, FallbackFramesAnchoredFramesAndLogText) {
    const Rect screen(0, 0, 1440, 900);
    struct Fallback {
        const char* name;
        Rect observed;
        Rect requested;
        std::optional<Rect> expected;
    };
    // The fallback keeps the observed size and the edges that the request shares with the screen.
    // At the right edge x is 1440 - 600 = 840; with both edges shared it is (1440 - 1000) / 2 =
    // 220; with none, the window is centred in the request, 300 + (300 - 100) / 2 = 400. There is
    // no fallback for a window wider than asked, nor for a request that leaves the screen, as 1000
    // + 720 does.
    const Fallback fallbacks[] = {
        {"against the right edge", Rect(720, 0, 600, 900), Rect(720, 0, 720, 900), Rect(840, 0, 600, 900)},
        {"against the left edge", Rect(0, 0, 600, 900), Rect(0, 0, 720, 900), Rect(0, 0, 600, 900)},
        {"centred between both edges", Rect(0, 0, 1000, 900), Rect(0, 0, 1440, 900), Rect(220, 0, 1000, 900)},
        {"centred away from every edge", Rect(0, 0, 100, 100), Rect(300, 300, 300, 300), Rect(400, 400, 100, 100)},
        {"wider than asked", Rect(0, 0, 800, 900), Rect(0, 0, 720, 900), std::nullopt},
        {"outside the bounds", Rect(0, 0, 600, 900), Rect(1000, 0, 720, 900), std::nullopt},
    };
    for (const auto& c : fallbacks) {
        EXPECT_EQ(edgeAlignedFallbackFrame(c.observed, c.requested, screen), c.expected) << c.name;
    }

    // A target that keeps neither edge of its reference is centred on it; the frame stays inside.
    EXPECT_EQ(anchoredFrame(Rect(200, 100, 800, 300), Rect(400, 100, 400, 300), Size{600, 300}, screen),
              Rect(300, 100, 600, 300));
    // Centred on the reference's middle, 1350, the frame would run from 1150 to 1550, so it is
    // pushed back to 1440 - 400 = 1040.
    EXPECT_EQ(anchoredFrame(Rect(0, 0, 400, 300), Rect(1300, 0, 100, 300), Size{400, 300}, screen),
              Rect(1040, 0, 400, 300));

    // Values are rounded to whole points with halves going away from zero: 20.5 gives 21 and -10.5
    // gives -11. A small negative prints as 0 without a sign, and a large value without an
    // exponent.
    EXPECT_EQ(placementLogDescription(Rect(10.4, 20.5, 300, 200.49)), "(10,21,300,200)");
    EXPECT_EQ(placementLogDescription(Rect(-10.5, -0.2, 0, 1e7)), "(-11,0,0,10000000)");
}

// One 1440 × 900 display; each case gives window "W" (at 100, 100, 800, 600) its own ways.
struct PlacementCase {
    const char* name;
    // May be empty, for a window with no limits of its own.
    std::function<void(WindowDescription&)> window;
    WindowPlacementCommand command;
    WindowLayoutGap gap;
    WindowPlacementResult expected;
    // The position and size writes the window took or refused.
    int frameWrites;
    // The constrained-placement line, without its first words; none for exact and unavailable.
    std::optional<std::string> logged;
    // The window's size cannot be read once the placement begins.
    bool unreadable = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlacementCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class WindowPlacementOutcomeTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementOutcomeTest, PlacesVerifiesAndFallsBack) {
    const auto& c = GetParam();
    testing::PlacementWorld world(os::DesktopBuilder()
                                      .display(Rect(0, 0, 1440, 900))
                                      .app("Editor", "org.example.editor", 501)
                                      .window("W", flipped(Rect(100, 100, 800, 600)))
                                      .withWindow([&c](WindowDescription& window) {
                                          // Set before the case's own changes; the expected log
                                          // lines quote it as windowID.
                                          window.number = 4711;
                                          if (c.window) c.window(window);
                                      }));
    WindowPlacementCoordinator coordinator(*world.provider, *world.animator, world.settler,
                                           world.logs.loggers.accessibility);
    // Installed only after the world is built. The write itself still succeeds, and a frame that
    // cannot be read back counts as exact, with no observed frame and no log line.
    if (c.unreadable) world.desktop.accessibility().failAttributeRead(world.element("W"), os::AXAttribute::size, os::AXError::cannotComplete);
    const auto result =
        coordinator.apply(world.selected("W"), c.command, WindowLayoutContext{Rect(0, 0, 1440, 900), c.gap});
    EXPECT_EQ(result, c.expected);
    // One attempt at a frame costs three writes. A window that does not take the frame gets a
    // second attempt, hence 6; a fallback then adds 1 when just the position has to change, or 3
    // when the size is written as well. A refused write is not tried again, so that case stays at
    // 3.
    EXPECT_EQ(world.frameWrites("W"), c.frameWrites);
    const auto lines = world.logs.withPrefix("Accessibility", "Window placement constrained");
    if (c.logged) {
        // Comparing the whole list also pins that a placement logs a single line, however many
        // attempts it made.
        EXPECT_EQ(lines, std::vector<std::string>{"Window placement constrained " + *c.logged});
    } else {
        EXPECT_TRUE(lines.empty());
    }
}

// The height limit is beyond the 900 point display, so the width is what constrains the window.
const auto maxWidth600 = [](WindowDescription& window) { window.maximumSize = Size{600, 2000}; };

// In the oversized case the fallback is 2000 by 1200 scaled by 1440 / 2000, giving 1440 by 864.
// The window keeps its own size, so with its top at 864 its bottom ends at 864 - 1200 = -336.
// Aligned means the window is smaller than asked and rests against the requested edges, as with
// 1440 - 500 = 940 for the fixed size. Rejected means its minimum size exceeds the request.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, WindowPlacementOutcomeTest,
    ::testing::Values(
        PlacementCase{"exact", {}, WindowPlacementCommand::frame(Rect(100.4, 200.5, 700, 500)), WindowLayoutGap::none,
                      {Rect(100, 201, 700, 500), Rect(100, 201, 700, 500), std::nullopt, Status::exact, true}, 3,
                      std::nullopt},
        PlacementCase{"maximize within the gap", {}, WindowPlacementCommand::maximize(), WindowLayoutGap::standard,
                      {Rect(16, 16, 1408, 868), Rect(16, 16, 1408, 868), std::nullopt, Status::exact, true}, 3,
                      std::nullopt},
        PlacementCase{"moved back once, then taken",
                      [](WindowDescription& window) { window.movesBack = 1; },
                      WindowPlacementCommand::frame(Rect(0, 0, 720, 900)), WindowLayoutGap::none,
                      {Rect(0, 0, 720, 900), Rect(0, 0, 720, 900), std::nullopt, Status::exact, true}, 6, std::nullopt},
        PlacementCase{"unreadable after the write", {}, WindowPlacementCommand::frame(Rect(0, 0, 720, 900)),
                      WindowLayoutGap::none, {Rect(0, 0, 720, 900), std::nullopt, std::nullopt, Status::exact, true}, 3,
                      std::nullopt, true},
        PlacementCase{"aligned against the right edge", maxWidth600, WindowPlacementCommand::frame(Rect(720, 0, 720, 900)),
                      WindowLayoutGap::none,
                      {Rect(720, 0, 720, 900), Rect(840, 0, 600, 900), Rect(840, 0, 600, 900), Status::aligned, true}, 7,
                      "status=aligned windowID=4711 initial=(100,100,800,600) requested=(720,0,720,900) "
                      "observed=(840,0,600,900) fallback=(840,0,600,900) screen=(0,0,1440,900) "
                      "available=(0,0,1440,900)"},
        PlacementCase{"aligned where it already stands", maxWidth600, WindowPlacementCommand::frame(Rect(0, 0, 720, 900)),
                      WindowLayoutGap::none,
                      {Rect(0, 0, 720, 900), Rect(0, 0, 600, 900), Rect(0, 0, 600, 900), Status::aligned, true}, 6,
                      "status=aligned windowID=4711 initial=(100,100,800,600) requested=(0,0,720,900) "
                      "observed=(0,0,600,900) fallback=(0,0,600,900) screen=(0,0,1440,900) available=(0,0,1440,900)"},
        PlacementCase{"aligned with a fixed size",
                      [](WindowDescription& window) { window.minimumSize = window.maximumSize = Size{500, 400}; },
                      WindowPlacementCommand::frame(Rect(720, 0, 720, 450)), WindowLayoutGap::none,
                      {Rect(720, 0, 720, 450), Rect(940, 0, 500, 400), Rect(940, 0, 500, 400), Status::aligned, true}, 7,
                      "status=aligned windowID=4711 initial=(100,100,800,600) requested=(720,0,720,450) "
                      "observed=(940,0,500,400) fallback=(940,0,500,400) screen=(0,0,1440,900) "
                      "available=(0,0,1440,900)"},
        PlacementCase{"rejected with a minimum size",
                      [](WindowDescription& window) { window.minimumSize = Size{800, 0}; },
                      WindowPlacementCommand::frame(Rect(0, 0, 720, 900)), WindowLayoutGap::none,
                      {Rect(0, 0, 720, 900), Rect(0, 0, 800, 900), Rect(0, 0, 800, 900), Status::rejected, true}, 6,
                      "status=rejected windowID=4711 initial=(100,100,800,600) requested=(0,0,720,900) "
                      "observed=(0,0,800,900) fallback=(0,0,800,900) screen=(0,0,1440,900) available=(0,0,1440,900)"},
        PlacementCase{"rejected larger than the screen",
                      [](WindowDescription& window) { window.minimumSize = Size{2000, 1200}; },
                      WindowPlacementCommand::maximize(), WindowLayoutGap::none,
                      {Rect(0, 0, 1440, 900), Rect(0, -336, 2000, 1200), Rect(0, 0, 1440, 864), Status::rejected, true}, 9,
                      "status=rejected windowID=4711 initial=(100,100,800,600) requested=(0,0,1440,900) "
                      "observed=(0,-336,2000,1200) fallback=(0,0,1440,864) screen=(0,0,1440,900) "
                      "available=(0,0,1440,900)"},
        PlacementCase{"unavailable when the write is refused",
                      [](WindowDescription& window) { window.refusesFrameWrites = true; },
                      WindowPlacementCommand::frame(Rect(0, 0, 720, 900)), WindowLayoutGap::none,
                      {Rect(0, 0, 720, 900), std::nullopt, std::nullopt, Status::unavailable, true}, 3, std::nullopt}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
        // Test names may hold no spaces or punctuation, so just letters and digits are kept:
        // "moved back once, then taken" becomes "movedbackoncethentaken". Names must remain
        // distinct after this, or the suite cannot be registered.
        std::string name;
        for (const char* letter = info.param.name; *letter; ++letter) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (std::isalnum(static_cast<unsigned char>(*letter))) name += *letter;
        }
        return name;
    });

// The animated and settle-and-verify placements of a window "W" (and one that cannot be
// resized), on the manual clock.
class WindowResizePlacementTest : public ::testing::Test, public testing::PlacementWorld {
protected:
    // PlacementWorld is a base and not a member so that it is complete before the coordinator
    // below binds to its provider, animator and settler. In this fixture, world is an inherited
    // member that carries the clock, unlike the local of that name in the outcome test.
    WindowResizePlacementTest()
        : PlacementWorld(os::DesktopBuilder()
                             .display(Rect(0, 0, 1440, 900))
                             .app("Editor", "org.example.editor", 501)
                             .window("W", flipped(Rect(400, 100, 400, 300)))
                             .window("Fixed", flipped(Rect(0, 500, 400, 300)))
                             .withWindow([](WindowDescription& window) { window.resizable = false; })) {}

    // From where the window stands now, which is the frame whose size changes.
    TaskHandle<std::optional<WindowPlacementResult>> animate(Rect target, std::optional<double> duration,
                                                             const std::string& title = "W") {
        // The frame is read anew on each call, so a second placement starts where the first one
        // ended. Running until idle does all the work that needs no time; what remains pending
        // afterwards is waiting on the manual clock.
        auto handle = spawn(context, coordinator.animatePlacement(WindowResizePlacement{
                                         selected(title), target, frame(title), WindowLayoutContext{screen, {}}, duration}));
        world.runUntilIdle();
        return handle;
    }

    const Rect screen{0, 0, 1440, 900};
    // Where "W" starts.
    const Rect reference{400, 100, 400, 300};
    WindowPlacementCoordinator coordinator{*provider, *animator, settler, logs.loggers.accessibility};
};

TEST_F(WindowResizePlacementTest, WritesOnceOrAnimatesThenVerifiesAfterSettling) {
    // No duration: the frame at once, verified after one settle interval.
    auto handle = animate(Rect(400, 100, 800, 300), std::nullopt);
    EXPECT_FALSE(handle.isDone());
    // One settle interval is 17 ms, after which the frame is read back.
    world.advance(17ms);
    EXPECT_EQ(handle.result(), (WindowPlacementResult{Rect(400, 100, 800, 300), Rect(400, 100, 800, 300), std::nullopt,
                                                      Status::exact, true}));
    EXPECT_EQ(frameWrites("W"), 3);

    // Already there: nothing written, nothing waited for.
    desktop.clearJournal();
    // The window stands at x 400, and 5 points off still counts as being there, so the handle is
    // finished without the clock moving.
    handle = animate(Rect(405, 100, 800, 300), 0.25);
    EXPECT_EQ(handle.result()->status, Status::exact);
    EXPECT_EQ(frameWrites("W"), 0);

    // A quarter of a second of resizing: 10 steps, then the settle read.
    handle = animate(Rect(400, 100, 400, 300), 0.25);
    // The last of the 10 steps falls at 250 ms, one every 25 ms, but the placement is still open
    // because the settle read comes 17 ms later. Ten steps of three writes make the 30 counted
    // below.
    world.advance(250ms);
    EXPECT_FALSE(handle.isDone());
    world.advance(17ms);
    EXPECT_EQ(handle.result()->status, Status::exact);
    EXPECT_EQ(frameWrites("W"), 30);
    EXPECT_TRUE(logs.withPrefix("Accessibility", "Window placement constrained").empty());

    // A window whose size cannot be set is not touched.
    handle = animate(Rect(0, 500, 800, 300), 0.25, "Fixed");
    EXPECT_EQ(handle.result(), (WindowPlacementResult{Rect(0, 500, 800, 300), Rect(0, 500, 400, 300), std::nullopt,
                                                      Status::unavailable, true}));
    EXPECT_EQ(frameWrites("Fixed"), 0);
}

TEST_F(WindowResizePlacementTest, LateWindowsAreVerifiedOnALaterReadAndMovingOnesGiveUp) {
    struct Case {
        const char* name;
        Duration settle;
        std::optional<Size> maximumSize;
        Rect target;
        WindowPlacementResult expected;
        Duration takes;
        int frameWrites;
    };
    // Reads come at 17 and 34 ms, so a 30 ms delay is missed by the first and seen by the second.
    // The last field of the result is false where those two reads differ and the target is not
    // met; such a window is not corrected. In the last row the target keeps neither edge of the
    // reference, whose middle is 600, so x becomes 600 - 300 = 300. That costs three more writes
    // and one more interval, 51 ms in all.
    const Case cases[] = {
        // Shows after two intervals: the first read misses it, the second finds it.
        {"late", 30ms, std::nullopt, Rect(400, 100, 800, 300),
         {Rect(400, 100, 800, 300), Rect(400, 100, 800, 300), std::nullopt, Status::exact, true}, 34ms, 3},
        // Between the two reads the window changed and is not at the target: still moving.
        {"still moving", 30ms, Size{600, 300}, Rect(400, 100, 800, 300),
         {Rect(400, 100, 800, 300), Rect(400, 100, 600, 300), Rect(400, 100, 600, 300), Status::rejected, false}, 34ms,
         3},
        // At rest at its own size, against the edge it keeps: nothing to correct.
        {"at rest against its edge", 0ms, Size{600, 300}, Rect(400, 100, 800, 300),
         {Rect(400, 100, 800, 300), Rect(400, 100, 600, 300), Rect(400, 100, 600, 300), Status::rejected, true}, 34ms,
         3},
        // At rest at its own size while growing both ways: centred on its old frame once.
        {"corrected once", 0ms, Size{600, 300}, Rect(200, 100, 800, 300),
         {Rect(200, 100, 800, 300), Rect(300, 100, 600, 300), Rect(300, 100, 600, 300), Status::rejected, true}, 51ms,
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window, so its frame, delay and limits are set again for each, and
        // the journal is cleared last so that the count covers the placement alone.
        desktop.windowFrames().setWindowFrame(window("W"), flipped(reference));
        desktop.windowFrames().setWindowSettleDelay(window("W"), c.settle);
        desktop.windowFrames().setWindowSizeLimits(window("W"), std::nullopt, c.maximumSize);
        desktop.clearJournal();
        const auto began = world.clock.now();
        const auto handle = animate(c.target, 0);
        // Steps from timer to timer, so the clock stops at the very moment the placement ends and
        // the elapsed time can be compared exactly. It also stops when no timer is left, so a
        // stuck placement fails the checks instead of looping forever.
        while (!handle.isDone() && world.clock.advanceToNextTimer()) {
        }
        EXPECT_EQ(handle.result(), c.expected);
        EXPECT_EQ(world.clock.now() - began, c.takes);
        EXPECT_EQ(frameWrites("W"), c.frameWrites);
    }
}

TEST_F(WindowResizePlacementTest, CancellingEndsWithoutAResultOrAnotherWrite) {
    struct Case {
        const char* name;
        std::optional<double> duration;
        Duration cancelAfter;
        int frameWrites;
    };
    // At 110 ms four steps have been written, at 25, 50, 75 and 100 ms, which makes 12 writes. 10
    // ms lies before the first read at 17, and 20 ms between it and the second at 34.
    for (const auto& c : {Case{"during the animation", 0.25, 110ms, 12}, Case{"during the first settle wait", 0, 10ms, 3},
                          Case{"during the second settle wait", 0, 20ms, 3}}) {
        SCOPED_TRACE(c.name);
        desktop.windowFrames().setWindowFrame(window("W"), flipped(reference));
        // Longer than both settle waits, so no read finds the target and the placement is still
        // open when it is cancelled.
        desktop.windowFrames().setWindowSettleDelay(window("W"), 40ms);
        desktop.clearJournal();
        const auto handle = animate(Rect(400, 100, 800, 300), c.duration);
        world.advance(c.cancelAfter);
        handle.cancel();
        // Long enough for the remaining steps and reads to have run, had the cancellation not
        // ended them.
        world.advance(1s);
        EXPECT_EQ(handle.result(), std::nullopt);
        EXPECT_EQ(frameWrites("W"), c.frameWrites);
    }
}

TEST_F(WindowResizePlacementTest, ContextFromTheDescribedVisibleFrame) {
    // The layout context's height comes from the screen's visible frame, as described.
    testing::PlacementWorld described(os::DesktopBuilder()
                                          .display(Rect(0, 0, 1440, 900))
                                          .with([](os::DesktopDescription& description) {
                                              // Measured from the top: 25 points are left out
                                              // above and 900 - 25 - 815 = 60 below, which is the
                                              // y expected at the end.
                                              description.displays.front().visibleBounds = Rect(0, 25, 1440, 815);
                                          })
                                          .app("Editor", "org.example.editor", 501)
                                          .window("W", flipped(Rect(0, 0, 400, 300))));
    const auto context = WindowLayoutEngine(described.desktop.screens()).layoutContext(std::nullopt, WindowLayoutGap::none);
    // Stops the test here when there is no context, since it is dereferenced below.
    ASSERT_TRUE(context);
    WindowPlacementCoordinator placements(*described.provider, *described.animator, described.settler,
                                          described.logs.loggers.accessibility);
    const auto result = placements.apply(described.selected("W"), WindowPlacementCommand::maximize(), *context);
    EXPECT_EQ(result.status, Status::exact);
    EXPECT_EQ(result.observed, Rect(0, 60, 1440, 815));
}

}  // namespace
}  // namespace torvane::window_placement_coordinator_tests
