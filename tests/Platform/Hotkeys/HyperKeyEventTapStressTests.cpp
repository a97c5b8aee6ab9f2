/*
 * Drives the Hyper Key tap from several threads at once and checks that its synthetic modifiers
 * stay paired. In the first test key events, system disables, profile changes and expiring
 * releases race freely, and a checking poster counts each press or release that does not fit the
 * key's state. The second test fixes one interleaving by hand: an expiry is stopped in the middle
 * of its releases while a recovery begins. Both give the tap their own release scheduler, so no
 * real delay is involved. Results are read only once the threads and queues involved have
 * finished.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Foundation/Task.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"
#include "Platform/Hotkeys/HyperKeyEventTap.hpp"

namespace torvane::hyper_key_event_tap_stress_tests {
namespace {

namespace vk = os::vk;
using os::EventType;

// Keeps every synthetic modifier event in the order it was posted, and counts the faults a stuck
// or doubled modifier would show: a key pressed while already down, or released while up.
class CheckingPoster {
public:
    void post(const HyperKeySyntheticModifierEvent& event) {
        std::lock_guard lock(mutex_);
        // A key seen for the first time starts as up, so a release with no press before it counts
        // as a fault.
        bool& down = isDown_[event.keyCode];
        if (down == event.isDown) ++faults_;
        down = event.isDown;
        ++(event.isDown ? presses_ : releases_)[event.keyCode];
    }
    int faults() const {
        std::lock_guard lock(mutex_);
        return faults_;
    }
    bool anyDown() const {
        std::lock_guard lock(mutex_);
        return std::ranges::any_of(isDown_, [](const auto& entry) { return entry.second; });
    }
    std::map<os::KeyCode, int> presses() const {
        std::lock_guard lock(mutex_);
        return presses_;
    }
    std::map<os::KeyCode, int> releases() const {
        std::lock_guard lock(mutex_);
        return releases_;
    }

private:
    mutable std::mutex mutex_;
    std::map<os::KeyCode, bool> isDown_;
    std::map<os::KeyCode, int> presses_;
    std::map<os::KeyCode, int> releases_;
    int faults_ = 0;
};

// Sets only the type and the key code; this is what the tap is handed for a press or release of
// the Hyper key.
os::KeyEvent f18(bool isDown) {
    return os::KeyEvent{.type = isDown ? EventType::keyDown : EventType::keyUp, .keyCode = vk::f18};
}

class HyperKeyEventTapStressTest : public ::testing::Test {
protected:
    // Later members are built on earlier ones, so the order of these declarations matters.
    ManualExecutor executor;
    ManualClock clock{executor};
    os::SimulatedKeyboard keyboard{clock, executor, [] { return true; }};
    HyperKeyDebugState debugState{executor, clock};
    CheckingPoster poster;
    std::atomic<int> triggerCount = 0;
};

TEST_F(HyperKeyEventTapStressTest, EveryPressIsMatchedByOneReleaseWhicheverThreadsDriveTheQueue) {
    // Releases expire at once on one of two worker threads, so expiries race with key events
    // arriving on four threads, with system disables and with profile changes.
    SerialQueue firstReleases("stress.releases.1");
    SerialQueue secondReleases("stress.releases.2");
    std::atomic<int> scheduled = 0;
    // The tap is never started here. Events go straight into handleTapEvent, which lets the test
    // choose the calling threads.
    auto tap = HyperKeyEventTap::create(
        debugState, [&](const HyperKeyTriggerEvent&) { ++triggerCount; },
        [&](const HyperKeySyntheticModifierEvent& event) { poster.post(event); },
        [&](std::int64_t id, std::function<void()> action) {
            // Cancelling only sets this flag. An expiry that has already read it as false still
            // runs, so the tap has to cope with an action that arrives after its cancel.
            auto cancelled = std::make_shared<std::atomic<bool>>(false);
            (++scheduled % 2 == 0 ? firstReleases : secondReleases).async([cancelled, action] {
                // Odd-numbered releases go to the second queue and even ones to the first, so
                // neighbouring expiries run on different threads and can overlap.
                if (!cancelled->load()) action();
            });
            (void)id;
            return std::make_shared<HyperKeyDeferredRelease>([cancelled] { cancelled->store(true); });
        },
        {keyboard.eventTaps(), keyboard, Logger()});

    constexpr int rounds = 3000;
    std::vector<std::thread> drivers;
    for (int thread = 0; thread < 4; ++thread) {
        drivers.emplace_back([&, thread] {
            // Seeded with the thread's index: the choices of each thread repeat from run to run,
            // though the interleaving does not.
            std::mt19937 random(static_cast<unsigned>(thread));
            for (int round = 0; round < rounds; ++round) {
                // A false result means the F18 event is swallowed, which must hold whatever the
                // other threads are doing.
                ASSERT_FALSE(tap->handleTapEvent(f18(true)));
                if (random() % 7 == 0) tap->handleTapEvent(os::KeyEvent{.type = EventType::keyDown, .keyCode = vk::k});
                ASSERT_FALSE(tap->handleTapEvent(f18(false)));
                if (random() % 50 == 0) tap->handleTapEvent(os::KeyEvent{.type = EventType::tapDisabledByTimeout});
            }
        });
    }
    drivers.emplace_back([&] {
        for (int round = 0; round < rounds; ++round) {
            // Shift joins and leaves the set on alternate rounds, so a hold can begin with Shift
            // and end after the profile dropped it. Releasing by the current profile would leave
            // Shift down.
            tap->setModifiers({.command = true, .control = true, .option = true, .shift = round % 2 == 0});
            (void)tap->physicalShiftSnapshot();
        }
    });
    for (auto& driver : drivers) driver.join();
    firstReleases.drain();
    secondReleases.drain();

    // The hold still in force ends as a stop ends it.
    tap->stop();
    firstReleases.drain();
    secondReleases.drain();
    // The debug state is updated through the executor, so this must run before isHyperDown is
    // read.
    executor.runUntilIdle();

    EXPECT_EQ(poster.faults(), 0) << "a modifier pressed twice or released while up";
    EXPECT_FALSE(poster.anyDown()) << "a modifier left down";
    EXPECT_EQ(poster.presses(), poster.releases());
    // Command is in the set in each round, so it is the key to count. More than one press shows
    // that holds really ended and began again.
    EXPECT_GT(poster.presses()[vk::command], 1);
    EXPECT_FALSE(debugState.isHyperDown().value());
    // Each of the four drivers reports a down and an up per round: 4 x 3000 x 2 = 24000. Cancelled
    // holds may add reports, so this is a lower bound.
    EXPECT_GE(triggerCount.load(), 4 * rounds * 2);
}

TEST_F(HyperKeyEventTapStressTest, ARecoveryReturnsOnlyAfterTheThreadPostingReleasesIsDone) {
    // The poster holds an expiry's thread inside the release sequence until the test lets it go.
    std::mutex mutex;
    std::condition_variable changed;
    // The two flags make a handshake under the mutex: the poster sets entered and waits, the test
    // sets proceed and wakes it.
    bool entered = false;
    bool proceed = false;
    std::vector<HyperKeySyntheticModifierEvent> posted;
    std::function<void()> expire;
    auto tap = HyperKeyEventTap::create(
        debugState, [](const HyperKeyTriggerEvent&) {},
        [&](const HyperKeySyntheticModifierEvent& event) {
            std::unique_lock lock(mutex);
            // Only the first release stops here. Waiting gives up the mutex, so the test thread
            // can take it to set proceed.
            if (!event.isDown && !entered) {
                entered = true;
                changed.notify_all();
                changed.wait(lock, [&] { return proceed; });
            }
            posted.push_back(event);
        },
        [&](std::int64_t, std::function<void()> action) {
            // The action is kept for the test to run on a thread of its own, and its canceller
            // does nothing.
            expire = std::move(action);
            return std::make_shared<HyperKeyDeferredRelease>([] {});
        },
        {keyboard.eventTaps(), keyboard, Logger()});
    ASSERT_TRUE(tap->start());
    tap->handleTapEvent(f18(true));
    tap->handleTapEvent(f18(false));
    ASSERT_TRUE(expire);

    std::thread expiry(expire);
    {
        std::unique_lock lock(mutex);
        // From here on the expiry is known to be inside the poster, so the recovery cannot get in
        // first.
        changed.wait(lock, [&] { return entered; });
    }
    TaskContext context{executor, clock};
    auto recovery = spawn(context, tap->releaseSyntheticModifiersAndStop());
    executor.runUntilIdle();
    EXPECT_FALSE(recovery.isDone()) << "the releases are still being posted";
    EXPECT_TRUE(tap->installedTap()) << "the tap goes only after them";

    {
        std::lock_guard lock(mutex);
        proceed = true;
    }
    changed.notify_all();
    expiry.join();
    executor.runUntilIdle();
    ASSERT_TRUE(recovery.isDone());
    EXPECT_FALSE(recovery.result()) << "the release was already under way when the recovery began";
    // Three presses and three releases of Command, Option and Control; a recovery that posted its
    // own releases as well would make nine. The expiry thread has been joined, so no lock is
    // needed to read the list.
    EXPECT_EQ(posted.size(), 6u);
    EXPECT_FALSE(tap->installedTap());
}

}  // namespace
}  // namespace torvane::hyper_key_event_tap_stress_tests
