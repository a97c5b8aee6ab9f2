/*
 * Feeds a short script through the parser, a real controller and a real event poster into the
 * hotkey engine of the simulated desktop, then checks which app ends up in front. The poster and
 * the switching code share that engine, so a replayed shortcut takes the same path as a pressed
 * one. Time stands still unless the test advances it, so playback runs as a spawned task while the
 * test body moves the clock.
 */
#include <gtest/gtest.h>

#include "Features/ShortcutReplay/ShortcutReplayController.hpp"
#include "Features/ShortcutReplay/ShortcutReplayEventPoster.hpp"
#include "Features/ShortcutReplay/ShortcutReplayScriptParser.hpp"
#include "Features/Switching/SwitchingTestSupport.hpp"
#include "OS/InMemoryUserDefaults.hpp"

namespace torvane::shortcut_replay_switching_tests {
namespace {

using namespace std::chrono_literals;
using Result = ShortcutReplayPlaybackResult;

// The controller needs a monitor, but with a null visualizer there is no overlay to feed, so this
// one reports that it did not start.
class NoKeystrokeMonitor final : public ShortcutReplayKeystrokeMonitoring {
public:
    bool start() override { return false; }
    void stop() override {}
};

// A replay on the simulated desktop, driving the program's own switching: the user's app shortcut
// pressed by a script brings the app's window forward.
class ShortcutReplaySwitchingTest : public testing::SwitchingTest {
protected:
    // The base is built first, then the members below, then this body runs, so mail is ready to
    // use here. The binding goes into the settings before the coordinator starts, and settle lets
    // the start-up work finish before a test looks at the desktop.
    ShortcutReplaySwitchingTest() : SwitchingTest(testing::twoDisplayDesktop()) {
        changeSettings([&](AppSettings& settings) { settings.bindings = {mail}; });
        coordinator->start();
        settle();
    }
    // Runs before the members and the base are destroyed, so the coordinator stops while the
    // poster and controller still exist.
    ~ShortcutReplaySwitchingTest() override { coordinator->stop(); }

    const AppBinding mail = binding(1, "Mail", "org.example.mail");
    // Takes the raw engine pointer during member initialization, so the engine must already have
    // been made by the base constructor.
    ShortcutReplayEventPoster poster{{.keyEvents = desktop.keyboard(),
                                      .hotkeyDriver = hotkeyEngine.get(),
                                      .frontmostProcessIdentifier = [] { return std::nullopt; }}};
    NoKeystrokeMonitor monitor;
    os::InMemoryUserDefaults defaults;
    // Declared after the poster, monitor and defaults it is built from, and so destroyed before
    // them. The folder need not exist because the test hands over a parsed scenario instead of
    // loading a file.
    ShortcutReplayController controller{{.folderURL = "/nonexistent/Shortcut Replays",
                                         .eventPoster = poster,
                                         .keystrokeVisualizer = nullptr,
                                         .keystrokeMonitor = monitor,
                                         .userDefaults = defaults,
                                         .context = context}};
};

TEST_F(ShortcutReplaySwitchingTest, AReplayedAppShortcutBringsTheAppsWindowForward) {
    ASSERT_EQ(frontmostName(), "Notes");
    auto scenario = ShortcutReplayScriptParser::parse("name Switch\npress hyper+m for 50ms\nwait 100ms");
    // The lambda is mutable because it moves its captured scenario on into playAndWait.
    auto playback = spawn(context, [this, scenario = std::move(scenario)]() mutable -> Task<Result> {
        co_return co_await controller.playAndWait(std::move(scenario), 0);
    });
    // The script takes 150 ms, a 50 ms press and a 100 ms wait. Twenty steps of 50 ms allow a full
    // second, and the bound turns a stuck playback into a failure instead of an endless loop.
    for (int step = 0; step < 20 && !playback.isDone(); ++step) advance(50ms);
    ASSERT_TRUE(playback.isDone());
    EXPECT_EQ(playback.result(), Result::completed());
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_EQ(focusedTitle("Mail"), "Inbox");
    EXPECT_TRUE(desktop.keyboard().postedEvents().empty()) << "the shortcut's keys reached no app";
    EXPECT_EQ(controller.statusMessage().value(), "Completed Switch.");
}

}  // namespace
}  // namespace torvane::shortcut_replay_switching_tests
