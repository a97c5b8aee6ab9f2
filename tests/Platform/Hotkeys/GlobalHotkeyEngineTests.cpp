/*
 * Drives the engine from both ends: shortcuts are registered on it, keys are typed on the
 * simulated keyboard, and the callbacks, the log and the system's list of hot keys are compared
 * with what is expected. A registration draws a number and becomes a system hot key that carries
 * the engine's signature and that number; when the chord is typed, the hot key event brings both
 * back and the engine reports the owner through onEvent. Key monitors and an event tap watch the
 * same keys, so several tests check that one press has one effect. The last tests cover stopping
 * and handlers that are missing or fail.
 */
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Hotkeys/HotkeyError.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngineTestSupport.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationPass.hpp"

namespace torvane::testing::global_hotkey_engine_tests {
namespace {

using Owner = ShortcutRegistrationOwner;
using Policy = ModifierOnlyInterveningKeyPolicy;

const Uuid editorBinding = Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").value();
// An app binding is looked up and logged under the text of its Uuid, so this must stay the same
// string as the one parsed above.
const std::string editorID = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
// Written out as a literal, so that a changed signature in the engine fails the first test instead
// of passing unnoticed.
constexpr std::uint32_t torv = 0x546F7276;

class GlobalHotkeyEngineRegistrationTest : public GlobalHotkeyEngineTest {
protected:
    // Returns the chords in the order the system lists them. The signature is checked with EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    std::vector<std::pair<std::uint32_t, os::CarbonModifiers>> registeredChords() {
        std::vector<std::pair<std::uint32_t, os::CarbonModifiers>> chords;
        for (const auto& hotKey : keyboard().hotKeys().registeredHotKeys()) {
            EXPECT_EQ(hotKey.hotKeyID.signature, torv);
            chords.emplace_back(hotKey.keyCode, hotKey.modifiers);
        }
        return chords;
    }

    // Belongs to the derived fixture, so it is destroyed before the world and the call record that
    // it uses.
    std::unique_ptr<GlobalHotkeyEngine> engine = makeEngine();
};

TEST_F(GlobalHotkeyEngineRegistrationTest, NumericIDsComeFromOneCounterAndAreNeverHandedOutTwice) {
    EXPECT_EQ(GlobalHotkeyEngine::hotKeySignature, torv);
    engine->registerShortcut(shortcut(vk::k, "K"), Owner::appBinding(editorBinding), Policy::interrupt);
    engine->registerShortcut(shortcut(vk::j, "J"), Owner::cycleAppWindows(), Policy::interrupt);
    EXPECT_EQ(engine->shortcuts().numericID(editorID), 1u);
    EXPECT_EQ(engine->shortcuts().numericID("cycleAppWindows"), 2u);
    EXPECT_EQ(log(), (std::vector<std::string>{"Registered " + editorID + " as \u2318\u2303\u2325K",
                                               "Registered cycleAppWindows as \u2318\u2303\u2325J"}));

    // The same owner again replaces its shortcut under a new number.
    engine->registerShortcut(shortcut(vk::l, "L"), Owner::appBinding(editorBinding), Policy::interrupt);
    // K took number 1 and J number 2. Replacing K with L does not reuse 1 but draws 3.
    EXPECT_EQ(engine->shortcuts().numericID(editorID), 3u);
    // The replaced shortcut moves to the end: J now comes before L, and K is no longer registered
    // with the system.
    EXPECT_EQ(registeredChords(), (std::vector<std::pair<std::uint32_t, os::CarbonModifiers>>{{vk::j, hyperMask}, {vk::l, hyperMask}}));
    ASSERT_EQ(engine->shortcuts().registrations().size(), 2u);
    EXPECT_EQ(engine->shortcuts().registrations()[1].shortcut.keyBinding.key, "L");

    engine->unregister("cycleAppWindows");
    EXPECT_EQ(registeredChords().size(), 1u);
    engine->unregisterAll();
    EXPECT_TRUE(registeredChords().empty());
    EXPECT_TRUE(engine->shortcuts().registrations().empty());
    // Numbers 1 to 3 are spent although nothing is registered any more, so this one gets 4. A late
    // event for an old number can therefore not reach a new owner.
    engine->registerShortcut(shortcut(vk::k, "K"), Owner::tidyUp(), Policy::interrupt);
    EXPECT_EQ(engine->shortcuts().numericID("quickLayoutTidyUp"), 4u) << "unregistering never rewinds the counter";
}

TEST_F(GlobalHotkeyEngineRegistrationTest, ARefusedShortcutSpendsItsNumberAndBecomesAFailure) {
    keyboard().hotKeys().refuseHotKey(vk::t, hyperMask);
    // Command+T alone is not the refused chord, so this registration succeeds and uses number 1.
    // It gives the owner an earlier shortcut to lose.
    engine->registerShortcut(shortcut(vk::t, "T", HyperShortcutLayer::base, {.command = true}), Owner::tidyUp(), Policy::interrupt);
    try {
        engine->registerShortcut(shortcut(vk::t, "T"), Owner::tidyUp(), Policy::interrupt);
        FAIL() << "the refused registration did not throw";
    } catch (const HotkeyError& error) {
        EXPECT_STREQ(error.what(), "Could not register quickLayoutTidyUp. The desktop returned -9878.");
        EXPECT_EQ(error.status(), os::eventHotKeyExistsErr);
    }
    // The refused attempt used number 2 even though it threw.
    EXPECT_EQ(engine->shortcuts().nextNumericID(), 3u);
    // The owner's old shortcut is taken away before the new one is tried and is not put back after
    // a refusal.
    EXPECT_TRUE(engine->shortcuts().registrations().empty()) << "the earlier shortcut of the owner is gone";

    // A registration pass goes on after a refusal and reports it.
    logStore->clear();
    // The first item is refused and the second is not. The pass catches the error, logs it and
    // carries on, so the outcome holds one failure and the engine one registration.
    const auto outcome = registerShortcuts(*engine,
                                           {{shortcut(vk::t, "T"), Owner::tidyUp(), "Tidy Up", Policy::interrupt},
                                            {shortcut(vk::k, "K"), Owner::appBinding(editorBinding), "Editor", Policy::interrupt}},
                                           logger);
    EXPECT_EQ(outcome, (ShortcutRegistrationOutcome{{{Owner::tidyUp(), "Tidy Up", "\u2318\u2303\u2325T"}}}));
    // A failure has an id of its own, which differs from the "quickLayoutTidyUp" used for lookups
    // and in the log.
    EXPECT_EQ(outcome.failures[0].id(), "tidy-up");
    EXPECT_EQ(log().front(), "Hotkey registration failed for quickLayoutTidyUp: Could not register quickLayoutTidyUp. The desktop returned -9878.");
    EXPECT_EQ(engine->shortcuts().registrations().size(), 1u);
}

// On X11 the log and the refusals name the shortcut as the desktop does.
TEST_F(GlobalHotkeyEngineRegistrationTest, TheLogAndTheRefusalsUseTheDesktopsNaming) {
    // The new engine is built before the assignment destroys the old one, so for a moment both are
    // on the same keyboard. Clearing the log afterwards drops whatever the exchange wrote.
    engine = makeEngine(true, false, ShortcutNaming{ShortcutNamingStyle::desktopNames});
    logStore->clear();
    engine->registerShortcut(shortcut(vk::space, "Space"), Owner::cycleAppWindows(), Policy::interrupt);
    // In this naming Option appears as Alt and Command as Super.
    EXPECT_EQ(log().back(), "Registered cycleAppWindows as Ctrl+Alt+Super+Space");
    keyboard().hotKeys().refuseHotKey(vk::t, hyperMask);
    const auto outcome =
        registerShortcuts(*engine, {{shortcut(vk::t, "T"), Owner::tidyUp(), "Tidy Up", Policy::interrupt}}, logger);
    EXPECT_EQ(outcome, (ShortcutRegistrationOutcome{{{Owner::tidyUp(), "Tidy Up", "Ctrl+Alt+Super+T"}}}));
}

TEST_F(GlobalHotkeyEngineRegistrationTest, TheSecondLayerRegistersWithShiftAndFiresOnlyWithTheLeftShiftAlone) {
    readShiftFromKeyboard(*engine);
    engine->registerShortcut(shortcut(vk::k, "K", HyperShortcutLayer::second), Owner::appBinding(editorBinding), Policy::interrupt);
    // Shift adds 0x0200 to the Hyper mask 0x1900, giving 0x1B00. That one bit stands for either
    // Shift key, so telling left from right depends on the snapshot set up by
    // readShiftFromKeyboard.
    EXPECT_EQ(registeredChords(), (std::vector<std::pair<std::uint32_t, os::CarbonModifiers>>{{vk::k, 0x1B00}}));
    EXPECT_EQ(log().back(), "Registered " + editorID + " as \u2318\u2303\u2325L\u21E7K");

    struct Case {
        const char* name;
        std::vector<os::KeyCode> shifts;
        bool fires;
    };
    const Case cases[] = {
        {"left Shift", {vk::shift}, true},
        {"right Shift", {vk::rightShift}, false},
        {"both Shift keys", {vk::shift, vk::rightShift}, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The Shift keys go down after the Hyper keys and before K, so the snapshot already shows
        // them when the shortcut is judged.
        auto modifiers = hyperKeys;
        modifiers.insert(modifiers.end(), testCase.shifts.begin(), testCase.shifts.end());
        typeChord(modifiers, vk::k);
        EXPECT_EQ(takeCalls(), testCase.fires ? std::vector<std::string>{"event " + editorID} : std::vector<std::string>{});
    }
}

TEST_F(GlobalHotkeyEngineRegistrationTest, APhysicalKeyPressReachesItsOwnerThroughTheTapAndTheHotKey) {
    registerQuickLayoutHold(*engine);
    engine->registerShortcut(shortcut(vk::k, "K"), Owner::appBinding(editorBinding), Policy::interrupt);
    logStore->clear();

    typeChord(hyperKeys, vk::k);

    // The shortcut interrupts the Hyper hold that its modifiers began.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"holdStart quickLayoutHold", "holdCancel quickLayoutHold", "event " + editorID}));
    EXPECT_EQ(log(), (std::vector<std::string>{"Modifier-only hold started: quickLayoutHold",
                                               "Modifier-only interrupted hold cancelled: quickLayoutHold",
                                               "System hotkey fired: " + editorID}));
    const auto& firings = keyboard().hotKeys().firings();
    // The system fires twice for this one chord, yet onEvent was called once. The number is 1
    // because the hold, registered earlier, draws none.
    ASSERT_EQ(firings.size(), 2u);
    EXPECT_EQ(firings[0].hotKeyID, (os::HotKeyID{torv, 1}));
    // Three modifiers going down and up make six events; K would add two more if it were let
    // through.
    EXPECT_EQ(keyboard().deliveredEvents().size(), 6u) << "the modifiers reach the app, the shortcut does not";
}

// A chord with a modifier more than a shortcut's is not its hot key, so it reaches the app; the
// key monitors see it too and must not fire the shortcut for it, or one press would do two things.
// The monitors fire only what matches exactly, as the hot key does.
TEST_F(GlobalHotkeyEngineRegistrationTest, AChordWithAModifierTooManyFiresNothingThroughTheMonitors) {
    const ShortcutModifierSet commandOption{.command = true, .option = true};
    engine->registerShortcut(shortcut(vk::k, "K", HyperShortcutLayer::base, commandOption), Owner::appBinding(editorBinding),
                             Policy::interrupt);
    for (const bool ownAppInFront : {false, true}) {
        SCOPED_TRACE(ownAppInFront ? "this program in front (local monitor)" : "another app in front (global monitor)");
        // The editor is the frontmost app, so taking its process as our own puts this program in
        // front. With no own process the editor counts as another app.
        world.desktop.setOwnProcess(ownAppInFront ? std::optional<os::ProcessID>(editorPID) : std::nullopt);
        // Starts each round with an empty record, so a K delivered in the round before cannot
        // satisfy the search below.
        keyboard().clearJournal();
        typeChord({vk::command, vk::option, vk::control}, vk::k);
        EXPECT_TRUE(takeCalls().empty());
        EXPECT_TRUE(std::ranges::any_of(keyboard().deliveredEvents(), [](const os::KeyEvent& event) {
            return event.type == os::EventType::keyDown && event.keyCode == vk::k;
        })) << "the chord is the app's";

        typeChord({vk::command, vk::option}, vk::k);
        // The exact chord is seen by the hot key and can be seen by a monitor as well. A single
        // entry shows that it is not reported twice.
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"event " + editorID});
    }
}

TEST_F(GlobalHotkeyEngineRegistrationTest, HotKeyEventsThatAreNotOursOrNoLongerRegisteredAreDropped) {
    engine->registerShortcut(shortcut(vk::k, "K"), Owner::cycleAppWindows(), Policy::interrupt);
    EXPECT_EQ(keyboard().hotKeys().sendEventWithUnreadableID(os::HotKeyEventKind::pressed), os::eventParameterNotFoundErr);

    // This foreign hot key has number 1, the same as the engine's own shortcut. The signature is
    // all that sets them apart, so a lookup by number alone would fire cycleAppWindows.
    ASSERT_TRUE(keyboard().hotKeys().registerHotKey(vk::j, hyperMask, {fourCharCode("Othr"), 1}));
    keyboard().typeChord({vk::command, vk::control, vk::option}, vk::j);
    settle();
    EXPECT_TRUE(takeCalls().empty());

    // The event is on its way when the shortcut goes.
    keyboard().clearJournal();
    // Unlike the fixture's typeChord, the keyboard's leaves its work in the queue. The loop below
    // runs one step at a time and stops once the hot key has fired but before the rest is handled;
    // the assertion ends the test if the queue runs dry first.
    keyboard().typeChord({vk::command, vk::control, vk::option}, vk::k);
    while (keyboard().hotKeys().firings().empty()) ASSERT_TRUE(world.executor.runOne());
    engine->unregisterAll();
    // Drops anything unregisterAll wrote, so the empty log below speaks for the late event alone.
    logStore->clear();
    settle();
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(log().empty());
}

TEST_F(GlobalHotkeyEngineRegistrationTest, StopTakesEverythingAwayAndMayRunTwice) {
    registerQuickLayoutHold(*engine);
    engine->registerShortcut(shortcut(vk::k, "K"), Owner::cycleAppWindows(), Policy::interrupt);
    engine->applyQuickLayoutHotkeyConfiguration({true, hyper, {}, false, {}});
    // Kept as a copy, because the system is asked about this tap after the engine has given it up.
    const auto tap = engine->modifierOnlyEventTap();
    ASSERT_TRUE(tap);

    engine->stop();
    // The second call finds nothing left to take down and must neither fail nor bring anything
    // back.
    engine->stop();

    EXPECT_TRUE(keyboard().hotKeys().registeredHotKeys().empty());
    EXPECT_EQ(keyboard().hotKeys().handlerCount(), 0u);
    EXPECT_EQ(keyboard().eventMonitors().globalMonitorCount() + keyboard().eventMonitors().localMonitorCount(), 0u);
    EXPECT_FALSE(keyboard().eventTaps().exists(*tap));
    EXPECT_FALSE(engine->onEvent || engine->onQuickLayoutControl || engine->onModifierOnlyHoldStartEvent);
    EXPECT_FALSE(engine->modifierOnlyRegistration());
    keyboard().typeChord({vk::command, vk::control, vk::option}, vk::k);
    settle();
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(GlobalHotkeyEngineTest, WithoutEventHandlersOrInAPreviewNothingIsDelivered) {
    // In the first round the handlers are not asked for. In the second they are, but running for
    // previews overrides that.
    for (const auto& [installs, preview] : {std::pair{false, false}, std::pair{true, true}}) {
        auto quiet = makeEngine(installs, preview);
        EXPECT_FALSE(quiet->hasHotKeyHandler());
        EXPECT_FALSE(quiet->hasKeyMonitors());
        // Registering still works without handlers and does not throw; just the delivery is
        // absent.
        quiet->registerShortcut(shortcut(vk::k, "K"), Owner::cycleAppWindows(), Policy::interrupt);
        keyboard().typeChord({vk::command, vk::control, vk::option}, vk::k);
        settle();
        EXPECT_TRUE(takeCalls().empty());
    }
}

TEST_F(GlobalHotkeyEngineTest, AHandlerThatCannotBeInstalledOrRemovedIsLogged) {
    // Has to be set before makeEngine, since the handler is installed during construction.
    keyboard().hotKeys().failNextHandlerInstall(os::eventInternalErr);
    auto withoutHandler = makeEngine();
    EXPECT_FALSE(withoutHandler->hasHotKeyHandler());
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Carbon hotkey event handler could not be installed: -9868"});
    withoutHandler.reset();

    auto engine = makeEngine();
    engine->registerShortcut(shortcut(vk::k, "K"), Owner::cycleAppWindows(), Policy::interrupt);
    keyboard().hotKeys().failNextHandlerRemoval(os::eventInternalErr);
    engine->stop();
    EXPECT_EQ(takeLog().back(), "Carbon hotkey event handler could not be removed: -9868");
    // After a failed removal the engine goes on reporting the handler as installed.
    EXPECT_TRUE(engine->hasHotKeyHandler());
    // The handler stays with the system but no longer reaches the engine.
    recordCallbacks(*engine);
    // The callbacks were recorded again and a shortcut registered after the stop, so silence here
    // means that the leftover handler passes nothing on, not that there was nobody to call.
    engine->registerShortcut(shortcut(vk::k, "K"), Owner::cycleAppWindows(), Policy::interrupt);
    keyboard().typeChord({vk::command, vk::control, vk::option}, vk::k);
    settle();
    EXPECT_TRUE(takeCalls().empty());
}

}  // namespace
}  // namespace torvane::testing::global_hotkey_engine_tests
