/*
 * Runs the controller against a simulated keyboard, HID property store and desktop, then reads
 * back its status, the remap list, the tap and what Caps Lock types. Two layers have to agree: a
 * remap entry that makes the chosen key send F18, and an event tap that answers F18 with
 * modifiers. A typical test starts the controller, disturbs a layer or the permission, and lets a
 * refresh, a wake or simulated time bring the controller round. The periodic check comes every ten
 * seconds, which is why the waits are built around that number.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "Foundation/Completion.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/Hotkeys/HyperKeyTestSupport.hpp"

namespace torvane::caps_lock_hyper_key_controller_tests {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using Status = CapsLockHyperKeyStatus;
using Outcome = HyperKeyRecoveryResult::Outcome;
using Kind = Outcome::Kind;
namespace vk = os::vk;
namespace usage = os::HIDKeyboardUsage;

// Also what the controller is expected to fall back to when it is given an empty set, so the test
// that passes {} compares with this.
constexpr ShortcutModifierSet hyperSet{.command = true, .control = true, .option = true};

// Builds one element of the user key mapping list, in the shape the HID property stores it.
json entry(os::HIDUsage source, os::HIDUsage destination) {
    return {{os::keyMappingSourceKey, source}, {os::keyMappingDestinationKey, destination}};
}
// The whole list when our remap is the only one. Tests compare complete lists, so a leftover or
// duplicate entry fails them too.
const json capsLockEntry = json::array({entry(usage::capsLock, usage::f18)});

// The Hyper key's parts, a controller over them and the Accessibility permission it reads.
struct ControllerWorld : testing::HyperKeyWorld {
    // The remapper and the tap are parameters so that a test can put a second client or a
    // hand-controlled tap over the same world. The callbacks capture this and read the permission
    // and key state when called, so a changed hasPermission counts from the next check on. The
    // world must outlive each controller made here.
    std::unique_ptr<CapsLockHyperKeyController> makeController(HIDKeyRemapping& remap, HyperKeyEventTapping& eventTap,
                                                               bool isRunningForPreviews = false) {
        return std::make_unique<CapsLockHyperKeyController>(CapsLockHyperKeyController::Dependencies{
            .hidRemappingClient = remap,
            .eventTap = eventTap,
            .hasAccessibilityPermission = [this] { return hasPermission; },
            .isPhysicalKeyDown = [this](os::KeyCode key) { return keyboard().keyState(os::EventSourceStateID::hidSystemState, key); },
            .workspace = world.desktop.workspace(),
            .context = TaskContext{world.executor, world.clock},
            .isRunningForPreviews = isRunningForPreviews});
    }

    // A property that was never written reads as an empty array, so "absent" and "emptied" compare
    // equal.
    json list() { return hid().copyProperty(os::userKeyMappingProperty).value_or(json::array()); }
    bool tapInstalled() { return tap->installedTap().has_value(); }
    // What the physical Caps Lock key does now: Hyper (the synthetic modifiers), or the key it types.
    std::string capsLockTypes() {
        // Starts from an empty journal, so that the answer rests on this tap and not on keys
        // pressed earlier in the test.
        keyboard().clearJournal();
        keyboard().tapKey(vk::capsLock);
        advance(200ms);
        // Posted modifiers decide first. Only without them does the delivered key matter: F18 then
        // means that the remap is in place while no tap turns it into Hyper.
        if (!postedModifiers().empty()) return "Hyper";
        const auto delivered = keyboard().deliveredEvents();
        if (delivered.empty()) return "nothing";
        return delivered.front().keyCode == vk::f18 ? "F18" : delivered.front().keyCode == vk::capsLock ? "Caps Lock" : "?";
    }
    // Runs a recovery to its end by settling the world before the result is read. This suits the
    // world's own tap; with the controlled tap the recovery stays pending until finish is called,
    // so that test spawns the task itself.
    HyperKeyRecoveryResult recover(CapsLockHyperKeyController& subject) {
        auto task = spawn(TaskContext{world.executor, world.clock}, subject.recover());
        settle();
        return task.result();
    }

    bool hasPermission = true;
    // Declared last, so it is built after the members and the base it refers to and destroyed
    // before them.
    std::unique_ptr<CapsLockHyperKeyController> controller = makeController(remapping, *tap);
};

// Gives the tests the members of one ControllerWorld. The table-driven tests make a world of their
// own for each case and leave this one unstarted.
class CapsLockHyperKeyControllerTest : public ::testing::Test, protected ControllerWorld {};

TEST_F(CapsLockHyperKeyControllerTest, StatusFollowsPermissionRemapAndTap) {
    struct Case {
        const char* name;
        std::function<void(ControllerWorld&)> arrange;
        Status status;
        json list;
        bool tap;
        BuiltInHyperKeySource source = BuiltInHyperKeySource::capsLock;
    };
    // Sends Caps Lock to Left Control, so it stands in the way only when Caps Lock is the chosen
    // key.
    const json foreign = json::array({entry(usage::capsLock, usage::leftControl)});
    // With Right Command chosen, the foreign Caps Lock entry must stay and ours is added after it.
    // When the tap is refused, the list must end up empty even though the remap could be written:
    // alone it would leave the key typing F18.
    const Case cases[] = {
        {"everything works", [](ControllerWorld&) {}, Status::active, capsLockEntry, true},
        {"Right Command, with Caps Lock remapped by another tool",
         [&](ControllerWorld& w) { w.hid().storeProperty(os::userKeyMappingProperty, foreign); }, Status::active,
         json::array({entry(usage::capsLock, usage::leftControl), entry(usage::rightCommand, usage::f18)}), true,
         BuiltInHyperKeySource::rightCommand},
        {"no Accessibility", [](ControllerWorld& w) { w.hasPermission = false; }, Status::permissionRequired, json::array(),
         false},
        {"another tool remaps the key", [&](ControllerWorld& w) { w.hid().storeProperty(os::userKeyMappingProperty, foreign); },
         Status::conflictingRemap, foreign, false},
        {"no keyboard", [](ControllerWorld& w) { w.hid().setServices({}); }, Status::noKeyboard, json::array(), false},
        {"the remap write is refused", [](ControllerWorld& w) { w.hid().setRefusesPropertyWrites(true); },
         Status::unavailable, json::array(), false},
        {"the tap is refused", [](ControllerWorld& w) { w.keyboard().eventTaps().setRefusesCreation(true); },
         Status::unavailable, json::array(), false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new world for each case keeps settings such as refused writes from leaking into the
        // next one.
        ControllerWorld w;
        testCase.arrange(w);
        w.controller->start(true, testCase.source, hyperSet);
        w.settle();
        EXPECT_EQ(w.controller->status(), testCase.status);
        EXPECT_EQ(w.list(), testCase.list);
        EXPECT_EQ(w.tapInstalled(), testCase.tap);
        // The check goes on after active, to repair the layers, and after permissionRequired, to
        // notice a later grant. The other statuses in this table leave it stopped.
        EXPECT_EQ(w.controller->isReconciling(),
                  testCase.status == Status::active || testCase.status == Status::permissionRequired);
    }
}

TEST_F(CapsLockHyperKeyControllerTest, EveryStatusHasItsTitleAndDetail) {
    // The wording is compared in full, down to the curly apostrophe, so a changed text has to be
    // changed here as well.
    const std::tuple<Status, const char*, const char*> texts[] = {
        {Status::disabled, "Disabled", "Torvane is leaving your keyboard remaps alone."},
        {Status::active, "Active", "The built-in Hyper key is handled by Torvane."},
        {Status::permissionRequired, "Permission Needed",
         "Allow Accessibility so Torvane can turn your selected key into Hyper."},
        {Status::conflictingRemap, "External Remap Detected",
         "Another keyboard remap is already active for that key. Choose another key, turn off that remap, or disable "
         "Torvane\u2019s built-in Hyper key."},
        {Status::noKeyboard, "No Keyboard Found", "Torvane did not find a keyboard service to configure."},
        {Status::physicalKeyHeld, "Release the Physical Hyper Key",
         "Release the selected key, then reset the built-in Hyper key again."},
        {Status::unavailable, "Unavailable", "Torvane could not start the internal Hyper key remapper."},
    };
    for (const auto& [status, title, detail] : texts) {
        EXPECT_EQ(titleText(status), title);
        EXPECT_EQ(detailText(status), detail);
    }
}

TEST_F(CapsLockHyperKeyControllerTest, TurningTheKeyOnAndOffInstallsAndRemovesBothLayers) {
    std::vector<Status> seen;
    const auto observation = controller->observeStatus([&](const Status& status) { seen.push_back(status); });
    controller->start(true, BuiltInHyperKeySource::capsLock, {});
    settle();
    EXPECT_EQ(tap->modifiers(), hyperSet) << "an empty set means Command, Control and Option";
    EXPECT_EQ(capsLockTypes(), "Hyper");

    // The two calls belong together. setEnabled(false) only withdraws the wish and leaves the
    // status at active; deactivate takes down the remap and the tap.
    controller->setEnabled(false);
    controller->deactivate();
    settle();
    EXPECT_EQ(controller->status(), Status::disabled);
    EXPECT_EQ(list(), json::array());
    EXPECT_FALSE(tapInstalled());
    EXPECT_FALSE(controller->isReconciling());
    EXPECT_EQ(capsLockTypes(), "Caps Lock");
    // The observer hears each change once: it gets no call for the value at the time of
    // subscribing, and none for steps that leave the status as it was.
    EXPECT_EQ(seen, (std::vector{Status::active, Status::disabled}));
}

TEST_F(CapsLockHyperKeyControllerTest, AccessibilityGrantedLaterTurnsTheKeyOnWithARefresh) {
    hasPermission = false;
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    EXPECT_EQ(controller->status(), Status::permissionRequired);
    EXPECT_EQ(hid().acceptedPropertyWriteCount(), 0u) << "no remap written";
    hasPermission = true;
    // The clock has not moved since the grant, so it is this call and not the periodic check that
    // picks it up.
    controller->refresh();
    EXPECT_EQ(controller->status(), Status::active);
    EXPECT_EQ(list(), capsLockEntry);
}

TEST_F(CapsLockHyperKeyControllerTest, ChangingTheKeyReplacesTheRemapOnlyWhileEnabled) {
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    controller->setSource(BuiltInHyperKeySource::rightCommand);
    EXPECT_EQ(controller->status(), Status::active);
    // The Caps Lock entry must be gone. Were the new entry merely added, both keys would send F18.
    EXPECT_EQ(list(), json::array({entry(usage::rightCommand, usage::f18)}));

    controller->stop();
    // Counting writes is stricter than comparing lists, since it also catches a write that puts
    // back the same content.
    const auto writes = hid().acceptedPropertyWriteCount();
    controller->setSource(BuiltInHyperKeySource::capsLock);
    // The choice is remembered although the key is off and no layer is touched.
    EXPECT_EQ(controller->source(), BuiltInHyperKeySource::capsLock);
    EXPECT_EQ(controller->status(), Status::disabled);
    EXPECT_EQ(hid().acceptedPropertyWriteCount(), writes);
}

TEST_F(CapsLockHyperKeyControllerTest, TheReconcileLoopPutsBackWhatAnotherToolTookAway) {
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    hid().storeProperty(os::userKeyMappingProperty, json::array());
    // Nine seconds fall short of the ten-second period, so the entry is still missing; the one
    // second that follows completes the period and brings the check.
    advance(9s);
    EXPECT_EQ(list(), json::array());
    advance(1s);
    EXPECT_EQ(list(), capsLockEntry);
    EXPECT_EQ(controller->status(), Status::active);

    // Wanted no more (the caller turns the layers off next): the loop ends and rewrites nothing.
    controller->setEnabled(false);
    hid().storeProperty(os::userKeyMappingProperty, json::array());
    // A full period, so that a loop still running would have had its chance to put the entry back.
    advance(10s);
    EXPECT_FALSE(controller->isReconciling());
    // Still active, because the loop ends without reporting and deactivate was not called.
    EXPECT_EQ(controller->status(), Status::active);
    EXPECT_EQ(list(), json::array());
}

// The welcome page turns the layers on before the setting says so: the status tells what is in
// force, and no periodic check runs to overwrite it with "Disabled" every 10 seconds.
TEST_F(CapsLockHyperKeyControllerTest, ThePeriodicCheckRunsOnlyWhileTheKeyIsWanted) {
    struct Case {
        const char* name;
        bool hasPermission;
        Status status;
    };
    const Case cases[] = {{"with Accessibility", true, Status::active},
                          {"without Accessibility", false, Status::permissionRequired}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ControllerWorld w;
        w.hasPermission = testCase.hasPermission;
        std::vector<Status> seen;
        const auto observation = w.controller->observeStatus([&](const Status& status) { seen.push_back(status); });
        // Neither start nor setEnabled(true) came before, so the layers are asked for while the
        // wish is still off.
        w.controller->activate();
        EXPECT_FALSE(w.controller->isReconciling());
        // Three periods. Had even one check changed the status, seen would hold more than its
        // single entry.
        w.advance(30s);
        EXPECT_EQ(seen, std::vector{testCase.status});
    }
}

// Turning the key off while the system refuses to take the remap away leaves Caps Lock typing F18:
// that is no "Disabled". The removal is tried again every 10 seconds until it goes through.
TEST_F(CapsLockHyperKeyControllerTest, TurningTheKeyOffWhileTheRemapCannotBeRemovedSaysSoAndKeepsTrying) {
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    // Set only after the start, so that our entry is already in the list and its removal is what
    // fails.
    hid().setRefusesPropertyWrites(true);
    controller->setEnabled(false);
    controller->deactivate();
    EXPECT_EQ(controller->status(), Status::unavailable);
    EXPECT_FALSE(tapInstalled());
    EXPECT_EQ(list(), capsLockEntry);
    // The tap is gone but the remap is not, so the bare F18 gets through.
    EXPECT_EQ(capsLockTypes(), "F18");

    // One retry while writes are still refused: the status must not slip to disabled just because
    // time has passed.
    advance(10s);
    EXPECT_EQ(controller->status(), Status::unavailable);
    hid().setRefusesPropertyWrites(false);
    // The next retry gets through, and with nothing left to remove the loop ends.
    advance(10s);
    EXPECT_EQ(controller->status(), Status::disabled);
    EXPECT_EQ(list(), json::array());
    EXPECT_FALSE(controller->isReconciling());
    EXPECT_EQ(capsLockTypes(), "Caps Lock");

    // A reset of a key that is turned off takes the remap away too, or says it could not.
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    controller->setEnabled(false);
    hid().setRefusesPropertyWrites(true);
    // A reset of a key that is off normally answers disabled. Here the remap is still in force, so
    // the failed removal decides the outcome.
    EXPECT_EQ(recover(*controller).outcome, Outcome::of(Kind::unavailable));
    EXPECT_EQ(controller->status(), Status::unavailable);
    hid().setRefusesPropertyWrites(false);
    advance(10s);
    EXPECT_EQ(controller->status(), Status::disabled);
    EXPECT_EQ(list(), json::array());
}

// While the remap is away (Accessibility withdrawn) Caps Lock is plain Caps Lock; pressed then,
// it latched on, and once the remap was back nothing could turn it off, since the key now types
// F18. Installing the remap lets go of the latch; with Right Command as the Hyper key it is the
// user's own.
TEST_F(CapsLockHyperKeyControllerTest, CapsLockLatchedWhileTheRemapWasAwayIsLetGoWhenItReturns) {
    // Reads the latch from the keyboard's flags rather than from key events, because it stays on
    // after the key has been released.
    const auto isCapsLockOn = [this] {
        return (keyboard().flagsState(os::EventSourceStateID::hidSystemState) & os::EventFlag::capsLock) != 0;
    };
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    hasPermission = false;
    // The withdrawal is noticed by the periodic check. Without this wait the remap would still be
    // there and the press below would send F18 instead of latching Caps Lock.
    advance(10s);
    ASSERT_EQ(list(), json::array());
    keyboard().tapKey(vk::capsLock);
    settle();
    ASSERT_TRUE(isCapsLockOn());

    hasPermission = true;
    advance(10s);
    EXPECT_EQ(list(), capsLockEntry);
    EXPECT_FALSE(isCapsLockOn());
    EXPECT_EQ(capsLockTypes(), "Hyper");

    // From here on Caps Lock is not remapped and the user can turn the latch off again, so the
    // check after this press must leave it on.
    controller->setSource(BuiltInHyperKeySource::rightCommand);
    keyboard().tapKey(vk::capsLock);
    settle();
    advance(10s);
    EXPECT_TRUE(isCapsLockOn());
}

TEST_F(CapsLockHyperKeyControllerTest, EachWakeRefreshesOnce) {
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    // Emptied behind the controller's back, so that the refresh on wake has something to repair
    // and its write can be counted.
    hid().storeProperty(os::userKeyMappingProperty, json::array());
    const auto writes = hid().acceptedPropertyWriteCount();
    world.desktop.wake();
    settle();
    EXPECT_EQ(list(), capsLockEntry);
    // Putting the entry back costs exactly one write. A second one would mean that the wake was
    // acted on twice.
    EXPECT_EQ(hid().acceptedPropertyWriteCount(), writes + 1);

    controller->stop();
    hid().storeProperty(os::userKeyMappingProperty, json::array());
    world.desktop.wake();
    settle();
    EXPECT_EQ(list(), json::array()) << "no wake observer after stop";
}

TEST_F(CapsLockHyperKeyControllerTest, WakesDuringARecoveryLeaveTheLayersAlone) {
    // This tap holds a recovery open until finish is called, which lets the test act in the middle
    // of one. It also counts its starts.
    testing::ControlledHyperKeyTap controlled;
    auto subject = makeController(remapping, controlled);
    subject->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    ASSERT_EQ(controlled.starts, 1);
    auto recovery = spawn(TaskContext{world.executor, world.clock}, subject->recover());
    settle();
    ASSERT_TRUE(subject->isRecovering());

    // With the list emptied by hand, a refresh that slipped through during the recovery would show
    // up as an entry coming back.
    hid().storeProperty(os::userKeyMappingProperty, json::array());
    world.desktop.wake();
    world.desktop.wake();
    // Covers three periods, so the periodic check is shown to hold still as well as the wakes.
    advance(30s);
    // The new key is taken in now but must not be written yet; the recovery applies it when it
    // finishes.
    subject->setSource(BuiltInHyperKeySource::rightCommand);
    EXPECT_EQ(list(), json::array());
    EXPECT_EQ(controlled.starts, 1);

    (*controlled.finish)();
    settle();
    ASSERT_TRUE(recovery.isDone());
    EXPECT_EQ(recovery.result(), (HyperKeyRecoveryResult{Outcome::of(Kind::restored), true}));
    EXPECT_EQ(list(), json::array({entry(usage::rightCommand, usage::f18)})) << "the key chosen meanwhile";
    // One start from start and one from the finished recovery. The two wakes and the 30 seconds
    // added none.
    EXPECT_EQ(controlled.starts, 2);
}

TEST_F(CapsLockHyperKeyControllerTest, RecoveryOutcomes) {
    struct Case {
        const char* name;
        std::function<void(ControllerWorld&)> arrange;
        Outcome outcome;
        Status status;
        bool tap;
        json list;
    };
    // Each case begins with a working Caps Lock Hyper key and then disturbs it. With the key held,
    // or the removal refused, our entry is still in the list although the tap is down, and the
    // status tells which of the two it was.
    const Case cases[] = {
        {"everything works", [](ControllerWorld&) {}, Outcome::of(Kind::restored), Status::active, true, capsLockEntry},
        {"turned off", [](ControllerWorld& w) { w.controller->setEnabled(false); }, Outcome::of(Kind::disabled),
         Status::disabled, false, json::array()},
        {"the key is still held", [](ControllerWorld& w) { w.keyboard().pressKey(vk::capsLock); },
         Outcome::physicalKeyHeld(BuiltInHyperKeySource::capsLock), Status::physicalKeyHeld, false, capsLockEntry},
        {"our remap cannot be removed", [](ControllerWorld& w) { w.hid().setRefusesPropertyWrites(true); },
         Outcome::of(Kind::unavailable), Status::unavailable, false, capsLockEntry},
        {"Accessibility withdrawn", [](ControllerWorld& w) { w.hasPermission = false; },
         Outcome::of(Kind::permissionRequired), Status::permissionRequired, false, json::array()},
        {"another tool took the key",
         [](ControllerWorld& w) {
             // Stopping first takes our entry away, so the foreign one can stand in its place. The
             // key is then wanted again, so that the recovery meets the conflict instead of
             // answering disabled.
             w.controller->stop();
             w.hid().storeProperty(os::userKeyMappingProperty, json::array({entry(usage::capsLock, usage::leftShift)}));
             w.controller->setEnabled(true);
         },
         Outcome::of(Kind::conflictingRemap), Status::conflictingRemap, false,
         json::array({entry(usage::capsLock, usage::leftShift)})},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ControllerWorld w;
        w.controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
        w.settle();
        testCase.arrange(w);
        w.settle();
        const auto result = w.recover(*w.controller);
        EXPECT_EQ(result.outcome, testCase.outcome);
        EXPECT_EQ(w.controller->status(), testCase.status);
        EXPECT_EQ(w.tapInstalled(), testCase.tap);
        EXPECT_EQ(w.list(), testCase.list);
        EXPECT_FALSE(w.controller->isRecovering());
        // The same rule as after a start. After physicalKeyHeld no check is running, so it takes
        // another reset to bring the key back.
        EXPECT_EQ(w.controller->isReconciling(), testCase.status == Status::active || testCase.status == Status::permissionRequired);
    }
}

TEST_F(CapsLockHyperKeyControllerTest, AResetWhileTheKeyIsHeldWorksOnceTheKeyIsReleased) {
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    // Pressed and not released, so the key state the controller reads stays down throughout the
    // reset.
    keyboard().pressKey(vk::capsLock);
    settle();
    EXPECT_EQ(recover(*controller), (HyperKeyRecoveryResult{Outcome::physicalKeyHeld(BuiltInHyperKeySource::capsLock), true}));
    EXPECT_EQ(titleText(controller->status()), "Release the Physical Hyper Key");

    keyboard().releaseKey(vk::capsLock);
    settle();
    EXPECT_EQ(recover(*controller), (HyperKeyRecoveryResult{Outcome::of(Kind::restored), false}));
    EXPECT_EQ(capsLockTypes(), "Hyper");
}

TEST_F(CapsLockHyperKeyControllerTest, APreviewProcessReportsTheWishAndTouchesNothing) {
    // Shares the fixture's remapper and tap on purpose: whatever the preview did to them would
    // show in the counts below. The fixture's own controller is never started in this test, so it
    // adds nothing to them.
    auto preview = makeController(remapping, *tap, true);
    preview->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    EXPECT_EQ(preview->status(), Status::active);
    preview->stop();
    EXPECT_EQ(preview->status(), Status::disabled);
    EXPECT_EQ(hid().acceptedPropertyWriteCount(), 0u);
    EXPECT_TRUE(keyboard().eventTaps().chain().empty());
}

// A run that ended without stopping left its remap in the list. Without a record of what is ours,
// the next run takes the entry for another tool's and, with the Hyper key off, reports "Disabled"
// while the key still types F18.
TEST_F(CapsLockHyperKeyControllerTest, TheRemapOfARunThatEndedAbnormallyIsRemovedByTheNext) {
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    ASSERT_EQ(list(), capsLockEntry);

    // The next run: new parts over the same system and user defaults.
    tap->stop();
    // A new client remembers nothing of the first one. That the entry is ours can only come from
    // what was kept in the store and the user defaults.
    HIDKeyRemappingClient nextRemapping(mappingStore, hid(), userDefaults);
    auto nextRun = makeController(nextRemapping, *tap);
    // Started with the key off, so the only work to do is removing what was left behind. The
    // fixture's controller still exists and still wants the key; the test advances just 200 ms,
    // well short of its next check, which could put the remap back.
    nextRun->start(false, BuiltInHyperKeySource::capsLock, hyperSet);
    settle();
    EXPECT_EQ(nextRun->status(), Status::disabled);
    EXPECT_EQ(list(), json::array());
    EXPECT_EQ(capsLockTypes(), "Caps Lock");
}

TEST_F(CapsLockHyperKeyControllerTest, AnAbnormallyEndedRunsRemapIsAlsoRemovedAtTheNextStop) {
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    tap->stop();
    HIDKeyRemappingClient nextRemapping(mappingStore, hid(), userDefaults);
    auto nextRun = makeController(nextRemapping, *tap);
    // The entry left behind equals the one this run wants. It has to be recognised as ours all the
    // same, or the stop below would spare it like a foreign one.
    nextRun->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    EXPECT_EQ(nextRun->status(), Status::active);
    nextRun->stop();
    EXPECT_EQ(list(), json::array());
}

// Without Accessibility the tap cannot run; a remap left in place would make the key type F18.
TEST_F(CapsLockHyperKeyControllerTest, LosingAccessibilityTakesTheRemapAwayAndItsReturnBringsItBack) {
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    ASSERT_EQ(capsLockTypes(), "Hyper");

    hasPermission = false;
    // Nothing announces the loss, so it takes one period for the check to find out and remove both
    // layers.
    advance(10s);
    EXPECT_EQ(controller->status(), Status::permissionRequired);
    EXPECT_FALSE(tapInstalled());
    EXPECT_EQ(list(), json::array());
    EXPECT_EQ(capsLockTypes(), "Caps Lock") << "not a dead key";

    hasPermission = true;
    // The loop has kept running without the permission, so the grant is found without a call to
    // refresh.
    advance(10s);
    EXPECT_EQ(controller->status(), Status::active);
    EXPECT_EQ(list(), capsLockEntry);
    EXPECT_EQ(capsLockTypes(), "Hyper");
}

TEST_F(CapsLockHyperKeyControllerTest, AForeignIdenticalRemapSurvivesOffAndOn) {
    // Written straight to the system before the start, so there is no record that would make this
    // entry ours, although it has the same content.
    hid().storeProperty(os::userKeyMappingProperty, capsLockEntry);
    controller->start(true, BuiltInHyperKeySource::capsLock, hyperSet);
    EXPECT_EQ(controller->status(), Status::active) << "an identical entry counts as already mapped";
    controller->stop();
    EXPECT_EQ(list(), capsLockEntry) << "it was not ours to remove";
}

}  // namespace
}  // namespace torvane::caps_lock_hyper_key_controller_tests
