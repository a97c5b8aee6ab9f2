/*
 * Drives the replay controller over a real event poster, a simulated keyboard and a clock that
 * moves when a test advances it, so replays lasting seconds are checked to the millisecond. Tests
 * write scripts into a temporary folder and play them; the steps pass through the poster, and both
 * the hotkey driver's calls and the posted events land in engine.calls. Options live in an
 * in-memory store that outlasts a rebuilt controller. After starting a replay, a test must advance
 * the clock or run the executor for it to move on.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "Features/ShortcutReplay/ShortcutReplayController.hpp"
#include "Features/ShortcutReplay/ShortcutReplayEventPoster.hpp"
#include "Features/ShortcutReplay/ShortcutReplayScriptParser.hpp"
#include "Foundation/ManualClock.hpp"
#include "OS/InMemoryUserDefaults.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"
#include "ShortcutReplayTestSupport.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::shortcut_replay_controller_tests {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using Result = ShortcutReplayPlaybackResult;
using Mode = ShortcutReplayKeystrokeOverlayMode;
using Controller = ShortcutReplayController;

// Stands in for the keyboard monitor of the always-on overlay. Starts are counted even when
// startSucceeds makes them fail, so a refused attempt still shows.
class RecordingMonitor final : public ShortcutReplayKeystrokeMonitoring {
public:
    bool start() override {
        ++starts;
        return startSucceeds;
    }
    void stop() override { ++stops; }

    bool startSucceeds = true;
    int starts = 0;
    int stops = 0;
};

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is on disk before the controller reads it.
void write(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The replay controller with its poster over the simulated keyboard, on the manual clock. Every
// engine call and posted event lands in one timeline, stamped with the milliseconds since start.
class ShortcutReplayControllerTest : public ::testing::Test {
protected:
    ShortcutReplayControllerTest() {
        fs::create_directories(folder);
        rebuild();
    }

    // Destroys the old controller before making the next, so two never share the poster, overlay
    // and monitor. Those objects and the stored options live on, which lets a test check what a
    // new controller reads back; their recorded calls and counts also carry over.
    void rebuild(bool isReplayEnabled = true) {
        controller.reset();
        controller = std::make_unique<Controller>(Controller::Dependencies{
            .folderURL = folder,
            .eventPoster = poster,
            .keystrokeVisualizer = &overlay,
            .keystrokeMonitor = monitor,
            .userDefaults = defaults,
            .context = context,
            .isReplayEnabled = isReplayEnabled,
            .openFolder = [this](const fs::path& path) {
                opened.push_back(path);
                return true;
            },
            .revealFile = [this](const fs::path& path) { revealed.push_back(path); },
        });
    }

    // Counts from the zero point of the monotonic time, where the manual clock starts.
    std::int64_t elapsedMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - MonotonicTime{}).count();
    }

    Strings timeline() const {
        Strings lines;
        for (const auto& call : engine.calls) lines.push_back(call);
        return lines;
    }

    // The returned name holds only while the folder has no example yet; a further example gets a
    // number in its name.
    fs::path exampleFile() {
        controller->createExampleFile(false);
        return folder / "quick-layout-demo.tvreplay";
    }

    // Declaration order matters from here on: clock, context, keyboard and poster each refer to
    // members above them. The controller comes last, so it is destroyed first, while what it
    // refers to still exists.
    ManualExecutor executor;
    ManualClock clock{executor};
    TaskContext context{executor, clock};
    os::SimulatedKeyboard keyboard{clock, executor, [] { return true; }};
    testing::RecordingHotkeyDriver engine;
    testing::RecordingKeystrokeVisualizer overlay;
    RecordingMonitor monitor;
    os::InMemoryUserDefaults defaults;
    testing::TemporaryDirectory root;
    fs::path folder = root.path() / "Shortcut Replays";
    Strings posted;
    ShortcutReplayEventPoster poster{{.keyEvents = keyboard,
                                      .hotkeyDriver = &engine,
                                      .keystrokeVisualizer = &overlay,
                                      .frontmostProcessIdentifier = [] { return std::nullopt; },
                                      .eventPostHandler = [this](const os::KeyEvent& event) {
                                          // Writes into the driver's own list, so posted events
                                          // and driver calls keep their true order. This line
                                          // carries its time from the start, as in "2140 posted
                                          // down 0"; the driver's calls do not.
                                          engine.calls.push_back(
                                              std::to_string(elapsedMs()) + " posted " +
                                              (event.type == os::EventType::keyUp     ? "up "
                                               : event.type == os::EventType::keyDown ? "down "
                                                                                      : "flags ") +
                                              std::to_string(event.keyCode));
                                      }}};
    std::vector<fs::path> opened;
    std::vector<fs::path> revealed;
    std::unique_ptr<Controller> controller;
};

TEST_F(ShortcutReplayControllerTest, AFirstLaunchStartsWithTheDefaults) {
    EXPECT_EQ(controller->keystrokeOverlayMode().value(), Mode::off);
    EXPECT_EQ(controller->keystrokeOverlayAnchor().value(), ShortcutReplayKeystrokeOverlayAnchor::center);
    EXPECT_EQ(controller->hyperKeyLabel().value(), ShortcutReplayHyperKeyLabel::hyper);
    EXPECT_EQ(controller->statusMessage().value(), "Shortcut replay files have not been loaded yet.");
    // Building the controller passes the anchor and label to the overlay even when they are the
    // defaults, but writes none of them to the store.
    EXPECT_EQ(overlay.calls, (Strings{"anchor center", "label hyper"}));
    EXPECT_TRUE(defaults.allValues().empty());
}

TEST_F(ShortcutReplayControllerTest, StoredOptionsReadBackWithTheirFallbacks) {
    // An empty optional leaves its key out of the store. The persistent flag alone gives alwaysOn,
    // as the second row shows, and "middle" is no known anchor, so the third row reads back as
    // center.
    const struct {
        std::optional<bool> shows, persistent;
        std::optional<std::string> anchor, label;
        Mode mode;
        ShortcutReplayKeystrokeOverlayAnchor readAnchor;
        ShortcutReplayHyperKeyLabel readLabel;
    } cases[] = {
        {true, true, "top", "capsLock", Mode::alwaysOn, ShortcutReplayKeystrokeOverlayAnchor::top,
         ShortcutReplayHyperKeyLabel::capsLock},
        {std::nullopt, true, "bottom", "rightCommand", Mode::alwaysOn, ShortcutReplayKeystrokeOverlayAnchor::bottom,
         ShortcutReplayHyperKeyLabel::rightCommand},
        {true, false, "middle", "Hyper", Mode::duringReplay, ShortcutReplayKeystrokeOverlayAnchor::center,
         ShortcutReplayHyperKeyLabel::hyper},
        {false, std::nullopt, std::nullopt, std::nullopt, Mode::off, ShortcutReplayKeystrokeOverlayAnchor::center,
         ShortcutReplayHyperKeyLabel::hyper},
    };
    for (const auto& c : cases) {
        os::InMemoryUserDefaults stored;
        if (c.shows) stored.setValue(Controller::showsKeystrokeOverlayKey, *c.shows);
        if (c.persistent) stored.setValue(Controller::showsPersistentKeystrokeOverlayKey, *c.persistent);
        if (c.anchor) stored.setValue(Controller::keystrokeOverlayAnchorKey, *c.anchor);
        if (c.label) stored.setValue(Controller::keystrokeOverlayHyperKeyLabelKey, *c.label);
        RecordingMonitor caseMonitor;
        // Built without a visualizer, so the options must be read, and the monitor started for
        // alwaysOn, with no overlay at all.
        Controller read({.folderURL = folder, .eventPoster = poster, .keystrokeVisualizer = nullptr,
                         .keystrokeMonitor = caseMonitor, .userDefaults = stored, .context = context});
        EXPECT_EQ(read.keystrokeOverlayMode().value(), c.mode);
        EXPECT_EQ(read.keystrokeOverlayAnchor().value(), c.readAnchor);
        EXPECT_EQ(read.hyperKeyLabel().value(), c.readLabel);
        EXPECT_EQ(caseMonitor.starts, c.mode == Mode::alwaysOn ? 1 : 0);
    }
}

TEST_F(ShortcutReplayControllerTest, OptionsPersistAndTheAlwaysOnOverlayRunsTheMonitor) {
    controller->setKeystrokeOverlayMode(Mode::alwaysOn);
    controller->setKeystrokeOverlayMode(Mode::alwaysOn);
    // Choosing the same mode again asks the monitor to start a second time, yet the overlay is
    // told to begin just once.
    EXPECT_EQ(monitor.starts, 2);
    EXPECT_EQ(std::ranges::count(overlay.calls, std::string("beginPersistent")), 1);
    EXPECT_EQ(defaults.value(Controller::showsPersistentKeystrokeOverlayKey), true);
    controller->setKeystrokeOverlayMode(Mode::duringReplay);
    EXPECT_EQ(monitor.stops, 1);
    EXPECT_EQ(overlay.calls.back(), "endPersistent");
    EXPECT_EQ(defaults.value(Controller::showsKeystrokeOverlayKey), true);
    EXPECT_EQ(defaults.value(Controller::showsPersistentKeystrokeOverlayKey), false);
    controller->setKeystrokeOverlayMode(Mode::off);
    EXPECT_EQ(defaults.value(Controller::showsKeystrokeOverlayKey), false);
    EXPECT_EQ(overlay.calls.back(), "endReplay");

    controller->setKeystrokeOverlayAnchor(ShortcutReplayKeystrokeOverlayAnchor::bottom);
    controller->setHyperKeyLabel(ShortcutReplayHyperKeyLabel::capsLock);
    EXPECT_EQ(defaults.string(Controller::keystrokeOverlayAnchorKey), "bottom");
    EXPECT_EQ(defaults.string(Controller::keystrokeOverlayHyperKeyLabelKey), "capsLock");
    EXPECT_EQ(overlay.calls.back(), "label capsLock");
    // A new controller over the same store shows that the anchor and label were really saved and
    // not just held in the old one.
    rebuild();
    EXPECT_EQ(controller->keystrokeOverlayAnchor().value(), ShortcutReplayKeystrokeOverlayAnchor::bottom);
    EXPECT_EQ(controller->hyperKeyLabel().value(), ShortcutReplayHyperKeyLabel::capsLock);

    // A monitor that refuses to start changes the status line but does not hold back the overlay,
    // which still gets beginPersistent.
    monitor.startSucceeds = false;
    controller->setKeystrokeOverlayMode(Mode::alwaysOn);
    EXPECT_EQ(controller->statusMessage().value(),
              "Could not start the key overlay monitor. Check Input Monitoring permission.");
    EXPECT_EQ(overlay.calls.back(), "beginPersistent");
}

TEST_F(ShortcutReplayControllerTest, TheAlwaysOnOverlayShowsTypedKeysOnlyWhileReplayIsSwitchedOn) {
    // Must be stored before the rebuild, because the controller reads its options when it is
    // built. The counts and calls left by the fixture's first controller are cleared for the same
    // reason: the checks below are about the second one.
    defaults.setValue(Controller::showsPersistentKeystrokeOverlayKey, true);
    monitor = {};
    overlay.calls.clear();
    rebuild(false);
    // The chosen mode stays alwaysOn while replay is switched off; what waits for the switch is
    // the monitor and the overlay.
    EXPECT_EQ(controller->keystrokeOverlayMode().value(), Mode::alwaysOn);
    EXPECT_EQ(monitor.starts, 0);
    EXPECT_EQ(std::ranges::count(overlay.calls, std::string("beginPersistent")), 0);
    controller->setReplayEnabled(true);
    EXPECT_EQ(monitor.starts, 1);
    EXPECT_EQ(overlay.calls.back(), "beginPersistent");
    controller->setReplayEnabled(false);
    EXPECT_EQ(monitor.stops, 1);
    EXPECT_EQ(overlay.calls.back(), "endPersistent");
    // Choosing the mode while replay is off must not start the monitor, so the count stays at 1
    // from the earlier switch-on.
    controller->setKeystrokeOverlayMode(Mode::alwaysOn);
    EXPECT_EQ(monitor.starts, 1);
}

TEST_F(ShortcutReplayControllerTest, ReloadListsTheFolderInNameOrder) {
    // The folder is empty here, so a plain remove is enough; the reload then has to make it again.
    fs::remove(folder);
    controller->reloadFiles();
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(controller->statusMessage().value(), "No replay files found.");

    // The entries try the listing rules: suffixes match in either case, .txt is left out, and a
    // link to a replay file is listed like a file.
    write(folder / "replay 10.tvreplay", "press a");
    write(folder / "replay 2.TVREPLAY", "press b\npress c");
    write(folder / "Upper.JSON", R"({"steps": [{"note": "x"}]})");
    write(folder / "broken.json", "press a");
    write(folder / "notes.txt", "press a");
    // A folder and a pipe whose suffixes fit must both be passed over. Opening the pipe to read
    // would wait for a writer and hang the reload.
    fs::create_directory(folder / "folder.json");
    ASSERT_EQ(::mkfifo((folder / "pipe.tvreplay").c_str(), 0600), 0);
    fs::create_symlink(folder / "replay 10.tvreplay", folder / "link.tvreplay");
    controller->reloadFiles();

    Strings names;
    Strings summaries;
    for (const auto& file : controller->files()) {
        names.push_back(file.url.filename().string());
        summaries.push_back(file.validation.summary());
    }
    // Names sort without regard to case and with numbers by value: 2 comes before 10, and "Upper"
    // comes last although capitals precede small letters in byte order.
    EXPECT_EQ(names, (Strings{"broken.json", "link.tvreplay", "replay 2.TVREPLAY", "replay 10.tvreplay", "Upper.JSON"}));
    EXPECT_EQ(summaries[2], "2 steps");
    EXPECT_EQ(summaries[4], "1 steps");
    // The file holds script text under a .json name, so it has no scenario. It stays in the list
    // and counts both among the 5 loaded and as the 1 that needs a fix.
    EXPECT_FALSE(controller->files()[0].scenario);
    EXPECT_EQ(controller->statusMessage().value(), "Loaded 5 replay files. 1 need fixes.");

    fs::remove(folder / "broken.json");
    controller->reloadFiles();
    EXPECT_EQ(controller->statusMessage().value(), "Loaded 4 valid replay files.");
}

TEST_F(ShortcutReplayControllerTest, AFolderThatCannotBeMadeEmptiesTheList) {
    write(folder / "a.tvreplay", "press a");
    controller->reloadFiles();
    fs::remove_all(folder);
    // A plain file at the folder's path makes creating the folder fail whatever rights the test
    // runs with.
    write(folder, "a file where the folder belongs");
    controller->reloadFiles();
    // The file listed by the first reload is dropped, so a failed reload leaves no stale entries.
    EXPECT_TRUE(controller->files().empty());
    EXPECT_TRUE(controller->statusMessage().value().starts_with("Could not load replay files: ")) << controller->statusMessage().value();
    controller->openFolder();
    EXPECT_TRUE(controller->statusMessage().value().starts_with("Could not open replay folder: "));
    // The failure comes before the opener is called, so nothing reaches the callback.
    EXPECT_TRUE(opened.empty());
    controller->createExampleFile(true);
    EXPECT_TRUE(controller->statusMessage().value().starts_with("Could not create example replay: "));
}

TEST_F(ShortcutReplayControllerTest, ExamplesAreNumberedAndTheFirstHasElevenValidSteps) {
    controller->createExampleFile(true);
    controller->createExampleFile(false);
    controller->createExampleFile(true);
    EXPECT_EQ(controller->statusMessage().value(), "Created quick-layout-demo-3.tvreplay. Edit it, reload, then play it.");
    // The second example was made with false and is not revealed, though it still takes the number
    // 2.
    EXPECT_EQ(revealed, (std::vector<fs::path>{folder / "quick-layout-demo.tvreplay", folder / "quick-layout-demo-3.tvreplay"}));
    ASSERT_EQ(controller->files().size(), 3u);
    const auto& files = controller->files();
    // Looked up by path, so the check does not depend on where the numbered names sort.
    const auto& example = *std::ranges::find(files, folder / "quick-layout-demo.tvreplay", &ShortcutReplayFile::url);
    // Notes, waits and the final release count as steps too, which makes eleven.
    EXPECT_EQ(example.validation, ShortcutReplayFileValidation::valid(11));
    EXPECT_EQ(example.scenario->name, "Quick Layout Demo");
    EXPECT_EQ(example.scenario->defaults, (ShortcutReplayDefaults{120, 140}));
    using Step = ShortcutReplayStep;
    EXPECT_EQ(example.scenario->steps,
              (std::vector<Step>{Step::note("Start recording, then play this from the menu bar or Shortcut Replay settings."),
                                 Step::wait(1000), Step::down("hyper"), Step::down("a"), Step::wait(120), Step::up("a"),
                                 Step::wait(700), Step::press({"left"}, 90), Step::wait(250), Step::up("hyper"),
                                 Step::releaseAll()}));
    controller->openFolder();
    EXPECT_EQ(opened, std::vector<fs::path>{folder});
}

TEST_F(ShortcutReplayControllerTest, TheExamplePlaysOnItsTimeline) {
    const auto file = exampleFile();
    controller->setKeystrokeOverlayMode(Mode::duringReplay);
    overlay.calls.clear();
    const auto playback = controller->play(file, controller->startupDelayMs());
    ASSERT_TRUE(playback);
    EXPECT_TRUE(controller->isPlaying());
    EXPECT_EQ(controller->statusMessage().value(), "Starting Quick Layout Demo...");
    EXPECT_EQ(controller->currentStepMessage().value(), "Starting in 1 second...");
    EXPECT_EQ(overlay.calls, Strings{"beginReplay"});

    // Stamp the engine's calls as they come.
    std::size_t stamped = 0;
    // Puts the current time before each driver call, turning "hyper down" into "2000 hyper down".
    // Lines that begin with a digit are posted events that already have theirs. It has to run
    // before the clock moves again, or a call would get a later time.
    const auto stamp = [&] {
        for (; stamped < engine.calls.size(); ++stamped) {
            if (!std::isdigit(static_cast<unsigned char>(engine.calls[stamped][0]))) {
                engine.calls[stamped] = std::to_string(elapsedMs()) + " " + engine.calls[stamped];
            }
        }
    };
    // Runs the work that is ready at time zero, so the replay has set its first timer before the
    // loop looks for one.
    clock.advance(0ms);
    // Moves from timer to timer instead of in fixed steps, so the clock halts at each moment where
    // something happens and the stamps are exact.
    while (clock.advanceToNextTimer()) {
        stamp();
        if (elapsedMs() == 2140) {
            EXPECT_EQ(controller->currentStepMessage().value(), "Step 4 of 11: Hold a");
        }
    }
    stamp();
    // The startup second and the 1000 ms wait put hyper at 2000. A gap of 140 follows each key
    // step, so "a" goes down at 2140 and up at 2140 + 140 + 120 = 2400. Left comes at 2400 + 140 +
    // 700 = 3240, held for 90, and hyper is let go at 3330 + 140 + 250 = 3720.
    EXPECT_EQ(timeline(), (Strings{"2000 hyper down", "2140 down 0 flags 1835008", "2140 posted down 0",
                                   "2400 up 0 flags 1835008", "2400 posted up 0", "3240 down 123 flags 1835008",
                                   "3240 posted down 123", "3330 up 123 flags 1835008", "3330 posted up 123",
                                   "3720 hyper up"}));
    // The last two key steps add a gap each, 3720 + 140 + 140, so the replay ends one gap after
    // its final release.
    EXPECT_EQ(elapsedMs(), 4000);
    EXPECT_TRUE(playback->isDone());
    EXPECT_EQ(playback->result(), Result::completed());
    EXPECT_EQ(controller->statusMessage().value(), "Completed Quick Layout Demo.");
    EXPECT_EQ(controller->currentStepMessage().value(), std::nullopt);
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(overlay.calls.back(), "endReplay");
}

TEST_F(ShortcutReplayControllerTest, StoppingDuringAHoldReleasesEveryKeyAtOnce) {
    write(folder / "hold.tvreplay", "down hyper\ndown shift\npress a for 5s\npress b");
    const auto playback = controller->play(folder / "hold.tvreplay", 0);
    ASSERT_TRUE(playback);
    clock.advance(1000ms);
    // Hyper, shift and "a" are down together: the five-second hold is still running at this point.
    EXPECT_EQ(poster.pressedKeys().size(), 3u);
    // Drops the calls made by the presses, so the list below holds nothing but the releases made
    // by stop.
    engine.calls.clear();
    controller->stop();
    // Keys come up in the reverse of the order they went down, with hyper last. All of it happens
    // inside stop, so the time is still 1000 without an advance.
    EXPECT_EQ(engine.calls, (Strings{"up 0 flags 1966080", "1000 posted up 0", "up 56 flags 1835008",
                                     "1000 posted flags 56", "hyper up"}));
    EXPECT_TRUE(poster.pressedKeys().empty());
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(controller->statusMessage().value(), "Replay stopped. Released all keys.");
    // Well past the end of the hold, the stopped replay has sent nothing more: "press b" never
    // ran, and the list still has its five calls.
    clock.advance(10s);
    EXPECT_EQ(playback->result(), Result::stopped());
    EXPECT_EQ(engine.calls.size(), 5u);
}

TEST_F(ShortcutReplayControllerTest, ALateEndingLeavesTheNextReplayAlone) {
    write(folder / "long.tvreplay", "down cmd\nwait 10s");
    write(folder / "next.tvreplay", "down shift\nwait 10s");
    const auto first = controller->play(folder / "long.tvreplay", 0);
    clock.advance(500ms);
    controller->stop();
    // The new replay starts in the same turn, before the stopped one wakes.
    const auto second = controller->play(folder / "next.tvreplay", 0);
    ASSERT_TRUE(second);
    clock.advance(1s);
    // The first replay has now ended as stopped, and its ending must not clear the playing state,
    // the messages or the held shift of the second.
    EXPECT_EQ(first->result(), Result::stopped());
    EXPECT_TRUE(controller->isPlaying());
    EXPECT_EQ(controller->statusMessage().value(), "Starting Untitled Replay...");
    EXPECT_EQ(controller->currentStepMessage().value(), "Step 2 of 2: Wait 10000 ms");
    EXPECT_EQ(poster.pressedKeys().size(), 1u);
    EXPECT_EQ(poster.pressedKeys()[0].displayName, "Shift");
    // At one second the wait of step 2 was already running, so ten more seconds are sure to reach
    // its end.
    clock.advance(10s);
    EXPECT_EQ(second->result(), Result::completed());
}

TEST_F(ShortcutReplayControllerTest, OnlyTheFoldersOwnFilesAreListed) {
    write(folder / "inside.tvreplay", "press a");
    controller->reloadFiles();
    write(root.path() / "case.tvreplay", "press a");
    // A file outside the folder can be played, but it must not join the list.
    const auto outside = controller->play(root.path() / "case.tvreplay", 0);
    ASSERT_TRUE(outside);
    clock.advance(1s);
    EXPECT_EQ(outside->result(), Result::completed());
    ASSERT_EQ(controller->files().size(), 1u);
    EXPECT_EQ(controller->files()[0].url, folder / "inside.tvreplay");

    // A file added since the last reload joins the list when played.
    write(folder / "added.tvreplay", "press a");
    controller->play(folder / "added.tvreplay", 0);
    clock.advance(1s);
    EXPECT_EQ(controller->files().size(), 2u);
    // The new file is sorted into place by name, ahead of "inside.tvreplay", and not added at the
    // end.
    EXPECT_EQ(controller->files()[0].url, folder / "added.tvreplay");
}

TEST_F(ShortcutReplayControllerTest, AFileEditedIntoAnInvalidOneIsRefused) {
    write(folder / "a.tvreplay", "press a");
    controller->reloadFiles();
    write(folder / "a.tvreplay", "press a\nhop");
    // Playing reads the file again instead of trusting the listed scenario, which was valid at the
    // last reload. The refusal also updates the listed entry, so the page shows the same error.
    EXPECT_FALSE(controller->play(folder / "a.tvreplay", 0));
    EXPECT_EQ(controller->statusMessage().value(), "Fix a.tvreplay before playing: Line 2: Unknown command 'hop'.");
    EXPECT_EQ(controller->files()[0].validation, ShortcutReplayFileValidation::invalid("Line 2: Unknown command 'hop'."));
    EXPECT_FALSE(controller->isPlaying());
}

TEST_F(ShortcutReplayControllerTest, PlayAndWaitReportsEachEnding) {
    using Step = ShortcutReplayStep;
    const ShortcutReplayScenario scenario{.name = "Case", .steps = {Step::press({"a"}), Step::wait(100)}};
    // playAndWait is a coroutine, so a spawned task awaits it here; the clock step that follows
    // lets it run up to its first wait.
    auto completed = spawn(context, [&]() -> Task<Result> { co_return co_await controller->playAndWait(scenario, 0); });
    clock.advance(0ms);
    EXPECT_EQ(controller->currentStepMessage().value(), "Step 1 of 2: Press a");
    clock.advance(1s);
    EXPECT_EQ(completed.result(), Result::completed());

    const ShortcutReplayScenario invalid{.name = "Bad", .steps = {Step::up("nokey")}};
    auto refused = spawn(context, [&]() -> Task<Result> { co_return co_await controller->playAndWait(invalid, 0); });
    clock.advance(0ms);
    // A scenario that fails validation ends at once with the reason in the result, so a caller can
    // tell it from a replay that was stopped.
    EXPECT_EQ(refused.result(), Result::notStarted("Fix Bad before playing: Step 1 uses unsupported key 'nokey'."));

    auto cancelled = spawn(context, [&]() -> Task<Result> { co_return co_await controller->playAndWait(scenario, 0); });
    clock.advance(50ms);
    EXPECT_TRUE(controller->isPlaying());
    // Cancelling the waiting task stops the replay itself, with the same result and status line as
    // a call to stop.
    cancelled.cancel();
    clock.advance(0ms);
    EXPECT_EQ(cancelled.result(), Result::stopped());
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(controller->statusMessage().value(), "Replay stopped. Released all keys.");
    // Scenarios handed over directly have no file, so none of these runs adds to the list.
    EXPECT_TRUE(controller->files().empty());
}

TEST_F(ShortcutReplayControllerTest, PausesFollowKeyStepsOnly) {
    write(folder / "gaps.tvreplay", "defaults gap=100\nwait 0\nwait 50\nnote x\npress a for 0\nrelease all");
    const auto playback = controller->play(folder / "gaps.tvreplay", 0);
    clock.advance(0ms);
    // The total is 250 ms: 50 for the second wait and a gap of 100 after each of the two key
    // steps, press and release. The waits and the note add no gap, so the replay is still running
    // at 249.
    clock.advance(249ms);
    EXPECT_FALSE(playback->isDone());
    clock.advance(1ms);
    EXPECT_EQ(playback->result(), Result::completed());
    EXPECT_EQ(controller->currentStepMessage().value(), std::nullopt);
}

// The tray hears only what it shows (the files and whether a replay plays), not every step's
// status line; the page hears everything.
TEST_F(ShortcutReplayControllerTest, TheTrayHearsOnlyTheFilesAndWhetherAReplayPlays) {
    // With no gap, the steps follow each other closely and differ mainly in their step lines, the
    // changes the tray is not to hear.
    write(folder / "steps.tvreplay", "defaults gap=0\npress a\npress b\nnote x\nwait 10\npress c");
    int trayChanges = 0;
    int pageChanges = 0;
    const auto tray = controller->observeChanges([&] { ++trayChanges; });
    const auto page = controller->observeAnyChange([&] { ++pageChanges; });
    controller->reloadFiles();
    EXPECT_EQ(trayChanges, 1) << "the list";
    const auto playback = controller->play(folder / "steps.tvreplay", 0);
    clock.advance(1s);
    EXPECT_EQ(playback->result(), Result::completed());
    // Playing a file that is already listed and unchanged adds no second notice for the list, so
    // the count is 1 + 1 + 1.
    EXPECT_EQ(trayChanges, 3) << "the list, then playing and no longer playing";
    // A loose lower bound: it tells apart the two kinds of observer without fixing how many lines
    // a step produces.
    EXPECT_GT(pageChanges, 8) << "every step line";
}

// A long run of steps that never wait gives the main loop its turns: Stop is served in the middle
// of it, not after the last step.
TEST_F(ShortcutReplayControllerTest, ALongRunOfStepsThatDoNotWaitCanBeStopped) {
    using Step = ShortcutReplayStep;
    struct Case {
        std::string name;
        Step step;
    };
    const std::vector<Case> cases{{"waits of no time", Step::wait(0)}, {"notes", Step::note("x")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither kind of step sets a timer that would hand control back by itself, so the replay
        // has to give way of its own accord.
        ShortcutReplayScenario scenario{.name = "Long", .steps = std::vector<Step>(10'000, c.step)};
        const auto playback = controller->play(std::move(scenario), 0);
        ASSERT_TRUE(playback);
        // Three single turns are enough to get the replay going but must not finish 10,000 steps,
        // which leaves a point where stop can take effect.
        for (int turn = 0; turn < 3; ++turn) executor.runOne();
        EXPECT_FALSE(playback->isDone()) << "the replay ran to its end in one turn of the main loop";
        controller->stop();
        // No clock advance is needed, since nothing in the scenario waits for time to pass.
        executor.runUntilIdle();
        EXPECT_EQ(playback->result(), Result::stopped());
        EXPECT_FALSE(controller->isPlaying());
    }
}

TEST_F(ShortcutReplayControllerTest, ShutdownEndsEverythingOnceAndRefusesNewReplays) {
    write(folder / "a.tvreplay", "down a\nwait 10s");
    controller->setKeystrokeOverlayMode(Mode::alwaysOn);
    controller->play(folder / "a.tvreplay", 0);
    clock.advance(10ms);
    controller->shutdown();
    // The second call must change nothing: the monitor's stop and the overlay's end are each seen
    // once below.
    controller->shutdown();
    EXPECT_EQ(monitor.stops, 1);
    EXPECT_EQ(std::ranges::count(overlay.calls, std::string("endPersistent")), 1);
    EXPECT_TRUE(poster.pressedKeys().empty());
    EXPECT_FALSE(controller->play(folder / "a.tvreplay", 0));
    // After shutdown the mode can still be chosen and its stored flag stays true, but the monitor
    // is not started again, so the count remains 1.
    controller->setKeystrokeOverlayMode(Mode::alwaysOn);
    EXPECT_EQ(monitor.starts, 1);
    EXPECT_EQ(defaults.value(Controller::showsPersistentKeystrokeOverlayKey), true);
}

}  // namespace
}  // namespace torvane::shortcut_replay_controller_tests
