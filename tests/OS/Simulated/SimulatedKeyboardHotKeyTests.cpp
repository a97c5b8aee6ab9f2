/*
 * Tests global hot keys on a simulated keyboard: registering and refusing chords, matching them
 * against typed or posted events, and passing the firings to installed handlers. A key event that
 * matches a registered chord is recorded as a firing, offered to the handlers and kept from apps.
 * Firings and deliveries are read after the executor has run, while registration and handler calls
 * answer at once with a status. Several tests inject failures to check how those statuses are
 * reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"

namespace torvane::os::simulated_keyboard_hot_key_tests {
namespace {

using Kind = HotKeyEventKind;

// Shared by all hot keys here. The tests tell them apart by the id next to it.
constexpr std::uint32_t signature = 0x546F7276;
// Leaves out Shift on purpose, so tests can add it to get a different chord on the same key.
constexpr CarbonModifiers hyper =
    CarbonModifier::cmdKey | CarbonModifier::optionKey | CarbonModifier::controlKey;

class SimulatedKeyboardHotKeyTest : public ::testing::Test {
protected:
    void settle() { executor.runUntilIdle(); }
    SimulatedHotKeys& hotKeys() { return keyboard.hotKeys(); }

    // Reduces the firings to kind and id, in firing order, so a test can compare the whole
    // sequence at once.
    std::vector<std::pair<Kind, std::uint32_t>> firedKinds() {
        std::vector<std::pair<Kind, std::uint32_t>> result;
        for (const auto& event : keyboard.hotKeys().firings()) {
            result.emplace_back(event.kind, event.hotKeyID.id);
        }
        return result;
    }

    ManualExecutor executor;
    ManualClock clock{executor};
    SimulatedKeyboard keyboard{clock, executor, [] { return true; }};
};

TEST_F(SimulatedKeyboardHotKeyTest, RegistrationAnswersWithTheSystemStatus) {
    ASSERT_TRUE(hotKeys().registerHotKey(vk::k, hyper, {signature, 1}));
    // Without a status argument the refusal reports the chord as already existing, as the table
    // below expects.
    hotKeys().refuseHotKey(vk::space, CarbonModifier::cmdKey);
    hotKeys().refuseHotKey(vk::j, hyper, eventInternalErr);

    struct Case {
        const char* name;
        std::uint32_t keyCode;
        CarbonModifiers modifiers;
        OSStatus status;
    };
    // The rows share one set of hot keys, so their order counts. The row with the unknown modifier
    // bit fails and leaves nothing behind, and the last row can still register the same key.
    const Case cases[] = {
        {"same chord again", vk::k, hyper, eventHotKeyExistsErr},
        {"held by another program", vk::space, CarbonModifier::cmdKey, eventHotKeyExistsErr},
        {"injected failure", vk::j, hyper, eventInternalErr},
        {"not a key code", 300, hyper, paramErr},
        {"unknown modifier bit", vk::l, hyper | 0x0400, paramErr},
        {"same key, other modifiers", vk::k, hyper | CarbonModifier::shiftKey, noErr},
        {"other key", vk::l, hyper, noErr},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto result =
            hotKeys().registerHotKey(testCase.keyCode, testCase.modifiers, {signature, 2});
        // Folds the result into a single status, with noErr standing for a successful
        // registration.
        EXPECT_EQ(result.has_value() ? noErr : result.error(), testCase.status);
    }
    // The chord registered before the table plus its last two rows. The failed attempts add
    // nothing.
    EXPECT_EQ(hotKeys().registeredHotKeys().size(), 3u);
}

TEST_F(SimulatedKeyboardHotKeyTest, UnregisteringFreesTheChordAndUnknownRefsAreInvalid) {
    const auto first = hotKeys().registerHotKey(vk::k, hyper, {signature, 1});
    ASSERT_TRUE(first);
    EXPECT_EQ(hotKeys().unregisterHotKey(*first), noErr);
    // A reference is good for one removal. The second attempt reports it as invalid.
    EXPECT_EQ(hotKeys().unregisterHotKey(*first), eventHotKeyInvalidErr);
    // The same chord would be refused as existing if the removal had not freed it.
    EXPECT_TRUE(hotKeys().registerHotKey(vk::k, hyper, {signature, 2}));

    hotKeys().refuseHotKey(vk::a, 0);
    EXPECT_FALSE(hotKeys().registerHotKey(vk::a, 0, {signature, 3}));
    hotKeys().allowHotKey(vk::a, 0);
    EXPECT_TRUE(hotKeys().registerHotKey(vk::a, 0, {signature, 3}));
}

TEST_F(SimulatedKeyboardHotKeyTest, OnlyTheExactModifiersFireAndTheKeyNeverReachesAnApp) {
    ASSERT_TRUE(hotKeys().installHotKeyHandler([](const HotKeyEvent&) { return noErr; }));
    ASSERT_TRUE(hotKeys().registerHotKey(vk::k, hyper, {signature, 7}));

    keyboard.typeChord({vk::command, vk::option, vk::control, vk::shift}, vk::k);
    settle();
    EXPECT_TRUE(hotKeys().firings().empty()) << "Shift makes it another chord";
    // Drops the events of the first chord, so the loop at the end looks at the second one alone.
    keyboard.clearJournal();

    // The modifiers come in another order and Option is the right-hand key. Neither makes a
    // difference to the match.
    keyboard.typeChord({vk::control, vk::rightOption, vk::command}, vk::k);
    settle();
    EXPECT_EQ(firedKinds(), (std::vector<std::pair<Kind, std::uint32_t>>{{Kind::pressed, 7},
                                                                         {Kind::released, 7}}));
    // Looks for K alone, because the modifier keys may still reach an app.
    for (const auto& event : keyboard.deliveredEvents()) {
        EXPECT_NE(event.keyCode, vk::k) << event;
    }
}

TEST_F(SimulatedKeyboardHotKeyTest, AutorepeatFiresAgainAndTheReleaseFollowsTheKeyUp) {
    ASSERT_TRUE(hotKeys().registerHotKey(vk::f18, 0, {signature, 3}));
    keyboard.pressKey(vk::f18);
    keyboard.repeatKey(vk::f18);
    settle();
    // The press and its autorepeat each count as a pressed firing.
    EXPECT_EQ(hotKeys().firings().size(), 2u);

    // Letting go of the modifiers first does not matter for the release.
    keyboard.pressKey(vk::shift);
    // Shift is down now, so the modifiers no longer equal the registered ones. The release still
    // fires, as it follows the key that was pressed.
    keyboard.releaseKey(vk::f18);
    settle();
    EXPECT_EQ(firedKinds(), (std::vector<std::pair<Kind, std::uint32_t>>{
                                {Kind::pressed, 3}, {Kind::pressed, 3}, {Kind::released, 3}}));
}

TEST_F(SimulatedKeyboardHotKeyTest, AKeyUpAfterUnregisteringIsSwallowedWithoutARelease) {
    const auto ref = hotKeys().registerHotKey(vk::k, 0, {signature, 4});
    ASSERT_TRUE(ref);
    keyboard.pressKey(vk::k);
    settle();
    // Unregistered while the key is held, so the coming key up belongs to a press that no app has
    // seen.
    EXPECT_EQ(hotKeys().unregisterHotKey(*ref), noErr);
    keyboard.releaseKey(vk::k);
    // With the chord gone, this tap delivers its key down and key up. Those are the two events
    // counted below, so the earlier key up is not among them.
    keyboard.tapKey(vk::k);
    settle();
    EXPECT_EQ(firedKinds(), (std::vector<std::pair<Kind, std::uint32_t>>{{Kind::pressed, 4}}));
    EXPECT_EQ(keyboard.deliveredEvents().size(), 2u) << "the next press of K is an ordinary key";
}

TEST_F(SimulatedKeyboardHotKeyTest, HandlersAreAskedNewestFirstUntilOneTakesTheEvent) {
    std::vector<std::string> calls;
    const auto older = hotKeys().installHotKeyHandler([&](const HotKeyEvent& event) {
        calls.push_back("older " + std::to_string(event.hotKeyID.id));
        return noErr;
    });
    // Returning eventNotHandledErr passes the event on to the next older handler. With noErr here,
    // the older one would not be called.
    const auto newer = hotKeys().installHotKeyHandler([&](const HotKeyEvent&) {
        calls.push_back("newer");
        return eventNotHandledErr;
    });
    ASSERT_TRUE(older && newer);
    ASSERT_TRUE(hotKeys().registerHotKey(vk::k, 0, {signature, 9}));

    keyboard.pressKey(vk::k);
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"newer", "older 9"}));

    EXPECT_EQ(hotKeys().removeHotKeyHandler(*older), noErr);
    // The handler is already gone, which is reported as paramErr. The newer one remains installed.
    EXPECT_EQ(hotKeys().removeHotKeyHandler(*older), paramErr);
    EXPECT_EQ(hotKeys().handlerCount(), 1u);
}

TEST_F(SimulatedKeyboardHotKeyTest, AnEventWithAnUnreadableIDReachesTheHandlersWithItsStatus) {
    std::vector<OSStatus> seen;
    ASSERT_TRUE(hotKeys().installHotKeyHandler([&](const HotKeyEvent& event) {
        seen.push_back(event.hotKeyIDStatus);
        // Returning the event's own status lets the test see that the handler's answer comes back
        // to the sender.
        return event.hotKeyIDStatus;
    }));
    // Uses the default status for an unreadable id. The next call passes its own.
    EXPECT_EQ(hotKeys().sendEventWithUnreadableID(Kind::pressed), eventParameterNotFoundErr);
    EXPECT_EQ(hotKeys().sendEventWithUnreadableID(Kind::released, eventInternalErr), eventInternalErr);
    EXPECT_EQ(seen, (std::vector<OSStatus>{eventParameterNotFoundErr, eventInternalErr}));

    ASSERT_TRUE(hotKeys().registerHotKey(vk::k, 0, {signature, 3}));
    keyboard.pressKey(vk::k);
    settle();
    // An event from a real key press carries a readable id, so its status is noErr.
    EXPECT_EQ(seen.back(), noErr);
}

TEST_F(SimulatedKeyboardHotKeyTest, HandlerInstallationAndRemovalCanFail) {
    // Applies to one installation: the next attempt succeeds without any reset.
    hotKeys().failNextHandlerInstall(eventInternalErr);
    const auto failed = hotKeys().installHotKeyHandler([](const HotKeyEvent&) { return noErr; });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), eventInternalErr);

    const auto handler = hotKeys().installHotKeyHandler([](const HotKeyEvent&) { return noErr; });
    ASSERT_TRUE(handler);
    hotKeys().failNextHandlerRemoval(eventInternalErr);
    // After a failed removal the handler stays installed and its reference stays valid, so removal
    // can be tried again.
    EXPECT_EQ(hotKeys().removeHotKeyHandler(*handler), eventInternalErr);
    EXPECT_EQ(hotKeys().handlerCount(), 1u);
    EXPECT_EQ(hotKeys().removeHotKeyHandler(*handler), noErr);
}

TEST_F(SimulatedKeyboardHotKeyTest, WithoutAHandlerTheKeyIsStillTaken) {
    ASSERT_TRUE(hotKeys().registerHotKey(vk::k, 0, {signature, 5}));
    keyboard.tapKey(vk::k);
    settle();
    // Pressed and released are recorded even though no handler exists to receive them, and the app
    // still gets nothing.
    EXPECT_EQ(hotKeys().firings().size(), 2u);
    EXPECT_TRUE(keyboard.deliveredEvents().empty());
}

TEST_F(SimulatedKeyboardHotKeyTest, PostedEventsFireHotKeysTooButProcessPostsDoNot) {
    ASSERT_TRUE(hotKeys().registerHotKey(vk::k, CarbonModifier::cmdKey, {signature, 6}));
    auto down = keyboard.createKeyboardEvent(std::nullopt, vk::k, true);
    ASSERT_TRUE(down);
    // No modifier key is held in this test, so the Command flag has to be set on the event itself
    // to match the chord.
    down->flags = EventFlag::command;
    // An event sent straight to one process passes by the hot keys. The same event posted
    // generally below does fire.
    keyboard.postToProcess(77, *down);
    settle();
    EXPECT_TRUE(hotKeys().firings().empty());

    keyboard.post(*down);
    settle();
    // Only a key down was posted, so there is no released firing.
    EXPECT_EQ(firedKinds(), (std::vector<std::pair<Kind, std::uint32_t>>{{Kind::pressed, 6}}));
}

}  // namespace
}  // namespace torvane::os::simulated_keyboard_hot_key_tests
