// The Shortcut Replay page over a real replay controller (its poster on the simulated keyboard, on
// the manual clock): the page's model without a window, then the page drawn in the settings window.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <filesystem>
#include <fstream>

#include "Features/Settings/Views/SettingsViewFixture.hpp"
#include "Features/ShortcutReplay/ShortcutReplayController.hpp"
#include "Features/ShortcutReplay/ShortcutReplayEventPoster.hpp"
#include "Features/ShortcutReplay/ShortcutReplayTestSupport.hpp"
#include "Features/ShortcutReplay/Views/ShortcutReplaySettingsModel.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"

namespace torvane::shortcut_replay_settings_page_tests {
namespace {

namespace fs = std::filesystem;

// Reports a successful start without watching the keyboard, so tests can pick overlay modes with
// no key source behind them.
class IdleKeystrokeMonitor final : public ShortcutReplayKeystrokeMonitoring {
public:
    bool start() override { return true; }
    void stop() override {}
};

// Callbacks from the model's services and from the controller write to one pageCalls list, so a
// test can check which actions left the page and in what order. The model is made in SetUp and not
// as an initialized member, because the store has to be made and the feature switched on first.
class ShortcutReplaySettingsPageTest : public testing::SettingsViewFixture {
protected:
    void SetUp() override {
        SettingsViewFixture::SetUp();
        makeStore();
        store->setShortcutReplayEnabled(true);
        // The two permissions answer a request differently on purpose: accessibility becomes
        // granted at once, while input monitoring returns false and keeps its flag. The status
        // lambdas read the flags at each call, so a test can change a permission by setting a
        // bool.
        model = std::make_unique<ShortcutReplaySettingsModel>(ShortcutReplaySettingsServices{
            .controller = controller,
            .accessibility = {.status = [this] { return accessibilityGranted ? PermissionStatus::granted
                                                                              : PermissionStatus::deniedOrNotDetermined; },
                              .requestPrompt = [this] { pageCalls.push_back("request accessibility"); accessibilityGranted = true; },
                              .openSystemSettings = [this] { pageCalls.push_back("settings accessibility"); }},
            .inputMonitoring = {.status = [this] { return inputMonitoringGranted ? PermissionStatus::granted
                                                                                  : PermissionStatus::deniedOrNotDetermined; },
                                .requestPrompt = [this] { pageCalls.push_back("request input monitoring"); return false; },
                                .openSystemSettings = [this] { pageCalls.push_back("settings input monitoring"); }},
            .openFile = [this](const fs::path& file) { pageCalls.push_back("open " + file.filename().string()); },
        });
        // A plain pointer for the base fixture; the unique_ptr here keeps ownership.
        shortcutReplayModel = model.get();
    }
    // The reverse of the usual order: the base goes first because it holds a plain pointer to the
    // model, and the model is freed after that.
    void TearDown() override {
        SettingsViewFixture::TearDown();
        model.reset();
    }

    // Does not make the folder. If it is missing, the stream fails to open and the text is dropped
    // without an error, so a test must create the folder or show the page first.
    void write(const std::string& name, std::string_view text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // Fetches the list anew at each call, so the row reflects the model's present state. The index
    // must be in range, which is why tests assert the size first.
    QVariantMap file(int index) const { return model->files().at(index).toMap(); }
    // Row 0 is Accessibility and row 1 is Input Monitoring.
    QVariantMap permission(int index) const { return model->permissions().at(index).toMap(); }
    // Moving the clock makes timers due; draining the executor then runs the work they release, so
    // the state can be checked as soon as this returns.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        executor.runUntilIdle();
    }

    // One permission starts granted and the other not, so both forms of a permission row appear
    // without further setup.
    bool accessibilityGranted = true;
    bool inputMonitoringGranted = false;
    std::vector<std::string> pageCalls;
    // Just a path below the fixture's directory. Nothing creates it here, which lets a test see
    // the page make it.
    fs::path folder = directory.path() / "Shortcut Replays";
    os::SimulatedKeyboard keyboard{clock, executor, [] { return true; }};
    // Its consumedKeyCodes stays empty, so it answers false for each replayed key.
    testing::RecordingHotkeyDriver engine;
    IdleKeystrokeMonitor monitor;
    ShortcutReplayEventPoster poster{{.keyEvents = keyboard,
                                      .hotkeyDriver = &engine,
                                      .keystrokeVisualizer = nullptr,
                                      .frontmostProcessIdentifier = [] { return std::nullopt; }}};
    // Comes after the keyboard, engine, monitor and poster, and before the model that is given it,
    // so construction and destruction both follow the direction of use.
    ShortcutReplayController controller{{.folderURL = folder,
                                         .eventPoster = poster,
                                         .keystrokeVisualizer = nullptr,
                                         .keystrokeMonitor = monitor,
                                         .userDefaults = userDefaults,
                                         .context = TaskContext(executor, clock),
                                         .openFolder = [this](const fs::path&) { pageCalls.push_back("open folder"); return true; },
                                         .revealFile = [this](const fs::path& file) {
                                             pageCalls.push_back("reveal " + file.filename().string());
                                         }}};
    std::unique_ptr<ShortcutReplaySettingsModel> model;
};

TEST_F(ShortcutReplaySettingsPageTest, ShowingThePageListsTheFolderAndReadsBothPermissions) {
    // Building the model does not read the folder; pageShown does.
    EXPECT_EQ(model->statusMessage(), "Shortcut replay files have not been loaded yet.");
    model->pageShown();
    EXPECT_TRUE(fs::is_directory(folder)) << "the first showing makes the folder";
    EXPECT_TRUE(model->files().isEmpty());
    EXPECT_EQ(model->statusMessage(), "No replay files found.");
    EXPECT_EQ(model->folderPath().toStdString(), folder.string());

    EXPECT_EQ(permission(0)["label"], "Accessibility: Enabled");
    EXPECT_TRUE(permission(0)["isGranted"].toBool());
    EXPECT_EQ(permission(1)["label"], "Input Monitoring: Not Enabled");
    EXPECT_FALSE(permission(1)["isGranted"].toBool());

    // Nothing polls: a permission granted elsewhere shows at the next showing.
    inputMonitoringGranted = true;
    // The flag has changed but the row has not, because the model keeps its last reading until it
    // reads again.
    EXPECT_EQ(permission(1)["label"], "Input Monitoring: Not Enabled");
    // Attached after the first showing, so the count of 1 below belongs to the second showing
    // alone.
    QSignalSpy permissionsChanged(model.get(), &ShortcutReplaySettingsModel::permissionsChanged);
    model->pageShown();
    EXPECT_EQ(permission(1)["label"], "Input Monitoring: Enabled");
    EXPECT_EQ(permissionsChanged.count(), 1);
}

TEST_F(ShortcutReplaySettingsPageTest, PermissionButtonsReachTheirOwnPermissionAndTheRowFollows) {
    accessibilityGranted = false;
    model->pageShown();
    ASSERT_EQ(permission(0)["label"], "Accessibility: Not Enabled");
    model->requestPermission(0);
    EXPECT_EQ(permission(0)["label"], "Accessibility: Enabled") << "read again after the request";
    model->openPermissionSettings(0);
    model->requestPermission(1);
    model->openPermissionSettings(1);
    // There are two rows, so 2 and -1 are just outside the range at either end. Both calls must do
    // nothing, and the list of exactly four calls below proves it.
    model->requestPermission(2);
    model->openPermissionSettings(-1);
    EXPECT_EQ(pageCalls, (std::vector<std::string>{"request accessibility", "settings accessibility",
                                                   "request input monitoring", "settings input monitoring"}));
}

TEST_F(ShortcutReplaySettingsPageTest, RowsShowEachFilesTitleNameAndValidation) {
    fs::create_directories(folder);
    // Called with false, this must not reveal the new file: pageCalls is later expected to hold a
    // single "open" line.
    controller.createExampleFile(false);
    write("10-broken.tvreplay", "name \"Broken\"\npress nosuchkey\n");
    write("2-folder.json", "{\"name\": ");
    // A directory with a replay file's extension, and below it a plain file with another
    // extension. Neither may be listed, so five entries in the folder give three rows.
    fs::create_directories(folder / "3-subfolder.json");
    write("notes.txt", "not a replay");
    model->validateFiles();

    // The rows come in natural number order: 2-folder stands before 10-broken, although a plain
    // text comparison would put "10" first. The example follows because its name starts with a
    // letter.
    ASSERT_EQ(model->files().size(), 3);
    EXPECT_EQ(file(0)["title"], "2-folder") << "undecodable: the file name without its extension";
    EXPECT_EQ(file(0)["fileName"], "2-folder.json");
    EXPECT_FALSE(file(0)["isValid"].toBool());
    EXPECT_FALSE(file(0)["summary"].toString().isEmpty());

    EXPECT_EQ(file(1)["title"], "Broken") << "decoded but invalid: the scenario's name";
    EXPECT_EQ(file(1)["fileName"], "10-broken.tvreplay");
    EXPECT_FALSE(file(1)["isValid"].toBool());
    // Model rows and controller files share their indexes, so row 1 can be checked against
    // files()[1].
    EXPECT_EQ(file(1)["summary"].toString().toStdString(), controller.files()[1].validation.summary());

    EXPECT_EQ(file(2)["title"], "Quick Layout Demo");
    EXPECT_EQ(file(2)["fileName"], "quick-layout-demo.tvreplay");
    EXPECT_EQ(file(2)["summary"], "11 steps");
    EXPECT_TRUE(file(2)["isValid"].toBool());
    EXPECT_EQ(model->statusMessage(), "Loaded 3 replay files. 2 need fixes.");

    model->openFile(1);
    // Row 7 does not exist, so just one "open" call may be recorded.
    model->openFile(7);
    EXPECT_EQ(pageCalls, std::vector<std::string>{"open 10-broken.tvreplay"});
}

TEST_F(ShortcutReplaySettingsPageTest, PlayFromARowRunsTheReplayAndStopEndsIt) {
    model->pageShown();
    model->createExample();
    EXPECT_EQ(pageCalls, std::vector<std::string>{"reveal quick-layout-demo.tvreplay"});
    EXPECT_EQ(model->statusMessage(), "Created quick-layout-demo.tvreplay. Edit it, reload, then play it.");
    ASSERT_EQ(model->files().size(), 1);

    // Attached after the example was created, so the signals counted come from play alone.
    QSignalSpy changed(model.get(), &ShortcutReplaySettingsModel::changed);
    // Returns at once with the countdown showing. The clock has not moved, so the replay itself
    // has not begun.
    model->play(0);
    EXPECT_TRUE(model->isPlaying());
    EXPECT_EQ(model->currentStepMessage(), "Starting in 1 second...");
    EXPECT_EQ(model->statusMessage(), "Starting Quick Layout Demo...");
    EXPECT_GT(changed.count(), 0);
    model->play(0);
    EXPECT_EQ(model->statusMessage(), "Starting Quick Layout Demo...") << "a second play while playing changes nothing";

    advance(std::chrono::milliseconds(1000));  // the start delay, then the note, into the first wait
    EXPECT_TRUE(model->currentStepMessage().startsWith("Step 2 of 11: ")) << model->currentStepMessage().toStdString();
    model->stop();
    // Lets the stopped playback task run to its end before the final state is checked.
    executor.runUntilIdle();
    EXPECT_FALSE(model->isPlaying());
    EXPECT_TRUE(model->currentStepMessage().isEmpty());
    EXPECT_EQ(model->statusMessage(), "Replay stopped. Released all keys.");
}

TEST_F(ShortcutReplaySettingsPageTest, OptionsWriteTheControllerAndSurviveARestart) {
    EXPECT_EQ(model->overlayModeTitles(), (QStringList{"Off", "On during replay", "On"}));
    EXPECT_EQ(model->overlayAnchorTitles(), (QStringList{"Top", "Center", "Bottom"}));
    EXPECT_EQ(model->hyperKeyLabelTitles(), (QStringList{"Hyper", "Caps Lock", "Right Super"}));
    EXPECT_EQ(model->overlayModeIndex(), 0);
    EXPECT_EQ(model->overlayAnchorIndex(), 1);
    EXPECT_EQ(model->hyperKeyLabelIndex(), 0);

    model->setOverlayModeIndex(2);
    model->setOverlayAnchorIndex(2);
    model->setHyperKeyLabelIndex(1);
    // Each picker has three entries, 0 to 2, so 3 and -1 are out of range and must leave the
    // earlier choices of 2 in place.
    model->setOverlayModeIndex(3);
    model->setOverlayAnchorIndex(-1);
    EXPECT_EQ(model->overlayModeIndex(), 2);
    EXPECT_EQ(model->overlayAnchorIndex(), 2);
    EXPECT_EQ(model->hyperKeyLabelIndex(), 1);

    // A second controller on the same userDefaults plays the part of a restart. It has been told
    // nothing directly, so what it reports must come from the stored values: mode index 2 is
    // alwaysOn, anchor index 2 is bottom and label index 1 is capsLock.
    ShortcutReplayController restarted{{.folderURL = folder, .eventPoster = poster, .keystrokeVisualizer = nullptr,
                                        .keystrokeMonitor = monitor, .userDefaults = userDefaults,
                                        .context = TaskContext(executor, clock)}};
    EXPECT_EQ(restarted.keystrokeOverlayMode().value(), ShortcutReplayKeystrokeOverlayMode::alwaysOn);
    EXPECT_EQ(restarted.keystrokeOverlayAnchor().value(), ShortcutReplayKeystrokeOverlayAnchor::bottom);
    EXPECT_EQ(restarted.hyperKeyLabel().value(), ShortcutReplayHyperKeyLabel::capsLock);
}

// The page in the settings window: listed in the sidebar only with the profile's switch on, the
// empty folder's help text, a file row's Play that disables itself while the replay runs, and the
// Stop button that ends it.
TEST_F(ShortcutReplaySettingsPageTest, ThePageDrawsTheControllersStateAndPlaysFromARow) {
    // Reads the sections afresh at each call, so the same check serves before and after the
    // profile's switch is turned off.
    const auto listsReplay = [this] {
        for (const auto& entry : sidebarModel->sections()) {
            if (entry.toMap()["section"] == "shortcutReplay") return true;
        }
        return false;
    };
    const bool dark = qEnvironmentVariable("TORVANE_VIEW_APPEARANCE") == "dark";
    if (dark) useDarkPalette();
    loadAt(SettingsSection::shortcutReplay, 900);
    ASSERT_NE(item("shortcutReplayPage"), nullptr);
    EXPECT_TRUE(listsReplay());
    EXPECT_TRUE(item("noReplayFilesText")->isVisible());
    EXPECT_EQ(item("replayStatusMessage")->property("text"), "No replay files found.");
    EXPECT_FALSE(item("replayStepMessage")->isVisible());
    EXPECT_FALSE(item("stopReplayButton")->isVisible());
    EXPECT_FALSE(item("permissionRow0Request")->isVisible()) << "a granted permission has nothing to ask for";
    EXPECT_TRUE(item("permissionRow1Request")->isVisible());
    shoot("settings-shortcut-replay-empty");

    click(item("createExampleButton"));
    // Works because the page has already made the folder. The new file is not listed until the
    // reload button is clicked.
    write("broken.tvreplay", "name \"Broken\"\npress nosuchkey\n");
    click(item("reloadButton"));
    ASSERT_NE(item("replayFileRow1"), nullptr);
    EXPECT_FALSE(item("noReplayFilesText")->isVisible());
    EXPECT_FALSE(item("replayFileRow0Play")->isVisible()) << "an invalid file has no Play";
    EXPECT_TRUE(item("replayFileRow0Open")->isVisible());
    // "broken" sorts before "quick-layout-demo", so the invalid file takes row 0 and the playable
    // example moves to row 1.
    auto* play = item("replayFileRow1Play");
    ASSERT_TRUE(play->isVisible());
    shoot("settings-shortcut-replay");

    click(play);
    // Looks the button up again instead of using the earlier pointer, so the check does not depend
    // on the row's items outliving the click.
    EXPECT_FALSE(item("replayFileRow1Play")->isEnabled()) << "disabled while the replay plays";
    EXPECT_TRUE(item("stopReplayButton")->isVisible());
    // One second uses up the start delay, after which the step message has something to show. The
    // settle that follows lets the view catch up with the model.
    advance(std::chrono::milliseconds(1000));
    settle();
    EXPECT_TRUE(item("replayStepMessage")->isVisible());
    shoot("settings-shortcut-replay-playing");
    click(item("stopReplayButton"));
    // The executor finishes the stopped replay first and settle then updates the view; the button
    // checks need both.
    executor.runUntilIdle();
    settle();
    EXPECT_FALSE(item("stopReplayButton")->isVisible());
    EXPECT_TRUE(item("replayFileRow1Play")->isEnabled());

    store->setShortcutReplayEnabled(false);
    EXPECT_FALSE(listsReplay()) << "the profile's switch takes the page out of the sidebar";
}

// Closing the window and showing it again keeps the page selected and its view made: the files
// written meanwhile are listed all the same.
TEST_F(ShortcutReplaySettingsPageTest, ShowingTheWindowAgainOnThePageListsNewFiles) {
    fs::create_directories(folder);
    loadAt(SettingsSection::shortcutReplay, 900);
    EXPECT_TRUE(item("noReplayFilesText")->isVisible());
    view->hide();
    windowModel->windowHidden();
    // Written while the window is hidden. No reload is asked for below, so the file can be listed
    // just because showing the window reads the folder again.
    write("later.tvreplay", "name \"Later\"\npress a\n");
    view->show();
    windowModel->windowShown();
    settle();
    ASSERT_EQ(model->files().size(), 1);
    EXPECT_EQ(file(0)["fileName"], "later.tvreplay");
    EXPECT_FALSE(item("noReplayFilesText")->isVisible());
}

// The keyboard alone: Tab reaches the anchor picker, whose arrow keys choose, and a row's Play,
// which Space presses; every control carries its name for a screen reader.
TEST_F(ShortcutReplaySettingsPageTest, TheKeyboardAloneChoosesAnOptionAndPlaysAFile) {
    fs::create_directories(folder);
    controller.createExampleFile(false);
    loadAt(SettingsSection::shortcutReplay, 900);
    ASSERT_NE(item("replayFileRow0Play"), nullptr);

    auto* anchor = item("overlayAnchorPicker");
    ASSERT_TRUE(focusByTab(anchor));
    EXPECT_EQ(accessibleName(anchor), "Overlay anchor");
    // The anchor starts at Center, index 1, so one step to the right gives Bottom, index 2.
    QTest::keyClick(view.get(), Qt::Key_Right);
    settle();
    EXPECT_EQ(controller.keystrokeOverlayAnchor().value(), ShortcutReplayKeystrokeOverlayAnchor::bottom);
    // Stored under the anchor's name and not its index, so reordering the picker would not change
    // the meaning of a saved choice.
    EXPECT_EQ(userDefaults.string(ShortcutReplayController::keystrokeOverlayAnchorKey), "bottom");

    auto* play = item("replayFileRow0Play");
    EXPECT_EQ(accessibleName(play), "Play Quick Layout Demo");
    ASSERT_TRUE(focusByTab(play));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    EXPECT_TRUE(controller.isPlaying());
    EXPECT_EQ(accessibleName(item("stopReplayButton")), "Stop Replay");
    // Ends the replay and drains its task, so that nothing is still playing when the fixture is
    // torn down.
    controller.stop();
    executor.runUntilIdle();
}

// A whole Tab walk over a page with files: every control is a stop with a name and a focus ring.
TEST_F(ShortcutReplaySettingsPageTest, EveryControlIsATabStopWithItsName) {
    fs::create_directories(folder);
    // One valid and one invalid file, because their rows offer different controls: an invalid file
    // has no Play.
    write("a.tvreplay", "name \"A\"\npress a\n");
    write("broken.tvreplay", "name \"Broken\"\npress nosuchkey\n");
    loadAt(SettingsSection::shortcutReplay, 900);
    const auto stops = walkEveryControl("shortcutReplayPage");
    EXPECT_GE(stops.size(), 8u);
}

// In the smallest window the page with its files is taller than its pane: each Tab stop,
// forwards and back, is scrolled into sight (`walkPage` checks every one).
TEST_F(ShortcutReplaySettingsPageTest, InTheSmallestWindowTabScrollsToEveryStop) {
    fs::create_directories(folder);
    // Four files add enough rows to overflow the pane at the height of 620 below, where the other
    // tests use 900.
    for (const char* name : {"a", "b", "c", "d"}) write(std::string(name) + ".tvreplay", "press a\n");
    loadAt(SettingsSection::shortcutReplay, 620);
    EXPECT_GE(walkPage("shortcutReplayPage").size(), 8u);
}

}  // namespace
}  // namespace torvane::shortcut_replay_settings_page_tests
