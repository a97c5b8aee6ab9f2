/*
 * Follows the Hyper Key from a simulated Caps Lock press to what apps receive. Caps Lock is mapped
 * to F18, the tap swallows F18 and posts the Hyper modifiers in its place, and a release lifts
 * them 140 ms later unless a new press comes first. Around that path the tests cover the ways a
 * hold can end early, the tracking of the physical Shift keys, and starting, stopping and
 * recovering the tap. Time and queues are moved by hand, so each test must settle or advance
 * before it looks at the results.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "Foundation/Task.hpp"
#include "Platform/Hotkeys/HyperKeyTestSupport.hpp"

namespace torvane::hyper_key_event_tap_tests {
namespace {

using namespace std::chrono_literals;
using os::EventType;
using testing::syntheticModifier;
using testing::withoutTimestamps;
namespace vk = os::vk;
namespace json = nlohmann;

// Command 0x100000, Option 0x80000 and Control 0x40000 together. Shift is not in the default set.
constexpr os::EventFlags hyper = 0x1C0000;

// Each event carries the modifiers down after it: Command alone, then with Option 0x180000, then
// with Control 0x1C0000.
const std::vector<os::KeyEvent> hyperPresses{syntheticModifier(vk::command, 0x100000),
                                             syntheticModifier(vk::option, 0x180000),
                                             syntheticModifier(vk::control, 0x1C0000)};
// The keys go up in the reverse order, each event with the flags that remain, so the last one
// carries none.
const std::vector<os::KeyEvent> hyperReleases{syntheticModifier(vk::control, 0x180000),
                                              syntheticModifier(vk::option, 0x100000), syntheticModifier(vk::command, 0)};

// Takes the first list by value, so the shared constants passed in are not changed.
std::vector<os::KeyEvent> concat(std::vector<os::KeyEvent> first, const std::vector<os::KeyEvent>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The tap, the list of triggers, the log and the release queue come from the world this fixture
// inherits.
class HyperKeyEventTapTest : public ::testing::Test, protected testing::HyperKeyWorld {
protected:
    void SetUp() override {
        // Has to be in place before a test presses Caps Lock: the tap acts on F18, which this
        // mapping turns that key into.
        hid().storeProperty(os::userKeyMappingProperty,
                            json::json::array({json::json{{os::keyMappingSourceKey, os::HIDKeyboardUsage::capsLock},
                                                          {os::keyMappingDestinationKey, os::HIDKeyboardUsage::f18}}}));
        ASSERT_TRUE(tap->start());
        settle();
    }

    // Timestamps are dropped so that the lists can be compared with the constants above.
    std::vector<os::KeyEvent> posted() { return withoutTimestamps(postedModifiers()); }
    std::vector<os::KeyEvent> delivered() { return keyboard().deliveredEvents(); }
    bool deliveredAnyF18() {
        return std::ranges::any_of(delivered(), [](const os::KeyEvent& event) { return event.keyCode == vk::f18; });
    }
    // The flags a key typed now reaches the app with.
    os::EventFlags flagsOfTypedKey(os::KeyCode key) {
        // Clears the journal first, so a test that calls this loses the events posted and
        // delivered before it.
        keyboard().clearJournal();
        keyboard().tapKey(key);
        settle();
        const auto events = delivered();
        const auto found = std::ranges::find(events, key, &os::KeyEvent::keyCode);
        // A key that never arrived gives all bits set, so a check that the Hyper flags are absent
        // cannot pass because the key was lost.
        return found == events.end() ? ~os::EventFlags{0} : found->flags;
    }
    // Read from the same manual clock the triggers are stamped by, so times can be compared
    // exactly.
    double seconds() { return std::chrono::duration<double>(world.clock.systemUptime()).count(); }
};

TEST_F(HyperKeyEventTapTest, APressIsSwallowedAndBecomesTheHyperModifiersReleasedAfterTheDelay) {
    const double pressedAt = seconds();
    keyboard().pressKey(vk::capsLock);
    settle();
    EXPECT_EQ(posted(), hyperPresses);
    EXPECT_TRUE(debugState.isHyperDown().value());

    advance(50ms);
    const double releasedAt = seconds();
    keyboard().releaseKey(vk::capsLock);
    settle();
    // One millisecond short of the delay and then the last one, which pins it at 140 ms.
    advance(139ms);
    EXPECT_EQ(posted(), hyperPresses) << "still held inside the delay";
    advance(1ms);
    EXPECT_EQ(posted(), concat(hyperPresses, hyperReleases));
    EXPECT_FALSE(debugState.isHyperDown().value());

    // The up report carries the time the key was let go, not the time the modifiers were lifted
    // 140 ms later.
    EXPECT_EQ(triggers, (std::vector{HyperKeyTriggerEvent::down(pressedAt, {false, false, true}),
                                     HyperKeyTriggerEvent::up(releasedAt)}));
    EXPECT_FALSE(deliveredAnyF18());
    EXPECT_FALSE(keyboard().keyState(os::EventSourceStateID::combinedSessionState, vk::command)) << "nothing stuck";
}

TEST_F(HyperKeyEventTapTest, AutoRepeatsAreSwallowedWithoutReportsOrPresses) {
    keyboard().pressKey(vk::capsLock);
    for (int i = 0; i < 3; ++i) keyboard().repeatKey(vk::capsLock);
    settle();
    EXPECT_EQ(posted(), hyperPresses);
    // Only the first press is reported; the three repeats add nothing.
    EXPECT_EQ(triggers.size(), 1u);
    EXPECT_FALSE(deliveredAnyF18());
}

TEST_F(HyperKeyEventTapTest, AQuickRePressCancelsThePendingRelease) {
    keyboard().pressKey(vk::capsLock);
    keyboard().releaseKey(vk::capsLock);
    settle();
    advance(100ms);
    keyboard().pressKey(vk::capsLock);
    settle();
    // Far beyond the 40 ms that were left of the first delay, so a release that had not been
    // cancelled would have shown by now.
    advance(500ms);
    EXPECT_EQ(posted(), hyperPresses) << "the modifiers stayed down, with no release and press between";
    // The handler still hears down, up and down: only the synthetic modifiers bridge the gap.
    ASSERT_EQ(triggers.size(), 3u);
    EXPECT_EQ(triggers[1].kind, HyperKeyTriggerEvent::Kind::up);
    EXPECT_EQ(triggers[2].kind, HyperKeyTriggerEvent::Kind::down);

    keyboard().releaseKey(vk::capsLock);
    // The delay starts afresh at this second release.
    advance(140ms);
    EXPECT_EQ(posted(), concat(hyperPresses, hyperReleases));
}

TEST_F(HyperKeyEventTapTest, KeysTypedWhileHeldAndJustAfterCarryTheHyperFlags) {
    keyboard().pressKey(vk::capsLock);
    settle();
    EXPECT_EQ(flagsOfTypedKey(vk::k) & hyper, hyper);

    keyboard().releaseKey(vk::capsLock);
    settle();
    advance(100ms);
    EXPECT_EQ(flagsOfTypedKey(vk::k) & hyper, hyper) << "within the delay";

    // 100 ms and 40 ms make up the full delay, so the modifiers have just been lifted.
    advance(40ms);
    EXPECT_EQ(flagsOfTypedKey(vk::k) & hyper, 0u);
}

TEST_F(HyperKeyEventTapTest, AModifierChangeWhileHeldCarriesTheHyperFlagsWithItsOwn) {
    keyboard().pressKey(vk::capsLock);
    settle();
    // Drops the events of the Hyper press itself, so that the Shift change is the only one left to
    // look at.
    keyboard().clearJournal();
    keyboard().pressKey(vk::shift);
    settle();
    const auto events = delivered();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::flagsChanged);
    EXPECT_EQ(events[0].flags & (hyper | os::EventFlag::shift), hyper | os::EventFlag::shift);
}

TEST_F(HyperKeyEventTapTest, ATapDisabledByTheSystemReleasesTheHoldAndListensAgain) {
    for (const bool byTimeout : {true, false}) {
        SCOPED_TRACE(byTimeout ? "time-out" : "user input");
        // The second pass compares whole lists again, so what the first one posted and reported
        // must go.
        keyboard().clearJournal();
        triggers.clear();
        keyboard().pressKey(vk::capsLock);
        settle();
        const auto id = *tap->installedTap();
        if (byTimeout) {
            // The time-out strikes at the next event the tap is called for, so a key has to be
            // typed to bring it about.
            keyboard().eventTaps().injectTimeoutOnNextCallback(id);
            keyboard().tapKey(vk::k);
        } else {
            keyboard().eventTaps().disableByUserInput(id);
        }
        settle();

        EXPECT_EQ(posted(), concat(hyperPresses, hyperReleases));
        EXPECT_EQ(triggers.back(), HyperKeyTriggerEvent::cancelled());
        // The id was read before the disable: the same tap is switched on again, not replaced by a
        // new one.
        EXPECT_TRUE(keyboard().eventTaps().isEnabled(id));

        // The key is still physically down after the cancel, so its release reaches the tap with
        // no hold left to end.
        keyboard().releaseKey(vk::capsLock);
        advance(140ms);
        EXPECT_EQ(posted(), concat(hyperPresses, hyperReleases)) << "the cancelled hold has nothing left to release";
        keyboard().pressKey(vk::capsLock);
        settle();
        EXPECT_EQ(posted(), concat(concat(hyperPresses, hyperReleases), hyperPresses)) << "a fresh hold";
        keyboard().releaseKey(vk::capsLock);
        // Lets the fresh hold run out, so that the next pass starts with nothing held.
        advance(140ms);
    }
}

// With Accessibility withdrawn the active tap hears nothing, so a key-up meanwhile is lost and
// the synthetic modifiers stay down, on every key typed after. The next check of the tap (the
// controller's, each 10 seconds and at every refresh) finds the key up and lets them go.
TEST_F(HyperKeyEventTapTest, AHoldWhoseKeyUpWentUnheardEndsAtTheNextCheck) {
    keyboard().pressKey(vk::capsLock);
    settle();
    world.desktop.permissions().setAccessibilityTrusted(false);
    keyboard().releaseKey(vk::capsLock);
    settle();
    world.desktop.permissions().setAccessibilityTrusted(true);
    // Much longer than the release delay, so a release that was merely pending would have been
    // posted by now.
    advance(2s);
    ASSERT_EQ(posted(), hyperPresses) << "nothing heard the key-up";
    ASSERT_EQ(flagsOfTypedKey(vk::k) & hyper, hyper);

    keyboard().clearJournal();
    // The tap is still installed, so this start creates nothing; it compares the hold with the
    // real key and ends it at once, without the 140 ms delay.
    EXPECT_TRUE(tap->start());
    settle();
    EXPECT_EQ(posted(), hyperReleases);
    EXPECT_EQ(triggers.back(), HyperKeyTriggerEvent::cancelled());
    EXPECT_EQ(flagsOfTypedKey(vk::k) & hyper, 0u);

    // A check while the key is really down, or within the release delay, changes nothing.
    keyboard().clearJournal();
    keyboard().pressKey(vk::capsLock);
    settle();
    EXPECT_TRUE(tap->start());
    keyboard().releaseKey(vk::capsLock);
    settle();
    EXPECT_TRUE(tap->start());
    advance(140ms);
    // One set of presses and one of releases: neither check cut the hold short or released it
    // twice.
    EXPECT_EQ(posted(), concat(hyperPresses, hyperReleases));
}

// The snapshot reads left, right, resolved. The steps run in order on one keyboard, each starting
// from the keys the last one left down.
TEST_F(HyperKeyEventTapTest, TheShiftTrackerFollowsThePhysicalKeysOnly) {
    struct Step {
        const char* name;
        std::function<void()> act;
        HyperKeyPhysicalShiftSnapshot snapshot;
    };
    // Puts Shift in the Hyper set, so that the tap's own Shift events could be mistaken for the
    // user's.
    tap->setModifiers({.command = true, .control = true, .option = true, .shift = true});
    const Step steps[] = {
        {"left down", [&] { keyboard().pressKey(vk::shift); }, {true, false, true}},
        {"right down", [&] { keyboard().pressKey(vk::rightShift); }, {true, true, true}},
        {"left up", [&] { keyboard().releaseKey(vk::shift); }, {false, true, true}},
        {"our own synthetic Shift changes nothing", [&] { keyboard().pressKey(vk::capsLock); }, {false, true, true}},
        {"right up, our Shift still down", [&] { keyboard().releaseKey(vk::rightShift); }, {false, false, true}},
        {"a key without Shift resolves", [&] {
             // The hold has to run out first, so that K is typed with no Shift down at all,
             // neither real nor synthetic.
             keyboard().releaseKey(vk::capsLock);
             settle();
             advance(140ms);
             keyboard().tapKey(vk::k);
         }, {false, false, true}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        settle();
        EXPECT_EQ(tap->physicalShiftSnapshot(), step.snapshot);
    }
}

// The keyboard's own events tell which Shift key is down; until one arrives, a Shift held at
// install is known only to be held.
TEST_F(HyperKeyEventTapTest, ShiftHeldAtInstallStaysUnresolvedUntilTheNextKeyboardEvent) {
    // The fixture has already started the tap; it is stopped so that it can be installed again
    // with Shift already down.
    tap->stop();
    keyboard().pressKey(vk::rightShift);
    settle();
    ASSERT_TRUE(tap->start());
    // Neither side is claimed: the two false values mean nothing while the third is false.
    EXPECT_EQ(tap->physicalShiftSnapshot(), (HyperKeyPhysicalShiftSnapshot{false, false, false}));

    // Any key from the keyboard will do. This one also shows that the trigger carries the snapshot
    // as resolved by its own event.
    keyboard().pressKey(vk::capsLock);
    settle();
    EXPECT_EQ(triggers.back(), HyperKeyTriggerEvent::down(seconds(), {false, true, true}));
    keyboard().releaseKey(vk::rightShift);
    settle();
    EXPECT_EQ(tap->physicalShiftSnapshot(), (HyperKeyPhysicalShiftSnapshot{false, false, true}));
}

// Events made elsewhere carry no device-level flags: for them the Shift flag alone is read, as
// before, and a Shift nobody saw go down leaves the snapshot unresolved.
TEST_F(HyperKeyEventTapTest, EventsWithoutDeviceFlagsAreReadFromTheShiftFlag) {
    // Sets the general Shift flag and nothing that tells left from right.
    const auto shifted = [](os::EventType type, os::KeyCode key) {
        return os::KeyEvent{.type = type, .flags = os::EventFlag::shift, .keyCode = key};
    };
    (void)tap->handleTapEvent(shifted(EventType::keyDown, vk::k));
    // K arrived with Shift set and no Shift key seen going down, so the side cannot be known.
    EXPECT_EQ(tap->physicalShiftSnapshot(), (HyperKeyPhysicalShiftSnapshot{false, false, false}));
    (void)tap->handleTapEvent(os::KeyEvent{.type = EventType::keyUp, .keyCode = vk::k});
    (void)tap->handleTapEvent(shifted(EventType::flagsChanged, vk::shift));
    // The K release without the flag cleared the doubt, and the change on the left Shift key then
    // names the side.
    EXPECT_EQ(tap->physicalShiftSnapshot(), (HyperKeyPhysicalShiftSnapshot{true, false, true}));
}

// With Shift in the Hyper set the program's own Shift is down for the whole hold and sets the
// Shift flag of every event; it must not hide the physical Shift keys, or a Shift pressed after the
// first key of the hold could never act as the layout action key.
TEST_F(HyperKeyEventTapTest, WithShiftInTheHyperSetThePhysicalShiftKeysStayKnownThroughTheHold) {
    tap->setModifiers({.command = true, .control = true, .option = true, .shift = true});
    struct Step {
        const char* name;
        std::function<void()> act;
        HyperKeyPhysicalShiftSnapshot snapshot;
    };
    const Step steps[] = {
        {"Hyper down", [&] { keyboard().pressKey(vk::capsLock); }, {false, false, true}},
        {"a first key", [&] { keyboard().tapKey(vk::rightArrow); }, {false, false, true}},
        {"left Shift down", [&] { keyboard().pressKey(vk::shift); }, {true, false, true}},
        {"another key", [&] { keyboard().tapKey(vk::leftArrow); }, {true, false, true}},
        {"left Shift up, our Shift still down", [&] { keyboard().releaseKey(vk::shift); }, {false, false, true}},
        {"right Shift down", [&] { keyboard().pressKey(vk::rightShift); }, {false, true, true}},
        {"right Shift up", [&] { keyboard().releaseKey(vk::rightShift); }, {false, false, true}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        settle();
        EXPECT_EQ(tap->physicalShiftSnapshot(), step.snapshot);
    }
    // Ends the hold, so the fixture is not torn down with modifiers still down.
    keyboard().releaseKey(vk::capsLock);
    advance(140ms);
}

TEST_F(HyperKeyEventTapTest, TheReleaseLiftsTheKeysThatWerePressedWhateverTheProfileDidMeanwhile) {
    keyboard().pressKey(vk::capsLock);
    settle();
    // Changes the set in the middle of a hold. The hold remembers what it pressed, so Control and
    // Command are still lifted; the new set counts from the next press.
    tap->setModifiers({.option = true});
    keyboard().releaseKey(vk::capsLock);
    advance(140ms);
    EXPECT_EQ(posted(), concat(hyperPresses, hyperReleases));

    keyboard().clearJournal();
    keyboard().tapKey(vk::capsLock);
    advance(140ms);
    // Option alone: 0x80000 while it is down, and 0 once it is up.
    EXPECT_EQ(posted(), (std::vector{syntheticModifier(vk::option, 0x80000), syntheticModifier(vk::option, 0)}));
}

TEST_F(HyperKeyEventTapTest, StartTwiceInstallsOneTapAndStopRemovesIt) {
    // The fixture has already started the tap, so this is the second start. It succeeds without
    // adding a tap to the chain.
    EXPECT_TRUE(tap->start());
    EXPECT_EQ(keyboard().eventTaps().chain().size(), 1u);
    EXPECT_TRUE(debugState.isEventTapInstalled().value());

    keyboard().pressKey(vk::capsLock);
    settle();
    // Caps Lock is still held, and no time is advanced after this: a stop does not wait for the
    // release delay.
    tap->stop();
    settle();
    EXPECT_EQ(posted(), concat(hyperPresses, hyperReleases)) << "stop releases what is held";
    EXPECT_EQ(triggers.back(), HyperKeyTriggerEvent::cancelled());
    EXPECT_TRUE(keyboard().eventTaps().chain().empty());
    EXPECT_FALSE(debugState.isEventTapInstalled().value());
    EXPECT_FALSE(debugState.isHyperDown().value());

    keyboard().clearJournal();
    keyboard().releaseKey(vk::capsLock);
    settle();
    EXPECT_TRUE(deliveredAnyF18()) << "without the tap the key is plain F18";
    // One line for each real change; the second start logged nothing.
    EXPECT_EQ(logs->messages(),
              (std::vector<std::string>{"Caps Lock Hyper event tap installed", "Caps Lock Hyper event tap removed"}));
}

TEST_F(HyperKeyEventTapTest, ARefusedTapIsLoggedAndReported) {
    // With a tap already installed, start would have nothing to create and the refusal would not
    // be met.
    tap->stop();
    keyboard().eventTaps().setRefusesCreation(true);
    EXPECT_FALSE(tap->start());
    EXPECT_EQ(logs->allEntries().back().message, "Caps Lock Hyper event tap could not be installed");
    EXPECT_EQ(logs->allEntries().back().level, LogLevel::error);
}

TEST_F(HyperKeyEventTapTest, ReleaseAndStopTellsWhetherAnythingWasHeldAfterTheReleasesArePosted) {
    TaskContext context{world.executor, world.clock};
    // Nothing is held, so the answer is false, yet the tap is removed all the same.
    auto idle = spawn(context, tap->releaseSyntheticModifiersAndStop());
    settle();
    ASSERT_TRUE(idle.isDone());
    EXPECT_FALSE(idle.result());
    EXPECT_FALSE(tap->installedTap());

    ASSERT_TRUE(tap->start());
    keyboard().pressKey(vk::capsLock);
    settle();
    // Key and modifiers are down this time. The releases are posted without waiting for the delay,
    // and the answer is true.
    auto held = spawn(context, tap->releaseSyntheticModifiersAndStop());
    settle();
    ASSERT_TRUE(held.isDone());
    EXPECT_TRUE(held.result());
    EXPECT_EQ(posted(), concat(hyperPresses, hyperReleases));
    EXPECT_FALSE(tap->installedTap());
}

TEST_F(HyperKeyEventTapTest, AnExpiryOvertakenByARecoveryPostsNothingTwice) {
    keyboard().tapKey(vk::capsLock);
    settle();
    world.advance(140ms);  // the expiry is handed to the release queue, not yet run
    // The delay is over but its action has not run, so the modifiers still count as held when the
    // recovery begins.
    ASSERT_EQ(releaseQueue.pendingCount(), 1u);

    TaskContext context{world.executor, world.clock};
    auto recovery = spawn(context, tap->releaseSyntheticModifiersAndStop());
    world.runUntilIdle();
    EXPECT_TRUE(recovery.isDone());
    EXPECT_TRUE(recovery.result());
    EXPECT_EQ(posted(), concat(hyperPresses, hyperReleases));
    // The overtaken expiry runs last of all, when the recovery has already lifted the keys it was
    // meant for.
    releaseQueue.runAll();
    EXPECT_EQ(posted(), concat(hyperPresses, hyperReleases)) << "the stale expiry posts nothing";
}

TEST_F(HyperKeyEventTapTest, AReleaseThatExpiresAfterTheTapIsGoneDoesNothing) {
    keyboard().tapKey(vk::capsLock);
    settle();
    // Advancing the world alone leaves the expiry waiting in the release queue, so the tap can be
    // destroyed before it runs.
    world.advance(140ms);
    tap.reset();
    EXPECT_NO_THROW(settle());
    // The presses stay the only events: neither the destruction nor the late expiry posts a
    // release.
    EXPECT_EQ(posted(), hyperPresses);
}

TEST_F(HyperKeyEventTapTest, ThePosterMarksItsEventsAndCopesWithoutASource) {
    const auto poster = makeHyperKeyModifierPoster(keyboard());
    keyboard().clearJournal();
    keyboard().setRefusesEventSources(true);
    // Without an event source the modifier is still posted, but it lacks the mark in its user
    // data.
    poster({vk::option, true, 0x80000});
    keyboard().setRefusesEventSources(false);
    keyboard().setRefusesKeyboardEvents(true);
    // When the event itself cannot be made the poster posts nothing, so only the press is left in
    // the journal.
    poster({vk::option, false, 0});
    keyboard().setRefusesKeyboardEvents(false);
    // Starts from the marked event the helper builds and takes the mark away, so all its other
    // fields must still match.
    auto unmarked = syntheticModifier(vk::option, 0x80000);
    unmarked.sourceUserData = 0;
    EXPECT_EQ(posted(), std::vector{unmarked});
}

}  // namespace
}  // namespace torvane::hyper_key_event_tap_tests
