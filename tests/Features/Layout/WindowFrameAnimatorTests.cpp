/*
 * Checks how windows are animated to new frames. Pure functions come first: the easing curve, the
 * number of steps and the frame at one step. Then an animator runs on a manual executor and clock
 * against a provider that records writes and suppression leases, so timing, skipped steps,
 * cancelling, refusals and lease ends can be checked without waiting. An animation takes one
 * lease, sleeps and writes step by step, and gives the lease back however it ends. The last
 * fixture repeats this through a simulated desktop with two apps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Features/Layout/WindowFrameAnimator.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "LayoutTestSupport.hpp"
#include "WindowPlacementTestSupport.hpp"

namespace torvane::window_frame_animator_tests {
namespace {

using namespace std::chrono_literals;
using Operation = WindowFrameAnimationOperation;

// Records every frame write with its time, refuses the writes it is told to, and counts the
// suppression leases it hands out and the ones ended.
class RecordingPlacementProvider final : public WindowPlacementProviding {
public:
    // The time counts from the clock's epoch, not from the start of the animation; a test that
    // runs several animations has to subtract its own start.
    struct Write {
        Duration at;
        std::string window;
        Rect frame;
        bool operator==(const Write&) const = default;
    };

    explicit RecordingPlacementProvider(const Clock& clock) : clock_(clock) {}

    // A window has a frame here only once a write to it was accepted or a test put one in.
    std::optional<Rect> currentFrame(const WindowSnapshot& window) override {
        const auto found = frames.find(window.title);
        if (found == frames.end()) return std::nullopt;
        return found->second;
    }
    // The write is recorded before it can be refused, so refused ones count in writes but leave
    // frames as they were. The number comes from the size of writes, so clearing that list
    // restarts the numbering that refusedWrites relies on. onWrite runs before the refusal is
    // decided.
    bool setFrame(const Rect& frame, const WindowSnapshot& window) override {
        const int number = static_cast<int>(writes.size()) + 1;
        writes.push_back({clock_.now().time_since_epoch(), window.title, frame});
        if (onWrite) onWrite();
        if (refusedWrites.contains(number)) return false;
        frames[window.title] = frame;
        return true;
    }
    // Moves without a resize land in the same record, and share its numbering and refusals.
    bool setWindowPosition(const Rect& frame, const WindowSnapshot& window) override { return setFrame(frame, window); }
    bool isResizable(const WindowSnapshot&) override { return true; }
    // The callback counts the lease's end. It captures this provider, so the provider must outlive
    // the leases it hands out.
    std::shared_ptr<WindowAnimationSuppression> suppressWindowAnimations(const std::vector<SelectedWindow>& windows) override {
        ++leasesOpened;
        for (const auto& window : windows) leaseWindows.push_back(window.window.title);
        return std::make_shared<WindowAnimationSuppression>([this] { ++leasesEnded; });
    }

    std::vector<Rect> framesWrittenTo(const std::string& window) const {
        std::vector<Rect> result;
        for (const auto& write : writes) {
            if (write.window == window) result.push_back(write.frame);
        }
        return result;
    }

    // Keyed by title, as is framesWrittenTo(), so windows in one test need different titles.
    std::map<std::string, Rect> frames;
    std::vector<Write> writes;
    // 1-based numbers of the writes to refuse.
    std::set<int> refusedWrites;
    std::function<void()> onWrite;
    int leasesOpened = 0;
    int leasesEnded = 0;
    std::vector<std::string> leaseWindows;

private:
    const Clock& clock_;
};

SelectedWindow window(const std::string& title) {
    SelectedWindow selected;
    selected.window.title = title;
    selected.window.id = Uuid::random();
    return selected;
}

WindowFrameAnimationItem move(const std::string& title, Rect from, Rect to) {
    return WindowFrameAnimationItem{window(title), from, to, Operation::frame()};
}

class WindowFrameAnimatorTest : public ::testing::Test {
protected:
    // Runs the new task up to its first sleep, or to its end when there is nothing to wait for. By
    // the time this returns the lease is taken, and time moves only when the test advances the
    // clock.
    TaskHandle<WindowFrameAnimationResult> start(std::vector<WindowFrameAnimationItem> items, double duration) {
        auto handle = spawn(context, animator.animate(std::move(items), duration));
        executor.runUntilIdle();
        return handle;
    }

    // The order matters: the clock needs the executor, the context needs both, and the animator
    // works on the provider and the clock. Destruction runs the other way, so the animator goes
    // first.
    ManualExecutor executor;
    ManualClock clock{executor};
    TaskContext context{executor, clock};
    RecordingPlacementProvider provider{clock};
    WindowFrameAnimator animator{provider, makeContinuousWindowFrameAnimationTiming(clock)};
};

TEST(WindowFrameAnimationMathTests, EaseStepCountAndStepFrames) {
    struct Ease {
        double progress;
        double eased;
    };
    // The curve is 1 - (1 - p)², for example 1 - 0.8² = 0.36 at 0.2. Progress is first held
    // between 0 and 1; without that, 2 would give 0 again and send the window back to its start.
    for (const auto& c : {Ease{0, 0}, Ease{0.5, 0.75}, Ease{1, 1}, Ease{-1, 0}, Ease{2, 1}, Ease{0.2, 0.36}}) {
        EXPECT_NEAR(easedWindowFrameAnimationProgress(c.progress), c.eased, 1e-12) << c.progress;
    }
    // Exact equality, unlike the loop above: at the end the interpolation must give the target
    // itself, not something a rounding error away.
    EXPECT_EQ(easedWindowFrameAnimationProgress(1), 1.0);

    const auto frames = std::vector{move("A", {}, {})};
    auto withResize = frames;
    withResize.push_back({window("B"), {}, {}, Operation::resize({}, {})});
    struct Count {
        const std::vector<WindowFrameAnimationItem>* items;
        double duration;
        double framesPerSecond;
        std::int64_t steps;
    };
    // The rate is capped at 60 steps a second for free moves and at 40 once the list holds a
    // resize, so 0.25 s gives 15 or 10 steps; a slower display rate of 30 is kept. There is at
    // least one step, and at most a billion. 0.1 * 3 lies a hair above 0.3 in binary, yet must
    // still give 18 steps and not 19.
    for (const auto& c : {Count{&frames, 0.25, 60, 15}, Count{&withResize, 0.25, 60, 10}, Count{&frames, 0.001, 60, 1},
                          Count{&frames, 0.3, 60, 18}, Count{&frames, 0.1 * 3, 60, 18}, Count{&frames, 1, 120, 60}, Count{&withResize, 1, 30, 30},
                          Count{&frames, 1e300, 60, 1'000'000'000}}) {
        EXPECT_EQ(windowFrameAnimationStepCount(*c.items, c.duration, c.framesPerSecond), c.steps)
            << c.duration << " s at " << c.framesPerSecond;
    }

    // A free move is the interpolated frame, rounded halves away from zero; a resize takes the
    // interpolated size only, against the edges its end keeps, inside the available frame.
    const Rect reference(100, 100, 400, 300);
    const Rect available(0, 0, 1440, 900);
    struct Step {
        const char* name;
        WindowFrameAnimationItem item;
        double eased;
        Rect frame;
    };
    // Half-way, the free move gives 10.5, -10.5 and 100.5, which round to 11, -11 and 101. A
    // resize is placed by the edge that the reference and the end share. With the right edge at
    // 500 and a half-way width of 500, x is 0. With neither edge shared it stays centred: 250 wide
    // round 300 starts at 175. In the last case the origin is held at the available frame's left
    // edge, but the width of 1000 is not cut to the 600 available.
    const Step steps[] = {
        {"move half-way", move("A", Rect(0, 0, 100, 100), Rect(21, -21, 200, 101)), 0.5, Rect(11, -11, 150, 101)},
        {"move at the end", move("A", Rect(0.3, 0, 100, 100), Rect(10.4, 0, 100, 100)), 1, Rect(10, 0, 100, 100)},
        {"keeps the left edge", {window("B"), reference, Rect(100, 100, 800, 300), Operation::resize(reference, available)},
         0.5, Rect(100, 100, 600, 300)},
        {"keeps the right edge", {window("B"), reference, Rect(-100, 100, 600, 300), Operation::resize(reference, available)},
         0.5, Rect(0, 100, 500, 300)},
        {"keeps neither edge", {window("B"), reference, Rect(250, 100, 100, 300), Operation::resize(reference, available)},
         0.5, Rect(175, 100, 250, 300)},
        {"kept inside", {window("B"), reference, Rect(0, 100, 1000, 300), Operation::resize(reference, Rect(0, 0, 600, 900))},
         1, Rect(0, 100, 1000, 300)},
    };
    for (const auto& c : steps) {
        EXPECT_EQ(windowFrameAnimationStepFrame(c.item, c.eased), c.frame) << c.name;
    }
}

TEST_F(WindowFrameAnimatorTest, StepsComeAtTheirTimesWithTheEasedFramesAndEndExactly) {
    struct Case {
        const char* name;
        bool withResize;
        double duration;
        std::size_t writesPerItem;
        Duration firstWrite;
    };
    // The first write comes after one step: 250 ms / 15 is about 16.67 ms, 250 ms / 10 is 25 ms,
    // and the one millisecond animation has a single step at its end. Zero, negative and
    // non-finite durations all write the end frame once, without sleeping.
    const Case cases[] = {
        {"free moves", false, 0.25, 15, 16'666'667ns},
        {"one resize among them", true, 0.25, 10, 25ms},
        {"a millisecond", false, 0.001, 1, 1ms},
        {"no duration", false, 0, 1, 0ms},
        {"a negative duration", false, -1, 1, 0ms},
        {"not a number", false, std::numeric_limits<double>::quiet_NaN(), 1, 0ms},
        {"for ever", false, std::numeric_limits<double>::infinity(), 1, 0ms},
    };
    const Rect reference(0, 0, 400, 300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The provider and clock are shared by all cases. The writes are cleared here, but time
        // runs on, which is why each case notes when it began.
        provider.writes.clear();
        std::vector items{move("A", Rect(0, 0, 400, 300), Rect(1000.5, 0, 400, 300)),
                          move("B", Rect(0, 400, 400, 300), Rect(0, 600, 400, 300))};
        if (c.withResize) {
            items.push_back({window("C"), reference, Rect(0, 0, 800, 300), Operation::resize(reference, Rect(0, 0, 1440, 900))});
        }
        const auto began = clock.now();
        const auto handle = start(items, c.duration);
        clock.advance(1s);
        ASSERT_TRUE(handle.isDone());
        EXPECT_EQ(handle.result(), WindowFrameAnimationResult::completed);
        const auto a = provider.framesWrittenTo("A");
        // Stops the test on a wrong count, because back() on an empty list is undefined.
        ASSERT_EQ(a.size(), c.writesPerItem);
        EXPECT_EQ(provider.framesWrittenTo("B").size(), c.writesPerItem);
        EXPECT_EQ(a.back(), Rect(1001, 0, 400, 300));
        EXPECT_EQ(provider.framesWrittenTo("B").back(), Rect(0, 600, 400, 300));
        if (c.withResize) {
            EXPECT_EQ(provider.framesWrittenTo("C").back(), Rect(0, 0, 800, 300));
        }
        // Each step writes every item in list order.
        EXPECT_EQ(provider.writes[0].window, "A");
        EXPECT_EQ(provider.writes[1].window, "B");
        // Within a few nanoseconds: sleeps end on whole nanoseconds.
        EXPECT_NEAR(static_cast<double>((provider.writes.front().at - began.time_since_epoch() - c.firstWrite).count()), 0, 2);
    }
    // Seven cases, one lease each, including those that write immediately and never sleep.
    EXPECT_EQ(provider.leasesOpened, 7);
    EXPECT_EQ(provider.leasesEnded, 7);
}

TEST_F(WindowFrameAnimatorTest, EveryStepWritesTheEaseOutOfItsProgress) {
    start({move("A", Rect(0, 0, 100, 100), Rect(1000, 0, 100, 100))}, 0.25);
    clock.advance(250ms);
    std::vector<double> xs;
    for (const auto& frame : provider.framesWrittenTo("A")) xs.push_back(frame.minX());
    std::vector<double> expected;
    // Step k of 15 eases k / 15, so the first is 1 - (14 / 15)², about 0.129, which puts the
    // window at x 129.
    for (int k = 1; k <= 15; ++k) expected.push_back(std::round(1000 * easedWindowFrameAnimationProgress(k / 15.0)));
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(xs.front(), 129);
    EXPECT_EQ(provider.writes.back().at, 250ms);
}

// Writes that take 40 ms each put the animation behind its clock: the steps whose time has
// passed are skipped, the last one is still written and the animation ends soon after its time.
TEST_F(WindowFrameAnimatorTest, LateStepsAreSkippedButTheLastIsAlwaysWritten) {
    // Pretends that writes take time without moving the real clock. elapsed() runs ahead by the
    // lag and sleep() asks the inner timing for that much less, so the animator sees both on the
    // same shifted scale.
    class SlowWrites final : public WindowFrameAnimationTiming {
    public:
        explicit SlowWrites(const Clock& clock) : clock_(makeContinuousWindowFrameAnimationTiming(clock)) {}
        double elapsed() const override { return clock_->elapsed() + lag; }
        Task<void> sleep(double seconds) override { return clock_->sleep(seconds - lag); }
        double lag = 0;

    private:
        std::unique_ptr<WindowFrameAnimationTiming> clock_;
    };
    auto timing = std::make_unique<SlowWrites>(clock);
    // The animator takes ownership of the timing, but the object itself stays where it is, so this
    // reference remains good for raising the lag while slowAnimator lives.
    auto& slow = *timing;
    WindowFrameAnimator slowAnimator(provider, std::move(timing));
    provider.onWrite = [&slow] { slow.lag += 0.040; };
    const auto handle = spawn(context, slowAnimator.animate({move("A", Rect(0, 0, 100, 100), Rect(1000, 0, 100, 100))}, 0.25));
    clock.advance(1s);
    EXPECT_EQ(handle.result(), WindowFrameAnimationResult::completed);
    // Steps 1, 4, 7, 10, 13 and 15 of 15.
    std::vector<double> xs;
    for (const auto& frame : provider.framesWrittenTo("A")) xs.push_back(frame.minX());
    // Step 1 is due at 16.7 ms and its write ends at 56.7 ms, when steps 2 and 3 are already past,
    // so step 4 at 66.7 ms comes next. After step 13 the time is 256.7 ms, beyond the whole
    // animation, and only step 15 is left to write.
    EXPECT_EQ(xs, (std::vector<double>{129, 462, 716, 889, 982, 1000}));
}

// The animation's time keeps counting while the machine sleeps: the first step after waking
// finds the animation over and writes the end frame.
TEST_F(WindowFrameAnimatorTest, AMachineThatSleptThroughTheAnimationWakesToTheEndFrame) {
    const auto handle = start({move("A", Rect(0, 0, 100, 100), Rect(1000, 0, 100, 100))}, 0.25);
    clock.advance(50ms);
    // Steps fall every 16.67 ms, so the third is written right at 50 ms and the task is now asleep
    // until the fourth.
    ASSERT_EQ(provider.writes.size(), 3u);
    // Uptime jumps by ten seconds at once, as it would over a machine's sleep. The next 20 ms
    // reach the fourth step's wake-up, which then finds far more than 250 ms gone.
    clock.setSystemUptime(clock.systemUptime() + 10s);
    clock.advance(20ms);
    EXPECT_EQ(handle.result(), WindowFrameAnimationResult::completed);
    EXPECT_EQ(provider.framesWrittenTo("A"), (std::vector{Rect(129, 0, 100, 100), Rect(249, 0, 100, 100),
                                                          Rect(360, 0, 100, 100), Rect(1000, 0, 100, 100)}));
}

TEST_F(WindowFrameAnimatorTest, CancellingKeepsTheFramesWrittenSoFar) {
    // During the first sleep: nothing written.
    auto handle = start({move("A", Rect(0, 0, 100, 100), Rect(1000, 0, 100, 100))}, 0.25);
    handle.cancel();
    // Cancelling takes effect once the executor runs the task again, so the result is read after
    // this.
    executor.runUntilIdle();
    EXPECT_EQ(handle.result(), WindowFrameAnimationResult::cancelled);
    EXPECT_TRUE(provider.writes.empty());
    EXPECT_EQ(provider.leasesEnded, 1);

    // Half-way: the window keeps the third step's frame, and nothing more is written.
    handle = start({move("A", Rect(0, 0, 100, 100), Rect(1000, 0, 100, 100))}, 0.25);
    // 55 ms lies between the third step at 50 ms and the fourth at 66.7 ms, so the cancel arrives
    // in the middle of a sleep.
    clock.advance(55ms);
    handle.cancel();
    clock.advance(1s);
    EXPECT_EQ(handle.result(), WindowFrameAnimationResult::cancelled);
    EXPECT_EQ(provider.writes.size(), 3u);
    EXPECT_EQ(provider.frames.at("A"), Rect(360, 0, 100, 100));
    EXPECT_EQ(provider.leasesOpened, 2);
    EXPECT_EQ(provider.leasesEnded, 2);
}

TEST_F(WindowFrameAnimatorTest, ARefusedWriteEndsTheAnimationAtOnce) {
    // The second of three items refused at step 3: the third is not written at that step.
    provider.refusedWrites = {8};
    // Three items make three writes a step, so step 3 holds writes 7, 8 and 9, and the eighth is
    // B's. A has already moved to its third frame and keeps it: a failure rolls nothing back.
    const auto handle = start({move("A", Rect(0, 0, 100, 100), Rect(1000, 0, 100, 100)),
                               move("B", Rect(0, 200, 100, 100), Rect(1000, 200, 100, 100)),
                               move("C", Rect(0, 400, 100, 100), Rect(1000, 400, 100, 100))},
                              0.25);
    clock.advance(1s);
    EXPECT_EQ(handle.result(), WindowFrameAnimationResult::failed);
    EXPECT_EQ(provider.writes.size(), 8u);
    EXPECT_EQ(provider.framesWrittenTo("C").size(), 2u);
    EXPECT_EQ(provider.frames.at("A"), Rect(360, 0, 100, 100));
    EXPECT_EQ(provider.leaseWindows, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(provider.leasesEnded, 1);

    // Without a duration the first refusal stops the list too.
    provider.writes.clear();
    // Clearing the writes restarts their numbers, so 1 now means the first write of the next
    // animation. With no duration that animation ends inside start(), and its result can be read
    // without advancing the clock.
    provider.refusedWrites = {1};
    const auto immediate = start({move("A", {}, Rect(5, 5, 5, 5)), move("B", {}, Rect(5, 5, 5, 5))}, 0);
    EXPECT_EQ(immediate.result(), WindowFrameAnimationResult::failed);
    EXPECT_EQ(provider.writes.size(), 1u);
    EXPECT_EQ(provider.leasesEnded, 2);
}

// An empty list completes at once even with a duration, and no app has its window animations
// touched for it.
TEST_F(WindowFrameAnimatorTest, NothingToAnimateTakesNoLease) {
    const auto handle = start({}, 0.25);
    EXPECT_EQ(handle.result(), WindowFrameAnimationResult::completed);
    EXPECT_EQ(provider.leasesOpened, 0);
}

TEST_F(WindowFrameAnimatorTest, ALeaseEndsEvenWhenTheTaskIsDroppedMidSleep) {
    {
        // Leaving the block destroys the handle, the clock and the executor in that order while
        // the task still waits in its first sleep. It is never resumed, so no statement after the
        // sleep can end the lease; that has to come from destroying the task's own state. The
        // provider belongs to the fixture and is still there to count it.
        ManualExecutor ownExecutor;
        ManualClock ownClock{ownExecutor};
        auto handle = spawn(TaskContext(ownExecutor, ownClock),
                            animator.animate({move("A", Rect(0, 0, 100, 100), Rect(1000, 0, 100, 100))}, 0.25));
        ownExecutor.runUntilIdle();
        EXPECT_EQ(provider.leasesOpened, 1);
        EXPECT_EQ(provider.leasesEnded, 0);
    }
    EXPECT_EQ(provider.leasesEnded, 1);
}

// Through the window provider: one lease per app for the whole animation, so each app's window
// animations go off once and come back once, whichever way the animation ends.
class AnimatedProviderTest : public ::testing::Test, public testing::PlacementWorld {
protected:
    // A and B belong to the same app, so a lease taken per window would show up as an extra switch
    // for 501. Both apps start with the attribute on, which makes switching it off and back on
    // visible in the journal.
    AnimatedProviderTest()
        : PlacementWorld(os::DesktopBuilder()
                             .display(Rect(0, 0, 1440, 900))
                             .app("Editor", "org.example.editor", 501)
                             .withApp([](os::AppDescription& app) { app.enhancedUserInterface = true; })
                             .window("A", testing::flipped(Rect(0, 0, 400, 300)))
                             .window("B", testing::flipped(Rect(0, 400, 400, 300)))
                             .app("Viewer", "org.example.viewer", 502)
                             .withApp([](os::AppDescription& app) { app.enhancedUserInterface = true; })
                             .window("C", testing::flipped(Rect(500, 0, 400, 300)))) {}

    // Keeps the journal's order and drops writes to other attributes. Each entry reads as process
    // ID, attribute with its value, and outcome.
    std::vector<std::string> switchWrites() const {
        std::vector<std::string> writes;
        for (const auto& event : desktop.journal(os::DesktopEventKind::attributeWritten)) {
            if (event.detail.starts_with("AXEnhancedUserInterface")) {
                writes.push_back(fmt::format("{} {}", event.pid, event.detail));
            }
        }
        return writes;
    }
};

TEST_F(AnimatedProviderTest, OneLeasePerAppForTheWholeAnimation) {
    // The switches come back in the reverse order of going off: 501 goes off first and on last.
    const std::vector<std::string> offAndOn{"501 AXEnhancedUserInterface=false success",
                                            "502 AXEnhancedUserInterface=false success",
                                            "502 AXEnhancedUserInterface=true success",
                                            "501 AXEnhancedUserInterface=true success"};
    // Built anew for each animation, because the start frames are read from the desktop at that
    // moment. The second run therefore starts from where the first one left the windows.
    const auto items = [this] {
        return std::vector{WindowFrameAnimationItem{selected("A"), frame("A"), Rect(100, 0, 400, 300)},
                           WindowFrameAnimationItem{selected("B"), frame("B"), Rect(100, 400, 400, 300)},
                           WindowFrameAnimationItem{selected("C"), frame("C"), Rect(600, 0, 400, 300)}};
    };
    auto handle = spawn(context, animator->animate(items(), 0.1));
    // Half of the 100 ms animation: the attribute must still be off between steps, not just round
    // each write.
    world.advance(50ms);
    EXPECT_FALSE(*desktop.app(501).state.enhancedUserInterface);
    world.advance(50ms);
    EXPECT_EQ(handle.result(), WindowFrameAnimationResult::completed);
    EXPECT_EQ(switchWrites(), offAndOn);
    EXPECT_EQ(frame("A"), Rect(100, 0, 400, 300));
    EXPECT_EQ(frame("C"), Rect(600, 0, 400, 300));

    // A window that refuses its frame ends the animation, and the apps get their animations back.
    desktop.clearJournal();
    // The journal was cleared just before, so the list checked below belongs to this run alone.
    // The failure must leave the same four switches as a completed animation, with the attribute
    // on again at the end.
    desktop.windowFrames().setWindowRefusesFrameWrites(window("B"), true);
    handle = spawn(context, animator->animate(items(), 0.1));
    world.advance(1s);
    EXPECT_EQ(handle.result(), WindowFrameAnimationResult::failed);
    EXPECT_EQ(switchWrites(), offAndOn);
    EXPECT_TRUE(*desktop.app(502).state.enhancedUserInterface);
}

}  // namespace
}  // namespace torvane::window_frame_animator_tests
