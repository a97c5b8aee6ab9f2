// A replay's keys as the X server sees them: what a focused client of the test's own receives when
// the replay poster drives the program's keyboard and hot-key engine, what stays held when the
// program ends mid-replay, and what another program's synthetic keys reach while a regression run
// holds the input.

#include "OS/X11/X11KeyboardTestSupport.hpp"

#include "Features/Regression/RegressionInputEventTap.hpp"
#include "Features/ShortcutReplay/ShortcutReplayEventPoster.hpp"

namespace torvane::os::x11_replayed_keys_tests {
namespace {

// The real modifiers of the server's key events that a chord can hold (Num Lock and Caps Lock,
// which a lock may leave on, are left out).
constexpr std::uint16_t shiftMask = XCB_MOD_MASK_SHIFT, controlMask = XCB_MOD_MASK_CONTROL, altMask = XCB_MOD_MASK_1,
                        superMask = XCB_MOD_MASK_4;
constexpr std::uint16_t chordMasks = shiftMask | controlMask | altMask | superMask;
constexpr xcb_keycode_t zKey = 52, aKey = 38, bKey = 56, cKey = 54, qKey = 24, wKey = 25, sKey = 39,
                        rightShiftKey = 62;

struct Step {
    enum class Kind { down, up, press } kind;
    std::vector<std::string> tokens;
};

struct ReplayCase {
    std::string name;
    std::vector<Step> steps;
    // Every key press the focused client sees, in order, with the chord modifiers it states.
    std::vector<SeenPress> presses;
};

class X11ReplayedKeysTest : public X11KeyboardTest {
protected:
    static std::vector<ShortcutReplayPhysicalKey> keysOf(const std::vector<std::string>& tokens) {
        std::vector<ShortcutReplayPhysicalKey> keys;
        for (const auto& token : tokens) std::ranges::copy(ShortcutReplayPhysicalKey::keys(token), std::back_inserter(keys));
        return keys;
    }
    // Plays the steps as playback hands them to the poster (a press holds for no time).
    static void play(ShortcutReplayEventPoster& poster, const std::vector<Step>& steps) {
        for (const auto& step : steps) {
            const auto keys = keysOf(step.tokens);
            if (step.kind != Step::Kind::up) poster.keyDown(keys, step.kind == Step::Kind::down ? ShortcutReplayKeystrokeKind::held : ShortcutReplayKeystrokeKind::transient);
            if (step.kind != Step::Kind::down) poster.keyUp(keys);
        }
    }
    std::vector<SeenPress> pressesSeenBy(xcb_window_t window, std::size_t expected) {
        std::vector<SeenPress> seen;
        const auto collect = [&] {
            for (auto press : userKeyPresses(window)) {
                press.state &= chordMasks;
                seen.push_back(press);
            }
        };
        settle([&] {
            collect();
            return seen.size() >= expected;
        });
        sync();
        collect();
        return seen;
    }
};

// The replay's chords arrive whole: the flags the poster gives a key are real modifier presses
// around it, and Shift is posted unless a Quick Layout session claims it as its action key.
TEST_F(X11ReplayedKeysTest, ReplayedChordsReachTheFocusedAppWholeWithShiftPosted) {
    auto logs = std::make_shared<MemoryLogStore>();
    Logger logger{"Hotkeys", logs, clock()};
    const auto engine = makeEngine(logger);
    AppSettings settings;
    settings.isLayoutEnabled = true;
    registerModifierOnlyShortcuts(*engine, settings, false);
    engine->applyQuickLayoutHotkeyConfiguration({true, settings.appShortcutModifiers, {}, false, {}});
    ShortcutReplayEventPoster poster({.keyEvents = keyboard(), .hotkeyDriver = engine.get(), .frontmostProcessIdentifier = [] {
                                          return std::optional<ProcessID>{};
                                      }});
    const auto client = userFocusedWindow();
    using Kind = Step::Kind;
    const std::vector<ReplayCase> cases{
        {"a Hyper chord no shortcut takes",
         {{Kind::down, {"hyper"}}, {Kind::press, {"z"}}, {Kind::up, {"hyper"}}},
         {{controlKey, 0}, {altKey, controlMask}, {superKey, controlMask | altMask}, {zKey, controlMask | altMask | superMask}}},
        {"Command and Shift with a letter",
         {{Kind::press, {"cmd", "shift", "a"}}},
         {{superKey, 0}, {shiftKey, superMask}, {aKey, superMask | shiftMask}}},
        {"Shift with a letter", {{Kind::press, {"shift", "b"}}}, {{shiftKey, 0}, {bKey, shiftMask}}},
        {"the right Shift with a letter", {{Kind::press, {"rshift", "c"}}}, {{rightShiftKey, 0}, {cKey, shiftMask}}},
        {"the left Shift held alone", {{Kind::down, {"lshift"}}, {Kind::up, {"lshift"}}}, {{shiftKey, 0}}},
        {"Shift in a Quick Layout session is its action key",
         {{Kind::down, {"hyper"}}, {Kind::press, {"shift"}}, {Kind::up, {"hyper"}}},
         {}},
    };
    for (const auto& replay : cases) {
        SCOPED_TRACE(replay.name);
        play(poster, replay.steps);
        poster.releaseAll();
        EXPECT_EQ(pressesSeenBy(client, replay.presses.size()), replay.presses);
        const auto down = userKeysDown();
        EXPECT_TRUE(down.empty()) << "key " << (down.empty() ? 0 : int(down.front())) << " stayed down on the server";
    }
    engine->stop();
    userDestroy(client);
}

// A program holding Control, Q and W when it is killed: its connection and its socket to the
// keymap watcher end, and nothing else happens. The watcher lets the three keys go, so the server
// does not go on repeating them into the focused app.
TEST_F(X11ReplayedKeysTest, KeysAProgramHeldWhenItWasKilledAreLetGoByTheWatcher) {
    {
        auto killed = X11Connection::open(displayName());
        ASSERT_TRUE(killed);
        auto program = X11Keyboard::open(clock(), **killed);
        ASSERT_TRUE(program);
        (*program)->watchKeyRemaps(std::filesystem::path(TORVANE_COMMAND_LINE_TOOL).parent_path() / "torvane-keymap-watcher");
        ShortcutReplayEventPoster poster({.keyEvents = **program, .frontmostProcessIdentifier = [] { return std::optional<ProcessID>{}; }});
        poster.keyDown(keysOf({"ctrl", "q", "w"}), ShortcutReplayKeystrokeKind::held);
        for (int attempt = 0; attempt < 100 && userKeysDown().size() < 3; ++attempt) ::poll(nullptr, 0, 10);
        ASSERT_EQ(userKeysDown(), (std::vector<xcb_keycode_t>{qKey, wKey, controlKey}));
    }
    const auto ended = std::chrono::steady_clock::now();
    while (!userKeysDown().empty() && std::chrono::steady_clock::now() - ended < std::chrono::seconds(3)) {
        ::poll(nullptr, 0, 10);
    }
    EXPECT_TRUE(userKeysDown().empty()) << "the keys stayed down after the program ended";
    EXPECT_LT(std::chrono::steady_clock::now() - ended, std::chrono::seconds(1)) << "let go late";
}

// During a regression run another program's synthetic chord (as xdotool types it) reaches neither
// the program's hot keys nor the focused app; the program's own posted keys still reach the app.
TEST_F(X11ReplayedKeysTest, AnotherProgramsSyntheticKeysReachNothingWhileTheRunHoldsTheInput) {
    auto logs = std::make_shared<MemoryLogStore>();
    RegressionInputEventTap guard(keyboard().eventTaps(), keyboard(), clock(), std::chrono::seconds(2),
                                  Logger{"App", logs, clock()});
    auto& hotKeys = recordHotKeys();
    ASSERT_TRUE(keyboard().hotKeys().registerHotKey(
        vk::s, CarbonModifier::controlKey | CarbonModifier::optionKey | CarbonModifier::cmdKey, {0x54525641, 4}));
    const auto client = userFocusedWindow();
    sync();
    // Without a run the chord fires the hot key: the shortcut is there to be fired.
    userChord({controlKey, altKey, superKey}, sKey);
    ASSERT_TRUE(settle([&] { return hotKeys.size() >= 2; }));
    hotKeys.clear();
    userKeyPresses(client);

    int stops = 0;
    ASSERT_TRUE(guard.install([&] { ++stops; }));
    for (int time = 0; time < 8; ++time) userChord({controlKey, altKey, superKey}, sKey);
    sync();
    // The program's own key, posted as the replay poster marks it.
    auto source = keyboard().createEventSource(EventSourceStateID::hidSystemState);
    source->userData = replayEventMarker;
    keyboard().post(*keyboard().createKeyboardEvent(source, vk::a, true));
    keyboard().post(*keyboard().createKeyboardEvent(source, vk::a, false));
    std::vector<SeenPress> seen;
    settle([&] {
        std::ranges::copy(userKeyPresses(client), std::back_inserter(seen));
        return !seen.empty();
    });
    sync();
    std::ranges::copy(userKeyPresses(client), std::back_inserter(seen));
    guard.stop();
    EXPECT_TRUE(hotKeys.empty()) << "another program's chord fired the hot key " << hotKeys.size() << " times";
    ASSERT_EQ(seen.size(), 1u) << "the app saw another program's keys";
    EXPECT_EQ(seen.front().keycode, aKey);
    EXPECT_EQ(stops, 0);
    userDestroy(client);
}

}  // namespace
}  // namespace torvane::os::x11_replayed_keys_tests
