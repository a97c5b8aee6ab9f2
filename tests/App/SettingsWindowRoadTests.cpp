// What is made in the settings window reaches the running program: the window's view models, made
// by the shell over the container as in the program, on the default simulated desktop with a
// manual clock; keys are pressed on the simulated keyboard and commands come through the tool.

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "App/AppRegressionHarness.hpp"
#include "App/AppShell.hpp"
#include "App/MenuBarMenu.hpp"
#include "App/SettingsScene.hpp"
#include "AppContainerTestSupport.hpp"
#include "Features/AppShortcuts/Bindings/Views/AppShortcutsPageModel.hpp"
#include "Features/AppShortcuts/Bindings/Views/FinderDestinationSectionModel.hpp"
#include "Features/AppShortcuts/Bindings/Views/ShortcutGroupEditorModel.hpp"
#include "Features/CommandAPI/CommandLineToolName.hpp"
#include "Features/Onboarding/Views/WelcomeOnboardingModel.hpp"
#include "Features/Regression/RegressionCatalog.hpp"
#include "Features/Regression/Views/RegressionSettingsModel.hpp"
#include "Features/Settings/Views/AdvancedSettingsModel.hpp"
#include "Features/Settings/Views/LayoutSettingsModel.hpp"
#include "Features/Settings/Views/ProfileManagementModel.hpp"
#include "Features/Settings/Views/SettingsPagesModel.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "ProgramDriving.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane::settings_window_road_tests {
namespace {

namespace vk = os::vk;
using namespace std::chrono_literals;

class SettingsWindowRoadTest : public AppContainerTest {
protected:
    void SetUp() override {
        AppContainerTest::SetUp();
        for (const char* name : {"XCODE_RUNNING_FOR_PREVIEWS", "XCODE_RUNNING_FOR_PLAYGROUNDS"}) environment_.set(name, std::nullopt);
    }
    void TearDown() override { testing::quitShell(shell_); }

    // Launches the program (no session bus, no desktop entry) and opens its settings window,
    // which makes the views' models. The opening ends on the program's clock: a moment later the
    // window coordinator's last attempt brings the window forward and reopens the program. A
    // user's first key comes after that, so the test waits for it too: still due, it would take the
    // front from an app a press had just brought forward whenever the test's waits (for the app
    // scan, say) moved the clock that far.
    AppContainer& launch() {
        auto containerOptions = options();
        containerOptions.clock = &clock_;
        shell_ = testing::launchShellWithoutBus(processInfo_, containerOptions);
        auto& container = *shell_->container();
        container.windowCoordinator().showSettings(SettingsSection::apps);
        settle();
        const auto ownProcess = container.currentApplication().processIdentifier();
        EXPECT_TRUE(runUntil([&] {
            return std::ranges::any_of(container.desktop().journal(os::DesktopEventKind::applicationOpened),
                                       [&](const os::DesktopEvent& event) { return event.pid == ownProcess; });
        })) << "the opening's last attempt reopens the program";
        settle();
        return container;
    }
    SettingsScene& scene() { return shell_->settingsScene(); }
    static void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }

    // The chord of the base layer's Hyper modifiers (Command, Control and Option) with `key`.
    void pressShortcut(os::KeyCode key) {
        shell_->container()->desktop().keyboard().typeChord({vk::command, vk::control, vk::option}, key);
    }
    std::optional<std::string> frontmostName() {
        auto& desktop = shell_->container()->desktop();
        const auto pid = desktop.frontmostApp();
        if (!pid) return std::nullopt;
        for (const auto& app : desktop.description().apps) {
            if (app.pid == pid) return app.name;
        }
        return std::nullopt;
    }
    testing::ToolAnswer runTool(const std::vector<std::string>& arguments) {
        return testing::runToolWhileLoopTurns(arguments, socketPath());
    }
    // The Apps list's row of an app, by its name.
    static std::optional<int> rowOf(const AppShortcutsPageModel& apps, const std::string& name) {
        for (int row = 0; row < apps.rowCount(); ++row) {
            if (apps.viewData().rows[static_cast<std::size_t>(row)].app.localizedName == name) return row;
        }
        return std::nullopt;
    }
    bool runUntil(const std::function<bool()>& done) { return testing::processEventsWhileClockRuns(clock_, done); }
    os::FakeProcessInfo processInfo_;
    ManualExecutor unusedExecutor_;
    ManualClock clock_{unusedExecutor_};
    std::unique_ptr<AppShell> shell_;
};

// A profile made and renamed in the management sheet is listed by the tray menu's Profile submenu
// and by the tool's `profiles list`, both reading the one store; choosing it in the sheet checks it
// in the menu and makes it the tool's current profile.
TEST_F(SettingsWindowRoadTest, AProfileMadeInTheSheetReachesTheTrayMenuAndTheTool) {
    auto& container = launch();
    auto* sheet = scene().profilesModel();
    ASSERT_NE(sheet, nullptr);
    sheet->reset();
    sheet->createEmpty();
    const auto summaries = container.settings().profileSummaries();
    const auto made = std::ranges::find(summaries, std::string("New Profile"), &SettingsProfileSummary::name);
    ASSERT_NE(made, summaries.end());
    sheet->commitRename(QString::fromStdString(made->id), "Studio");
    sheet->activate(QString::fromStdString(made->id));
    settle();

    ASSERT_NE(shell_->trayIcon(), nullptr);
    const auto& items = shell_->trayIcon()->items();
    const auto profileMenu = std::ranges::find(items, std::string("Profile"), &MenuBarItem::title);
    ASSERT_NE(profileMenu, items.end());
    const auto studio = std::ranges::find(profileMenu->items, std::string("Studio"), &MenuBarItem::title);
    ASSERT_NE(studio, profileMenu->items.end());
    EXPECT_EQ(studio->checked, true);
    EXPECT_EQ(studio->command, MenuBarCommand::activateProfile(made->id));

    const auto list = runTool({"profiles", "list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("Studio"), std::string::npos) << list.out;
    const auto current = runTool({"--json", "profiles", "current"});
    EXPECT_NE(current.out.find(R"("name":"Studio")"), std::string::npos) << current.out;
}

// A group made in the Apps page's editor, with two running apps and a shortcut, is registered at
// once: its shortcut brings the first member forward, then the next.
TEST_F(SettingsWindowRoadTest, AGroupMadeInTheEditorCyclesItsAppsByItsShortcut) {
    auto& container = launch();
    auto* apps = scene().appsModel();
    ASSERT_NE(apps, nullptr);
    // The editor offers the installed apps, which a scan on a queue of its own finds first.
    apps->pageShown();
    ASSERT_TRUE(runUntil([&] { return !container.coordinator().applicationCatalog().installedApps().empty(); }));
    apps->createShortcutGroup();
    settle();
    auto* editor = apps->groupEditor();
    ASSERT_NE(editor, nullptr);
    editor->setName("Writing");
    editor->addApp("bundle:org.example.terminal");
    editor->addApp("bundle:org.example.texteditor");
    editor->recordShortcut(vk::g, "G", 0);
    settle();
    ASSERT_EQ(editor->members().size(), 2);
    ASSERT_NE(frontmostName(), "Terminal");

    for (const char* expected : {"Terminal", "Text Editor", "Terminal"}) {
        pressShortcut(vk::g);
        EXPECT_TRUE(runUntil([&] { return frontmostName() == expected; })) << frontmostName().value_or("none");
    }
    // The program's time runs on: nothing left of opening the settings window takes the front back.
    clock_.advance(1s);
    settle();
    EXPECT_EQ(frontmostName(), "Terminal");
}

// A folder added to the Finder's destinations with a shortcut opens in the file manager of the
// simulated desktop when the shortcut is pressed (nothing is opened for real).
TEST_F(SettingsWindowRoadTest, AFinderDestinationOpensItsFolderByItsShortcut) {
    auto& container = launch();
    auto* apps = scene().appsModel();
    ASSERT_NE(apps, nullptr);
    apps->pageShown();
    const auto finderRow = [&] { return rowOf(*apps, "Finder"); };
    ASSERT_TRUE(runUntil([&] { return finderRow().has_value(); }));
    apps->openApp(*finderRow());
    settle();
    ASSERT_NE(apps->detail(), nullptr);
    auto* section = apps->detail()->finderDestinations();
    ASSERT_NE(section, nullptr);
    const auto folder = root_ / "Projects";
    std::filesystem::create_directories(folder);
    section->beginAdd();
    section->chooseFolder(QUrl::fromLocalFile(QString::fromStdString(folder.string())).toString());
    section->recordEditorShortcut(vk::p, "P", 0);
    ASSERT_TRUE(section->canSave());
    section->save();
    settle();
    ASSERT_EQ(container.settings().settings().destinationBindings.size(), 1u);

    const auto opened = [&] {
        return std::ranges::any_of(container.desktop().journal(), [&](const os::DesktopEvent& event) {
            return event.kind == os::DesktopEventKind::urlsOpened && event.detail.find(folder.string()) != std::string::npos &&
                   event.detail.find("Finder") != std::string::npos;
        });
    };
    EXPECT_FALSE(opened());
    pressShortcut(vk::p);
    EXPECT_TRUE(runUntil(opened));
    EXPECT_TRUE(runUntil([&] { return frontmostName() == "Finder"; })) << "the file manager comes forward";
}

// Reload on the Advanced page after a hand edit of the settings file applies the file's profile to
// the running program (the Hyper key turns off), and Reset Defaults brings the defaults back with
// the Hyper key following them.
TEST_F(SettingsWindowRoadTest, ReloadAppliesAHandEditAndResetDefaultsBringsTheHyperKeyBack) {
    auto& container = launch();
    auto& store = container.settings();
    ASSERT_TRUE(store.settings().usesInternalHyperKey);
    auto& hyperKey = container.hyperKey().controller();
    ASSERT_EQ(hyperKey.status(), CapsLockHyperKeyStatus::active);
    auto* advanced = scene().pagesModel()->advanced();
    ASSERT_NE(advanced, nullptr);

    nlohmann::json file = {{"schemaVersion", 2}, {"global", nlohmann::json::object()},
                           {"profiles", {{{"id", store.activeProfileID()}, {"name", "By Hand"},
                                          {"settings", {{"usesInternalHyperKey", false}}}}}}};
    std::ofstream(store.file().settingsFileURL()) << file.dump(2);
    advanced->reload();
    settle();
    EXPECT_EQ(advanced->validationStatus(), "valid") << advanced->validationMessage().toStdString();
    EXPECT_FALSE(store.settings().usesInternalHyperKey);
    EXPECT_EQ(store.activeProfileName(), "By Hand");
    EXPECT_EQ(hyperKey.status(), CapsLockHyperKeyStatus::disabled) << "the running Hyper key follows the file";

    advanced->resetDefaults();
    settle();
    EXPECT_EQ(store.settings().usesInternalHyperKey, AppSettings{}.usesInternalHyperKey);
    EXPECT_EQ(hyperKey.status(), CapsLockHyperKeyStatus::active);
    std::ifstream saved(store.file().settingsFileURL());
    EXPECT_TRUE(nlohmann::json::parse(saved, nullptr, false).is_object()) << "the defaults are written";
}

// The stop turns the Hyper key off last; the welcome, which follows the key's status and refreshes
// the key every second on its Hyper page, has let go of it before: nothing of the window is
// redrawn while the services (and, after a lost display, Qt's connection) go away, and no refresh
// turns the key on again afterwards.
TEST_F(SettingsWindowRoadTest, TheWelcomeLetsGoOfTheHyperKeyBeforeTheStopTurnsItOff) {
    auto& container = launch();
    auto& hyperKey = container.hyperKey().controller();
    ASSERT_EQ(hyperKey.status(), CapsLockHyperKeyStatus::active);
    auto* welcome = scene().welcomeModel();
    ASSERT_NE(welcome, nullptr);
    welcome->setShown(true);
    welcome->primary();
    ASSERT_EQ(welcome->page(), "hyperSetup");
    QSignalSpy changes(welcome, &WelcomeOnboardingModel::changed);

    container.stop();
    EXPECT_EQ(hyperKey.status(), CapsLockHyperKeyStatus::disabled);
    EXPECT_EQ(changes.count(), 0);
    clock_.advance(3s);
    settle();
    EXPECT_EQ(hyperKey.status(), CapsLockHyperKeyStatus::disabled);
    EXPECT_EQ(changes.count(), 0);
}

// The Hyper page of the real window embeds the General page's key controls, and its refresh every
// second leaves an active key as it is: a user holding Caps Lock through three refreshes keeps
// Hyper held, and nothing is posted meanwhile (no modifier let go and pressed again).
TEST_F(SettingsWindowRoadTest, TheHyperPageRefreshLeavesAHeldHyperKeyAlone) {
    auto& container = launch();
    ASSERT_EQ(container.hyperKey().controller().status(), CapsLockHyperKeyStatus::active);
    auto* welcome = scene().welcomeModel();
    ASSERT_NE(welcome, nullptr);
    welcome->setShown(true);
    welcome->primary();
    settle();
    ASSERT_EQ(welcome->page(), "hyperSetup");
    auto* window = scene().window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(runUntil([&] { return window->rootObject()->findChild<QQuickItem*>("hyperKeyAuthorityRow") != nullptr; }));
    if (const auto folder = qEnvironmentVariable("TORVANE_VIEW_SHOTS"); !folder.isEmpty()) {
        QTest::qWait(400);
        window->grabWindow().save(QDir(folder).filePath("welcome-hyperSetup-program.png"));
    }

    auto& keyboard = container.desktop().keyboard();
    keyboard.pressKey(vk::capsLock);
    settle();
    const auto commandHeld = [&] { return keyboard.keyState(os::EventSourceStateID::combinedSessionState, vk::command); };
    ASSERT_TRUE(commandHeld()) << "Caps Lock holds Hyper";
    const auto posted = keyboard.postedEvents().size();
    for (int second = 0; second < 3; ++second) {
        clock_.advance(1s);
        settle();
    }
    EXPECT_TRUE(commandHeld());
    EXPECT_EQ(keyboard.postedEvents().size(), posted);
    EXPECT_EQ(container.hyperKey().controller().status(), CapsLockHyperKeyStatus::active);
    keyboard.releaseKey(vk::capsLock);
    EXPECT_TRUE(runUntil([&] { return !commandHeld(); })) << "let go, Hyper is released";
}

// The first-shortcut practice in the program's own window on the simulated desktop: the user
// chooses an app, records a key (a real app shortcut, registered at once), presses Caps Lock with
// it on the simulated keyboard, and the hot-key engine's firing brings the app forward and
// completes the practice; 0.65 s later the settings window is back at the welcome, whose
// "Continue" now leads on. The shortcut stays in the settings afterwards.
TEST_F(SettingsWindowRoadTest, TheFirstShortcutPracticeBringsTheChosenAppForward) {
    auto& container = launch();
    auto* welcome = scene().welcomeModel();
    ASSERT_NE(welcome, nullptr);
    welcome->setShown(true);
    welcome->primary();
    welcome->primary();
    settle();
    ASSERT_EQ(welcome->page(), "firstShortcut");
    auto* practice = welcome->shortcutPractice();
    ASSERT_NE(practice, nullptr);
    ASSERT_TRUE(runUntil([&] { return !practice->picker()->apps().isEmpty(); })) << "the installed apps are listed";
    ASSERT_FALSE(welcome->bottomBar()->isPrimaryEnabled());

    practice->chooseApp(QStringLiteral("bundle:org.example.texteditor"));
    ASSERT_EQ(practice->step(), "recordKey");
    EXPECT_EQ(practice->cardTitle(), "Give Text Editor a key");
    practice->recordShortcut(static_cast<int>(vk::y), QStringLiteral("y"), 0);
    ASSERT_EQ(practice->step(), "pressShortcut") << practice->recorder()->recordKeyNotice().toStdString();
    EXPECT_EQ(practice->cardText(), "Press Caps Lock + Y to bring Text Editor forward.");
    ASSERT_NE(frontmostName(), "Text Editor");

    auto& keyboard = container.desktop().keyboard();
    keyboard.pressKey(vk::capsLock);
    settle();
    keyboard.tapKey(vk::y);
    settle();
    keyboard.releaseKey(vk::capsLock);
    ASSERT_TRUE(runUntil([&] { return practice->step() == "complete"; })) << "the engine's firing completes the practice";
    EXPECT_EQ(frontmostName(), "Text Editor");
    ASSERT_TRUE(welcome->journey().shortcutSummary.has_value());
    EXPECT_EQ(*welcome->journey().shortcutSummary,
              (WelcomeAppShortcutSummary{"bundle:org.example.texteditor", "Text Editor", "Caps Lock + Y"}));
    EXPECT_TRUE(welcome->bottomBar()->isPrimaryEnabled());
    EXPECT_EQ(practice->cardText(), "From any app, Caps Lock + Y now brings Text Editor forward.");

    ASSERT_TRUE(runUntil([&] {
        return container.settingsRouter().selection().value() == SettingsSection::welcome && frontmostName() == "Torvane";
    })) << "the settings window comes back at the welcome";

    welcome->primary();
    EXPECT_EQ(welcome->page(), "windows");
    const auto& bindings = container.settings().settings().bindings;
    EXPECT_TRUE(std::ranges::any_of(bindings, [](const AppBinding& binding) {
        return binding.app.bundleIdentifier == "org.example.texteditor" && binding.keyBinding.keyCode == vk::y;
    })) << "the practised shortcut stays";
}

// "Skip practice" leaves the page without a summary; the windows page follows, and going back
// opens the practice anew at the app choice.
TEST_F(SettingsWindowRoadTest, SkippingTheFirstShortcutPracticeMovesOnWithoutASummary) {
    launch();
    auto* welcome = scene().welcomeModel();
    ASSERT_NE(welcome, nullptr);
    welcome->setShown(true);
    welcome->primary();
    welcome->primary();
    ASSERT_EQ(welcome->page(), "firstShortcut");
    EXPECT_EQ(welcome->bottomBar()->secondaryTitle(), "Skip practice");
    welcome->secondary();
    EXPECT_EQ(welcome->page(), "windows");
    EXPECT_TRUE(welcome->journey().skippedShortcutPractice);
    EXPECT_EQ(welcome->journey().shortcutSummary, std::nullopt);
    EXPECT_FALSE(welcome->shortcutPractice()->isActive()) << "the practice stops listening";
    welcome->back();
    EXPECT_EQ(welcome->shortcutPractice()->step(), "chooseApp");
    EXPECT_TRUE(welcome->shortcutPractice()->isActive());
}

// One change in the window makes one registration pass, of what the change touches only: a
// recorded shortcut registers that one hot key and no other, Reset Defaults leaves the
// registrations as the settings want them, a hold-duration step touches only the modifier-only
// shortcut, an animation-duration step and a group's name nothing at all. The engine spends one
// hot-key number per registration, so its counter tells how many hot keys a change registered;
// a pass over settings the registrations already match registers none.
TEST_F(SettingsWindowRoadTest, EachChangeRunsOneRegistrationPassOfWhatItTouches) {
    auto& container = launch();
    auto& engine = container.hotkeyEngine();
    auto& coordinator = container.coordinator();
    auto* apps = scene().appsModel();
    auto* layout = scene().layoutModel();
    ASSERT_NE(apps, nullptr);
    ASSERT_NE(layout, nullptr);
    apps->pageShown();
    const auto terminalRow = [&] { return rowOf(*apps, "Terminal"); };
    ASSERT_TRUE(runUntil([&] { return terminalRow().has_value(); }));
    settle();

    // The numbers a change spends, then those one more pass over the settings as they now stand
    // spends.
    const auto numbersOf = [&](const std::function<void()>& change) {
        const auto before = engine.shortcuts().nextNumericID();
        change();
        settle();
        const auto afterChange = engine.shortcuts().nextNumericID();
        coordinator.registerHotkeys();
        return std::pair{static_cast<long long>(afterChange - before),
                         static_cast<long long>(engine.shortcuts().nextNumericID() - afterChange)};
    };

    EXPECT_EQ(numbersOf([&] { apps->recordShortcut(*terminalRow(), vk::k, "K", 0); }), std::pair(1LL, 0LL))
        << "recording a shortcut registers that one alone";
    auto* advanced = scene().pagesModel()->advanced();
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(numbersOf([&] { advanced->resetDefaults(); }).second, 0LL) << "Reset Defaults left nothing to register";

    const auto numberBefore = engine.shortcuts().nextNumericID();
    const auto holdBefore = layout->holdDuration();
    layout->stepHoldDuration(1);
    layout->animation()->stepDuration(1);
    settle();
    EXPECT_EQ(engine.shortcuts().nextNumericID(), numberBefore) << "durations register no hot key";
    ASSERT_TRUE(engine.modifierOnlyRegistration().has_value());
    EXPECT_NE(layout->holdDuration(), holdBefore);
    EXPECT_DOUBLE_EQ(engine.modifierOnlyRegistration()->holdDuration, layout->holdDuration())
        << "the modifier-only shortcut takes the new hold";

    apps->createShortcutGroup();
    settle();
    auto* editor = apps->groupEditor();
    ASSERT_NE(editor, nullptr);
    const auto numberBeforeName = engine.shortcuts().nextNumericID();
    for (const char* typed : {"W", "Wr", "Wri"}) editor->setName(typed);
    settle();
    EXPECT_EQ(engine.shortcuts().nextNumericID(), numberBeforeName) << "typing a group's name registers nothing";
}

// The Regression page's model is made with the window in the development variants only, and its
// terminal lines drive this variant's own tool, which answers regression commands.
TEST_F(SettingsWindowRoadTest, TheRegressionPageIsMadeInDevelopmentVariantsWithTheirOwnTool) {
    launch();
    const auto variant = currentAppVariant();
    if (variant != AppVariant::debug && variant != AppVariant::visualInspection) {
        EXPECT_EQ(scene().regressionModel(), nullptr);
        return;
    }
    auto* regression = scene().regressionModel();
    ASSERT_NE(regression, nullptr);
    const auto tool = commandLineToolName(std::optional<std::string_view>(currentBundleIdentifier()));
    EXPECT_NE(tool, "torvane");
    EXPECT_EQ(regression->terminalLines().first().toStdString(), tool + " regression run [case-id]");

    // The page lists the shipped catalog by category and runs one category through the program's
    // own runner, showing the report once it ends.
    ASSERT_TRUE(regression->hasController());
    const auto catalog = RegressionCatalog::load(regressionResourceDirectory());
    std::size_t listed = 0;
    QString switching;
    for (const auto& entry : regression->categories()) {
        const auto category = entry.toMap();
        listed += static_cast<std::size_t>(category.value("cases").toList().size());
        if (category.value("id") == QStringLiteral("app-switching")) switching = category.value("id").toString();
    }
    EXPECT_EQ(listed, catalog.cases.size());
    ASSERT_FALSE(switching.isEmpty());
    regression->runCategory(switching);
    // A category runs for a minute or so on the program's clock: the clock moves in bigger steps
    // than a key press needs, every timer still firing at its own time.
    for (int turn = 0; turn < 3000 && !regression->showsReport(); ++turn) {
        settle();
        clock_.advance(100ms);
    }
    ASSERT_TRUE(regression->showsReport());
    EXPECT_EQ(regression->report().value("outcome").toString(), QStringLiteral("passed"))
        << regression->report().value("detail").toString().toStdString();
}

}  // namespace
}  // namespace torvane::settings_window_road_tests
