/*
 * Runs the program's container over the simulated desktop with real files, a real command socket
 * and the Qt event loop, and checks what building, starting and stopping it leave in the log, on
 * disk and on the desktop. The usual path is to build a container in the test's temporary folder,
 * start it, use its services, stop it, and then compare. A container can be started only before
 * its stop, but its services and log can still be read afterwards. Files outlive a container
 * within a test, which lets one container hand settings to the next. Work queued for the main
 * thread shows only after events are processed.
 */
#include "App/AppContainer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "AppContainerTestSupport.hpp"
#include "Features/CommandAPI/CommandSocketLocator.hpp"
#include "Foundation/Task.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/Linux/LinuxProcessInfo.hpp"
#include "OS/LocalSocketPath.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "Settings/AppVariant.hpp"
#include "ShellTestSupport.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::app_container_tests {
namespace {

namespace fs = std::filesystem;

// The container is started and stopped at once, and what it left behind is judged while the object
// is still alive, so its log store, desktop and services can be asked.
TEST_F(AppContainerTest, StartsOnTheDefaultDesktopAndLogsWithoutWritingSettings) {
    AppContainer container(options());
    container.start();
    container.stop();

    const fs::path settingsFile = configFolder() / "settings.json";
    EXPECT_EQ(container.settings().file().settingsFileURL(), settingsFile);
    // Development builds keep the regression runner's profile in the file; others write nothing.
    const bool isDevelopment = currentAppVariant() == AppVariant::debug || currentAppVariant() == AppVariant::visualInspection;
    EXPECT_EQ(fs::exists(settingsFile), isDevelopment);
    if (isDevelopment) {
        EXPECT_NE(contents(settingsFile).find("\"torvane-regression\""), std::string::npos);
    }
    // The support folder lies under the data home and the settings under the configuration home,
    // both named after the variant.
    EXPECT_EQ(container.supportFolder(), root_ / "data" / appVariantDisplayName(currentBundleIdentifier()));
    EXPECT_EQ(container.desktopFile(), AppContainer::defaultDesktopFile());
    EXPECT_FALSE(container.desktop().workspace().runningApplications().empty());
    // The application layer runs over the simulated desktop.
    EXPECT_FALSE(container.applications().provider().applicationProvider().runningApplications()->empty());
    EXPECT_EQ(container.applications().permissionClient().currentPermissionStatus(), PermissionStatus::granted);
    container.applications().catalog().refreshRunningApps();
    EXPECT_FALSE(container.applications().catalog().runningApps().empty());
    // Read after the stop, so no focus observation may outlast the run.
    EXPECT_FALSE(container.windowFocusObserver().isStarted());

    const auto entries = appEntries(container);
    // The fixture has already dropped the logged steps, which leaves four lines: the desktop, the
    // diagnostics note, the socket and the stop. One more "App" line at start or stop shifts the
    // indexes below.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].level, LogLevel::defaultLevel);
    EXPECT_EQ(entries[0].message,
              fmt::format("Torvane {} started as the {} variant with the settings file \"{}\" on the desktop \"{}\".",
                          TORVANE_VERSION, rawValue(currentAppVariant()), settingsFile.string(),
                          AppContainer::defaultDesktopFile().string()));
    EXPECT_EQ(entries[1].message, "This system delivers no diagnostic reports; only stored reports are exported");
    EXPECT_EQ(entries[2].message, fmt::format("Command API listening for {} at {}", currentBundleIdentifier(), socketPath()));
    EXPECT_EQ(entries[3].message, "Torvane stopped.");
    // Stopping takes the socket away.
    EXPECT_FALSE(fs::exists(socketPath()));

    // The line naming the desktop is the log's very first, before the steps of building and the
    // telemetry thread's lines; a build without an analytics service says so once, as information.
    const auto everything = container.logStore()->entries(WallTime{});
    ASSERT_FALSE(everything.empty());
    EXPECT_EQ(everything.front().message, entries[0].message);
    // This searches the lines of every category, not only "App", and wants the message exactly
    // once.
    const auto unconfigured = std::ranges::count_if(everything, [](const LogEntry& entry) {
        return entry.message == "PostHog telemetry is missing its runtime configuration";
    });
    EXPECT_EQ(unconfigured, 1);
    // A plain start and stop must log nothing at error level or above, whichever part of the
    // program writes it.
    EXPECT_TRUE(std::ranges::none_of(everything, [](const LogEntry& entry) { return entry.level >= LogLevel::error; }));
}

// A rotated log file that cannot be read (a folder in its place) does not fail the export: it
// reads this run's own lines instead, and its header says so.
TEST_F(AppContainerTest, TheLogExportFallsBackToThisRunsLinesWhenTheFilesCannotBeRead) {
    AppContainer container(options());
    container.start();
    // The folder takes the name of a rotated log file, so reading it as a file fails while the
    // current log stays readable.
    const fs::path rotated = container.supportFolder() / "torvane.log.3";
    fs::create_directories(rotated);
    const std::string fallback = container.diagnostics().exportLog(1800);
    // The scope line in the export's header tells which source was used: current-process for this
    // run's own lines, system for the files.
    EXPECT_NE(fallback.find("\nScope: current-process\n"), std::string::npos) << fallback;
    EXPECT_NE(fallback.find(" default [App] Torvane " TORVANE_VERSION " started as the "), std::string::npos) << fallback;
    // The folder is empty, so a plain remove is enough. The same container then exports from the
    // files again, which shows that the fallback is chosen anew for each export.
    fs::remove(rotated);
    EXPECT_NE(container.diagnostics().exportLog(1800).find("\nScope: system\n"), std::string::npos);
}

// The log file gets the lines of the default level and above; the steps and other debug and info
// lines stay in memory, where the diagnostics export still reads them.
TEST_F(AppContainerTest, OnlyLinesOfTheDefaultLevelAndAboveAreWrittenToTheLogFile) {
    AppContainer container(options());
    container.start();
    container.stop();
    const auto entries = container.logStore()->entries(WallTime{});
    // There must be some lines below the default level, or the comparison with the file would
    // prove nothing.
    const auto below = std::ranges::count_if(entries, [](const LogEntry& entry) { return entry.level < LogLevel::defaultLevel; });
    EXPECT_GT(below, 0);
    // A second store opened on the same folder reads what really reached the disk, not what the
    // container remembers.
    const auto written = os::FileLogStore(container.supportFolder()).entries(WallTime{});
    EXPECT_FALSE(written.empty());
    // With 30 lines in memory and 12 of them below the default level, for example, the file must
    // hold 18. The count finds lost or doubled lines, and the loop after it finds a line of the
    // wrong level that a matching count would hide.
    EXPECT_EQ(static_cast<std::ptrdiff_t>(written.size()), std::ssize(entries) - below);
    for (const auto& entry : written) EXPECT_GE(entry.level, LogLevel::defaultLevel) << entry.message;
}

TEST_F(AppContainerTest, TheProgramRunsOnTheDesktopAsItsOwnAppWithTheShellsServices) {
    // The executable is given so that the autostart entry checked below has a known Exec line.
    AppContainer container(AppContainerOptions{.executable = "/bin/sh", .commandSocketPath = socketPath()});
    auto& desktop = container.desktop();
    // The program appears among the simulated desktop's running apps under its own process
    // identifier.
    const auto own = desktop.workspace().runningApplication(container.currentApplication().processIdentifier());
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->localizedName, "Torvane");
    EXPECT_EQ(own->bundleIdentifier, std::string(currentBundleIdentifier()));
    // This has to be read before the start: a container that is only built is an accessory app,
    // and the start makes it a regular one.
    EXPECT_EQ(own->activationPolicy, os::ActivationPolicy::accessory);

    // Start applies the Dock icon setting (on by default) and reads the login item.
    container.start();
    EXPECT_EQ(container.currentApplication().activationPolicy(), os::ActivationPolicy::regular);
    EXPECT_EQ(container.shell().launchAtLogin().status(), os::LoginItemStatus::notRegistered);
    EXPECT_FALSE(container.shell().softwareUpdate().hasUpdater());
    EXPECT_FALSE(container.shell().softwareUpdate().canCheckForUpdates());
    EXPECT_EQ(container.shell().inputMonitoring().inputMonitoringPermission().status(), PermissionStatus::granted);
    EXPECT_EQ(container.shell().mainBundle().text("CFBundleShortVersionString"), std::string(TORVANE_VERSION));

    // Launch at login is an autostart entry in the user's configuration folder.
    const fs::path entry = root_ / "config" / "autostart" / (std::string(currentBundleIdentifier()) + ".desktop");
    container.shell().launchAtLogin().setEnabled(true);
    EXPECT_EQ(container.shell().launchAtLogin().status(), os::LoginItemStatus::enabled);
    // The line break is part of the search, so the path must end the line with no arguments after
    // it.
    EXPECT_NE(contents(entry).find("Exec=/bin/sh\n"), std::string::npos);
    // Turning the setting off deletes the entry file, and the status goes back to not registered.
    container.shell().launchAtLogin().setEnabled(false);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(container.shell().launchAtLogin().status(), os::LoginItemStatus::notRegistered);
}

TEST_F(AppContainerTest, WithARuntimeFolderTooLongForTheSocketTheToolStillFindsTheProgram) {
    // A Unix socket address on Linux has room for 108 bytes. A folder name of 90 characters, with
    // the temporary folder before it and the socket's name after it, does not fit.
    const auto runtime = root_ / std::string(90, 'r');
    fs::create_directories(runtime);
    // A runtime folder is expected to be open to its owner only. With these permissions, its
    // length is the one thing wrong with it.
    fs::permissions(runtime, fs::perms::owner_all);
    environment_.set("XDG_RUNTIME_DIR", runtime.string());
    // The process identifier keeps the fallback path in the shared /tmp apart from that of another
    // test run.
    environment_.set("DISPLAY", fmt::format("container-test-{}:0", ::getpid()));
    const os::LinuxProcessInfo process;
    const auto user = static_cast<std::uint32_t>(::geteuid());
    // The display becomes part of the file name with its colon turned into a hyphen:
    // container-test-4242:0 gives container-test-4242-0. A socket left at this path by an earlier
    // run is removed before the container is built.
    const auto expected = fmt::format("/tmp/torvane.{}.display-container-test-{}-0.sock",
                                      os::socketNameComponent(currentBundleIdentifier()), ::getpid());
    ::unlink(expected.c_str());

    // No socket path is given here, so the program has to choose one itself.
    AppContainer container(AppContainerOptions{});
    container.start();
    // This is the lookup from the tool's side. It gets only the identifier, the process
    // information and the user, and must arrive at the path the program chose.
    const auto found = findCommandSocketPath(currentBundleIdentifier(), process, user);
    EXPECT_EQ(found, expected);
    const auto entries = appEntries(container);
    EXPECT_TRUE(std::ranges::any_of(entries, [&](const LogEntry& entry) {
        return entry.message == fmt::format("Command API listening for {} at {}", currentBundleIdentifier(), expected);
    }));
    os::LinuxLocalSockets sockets;
    // A file at the path is not enough: a connection shows that something listens there.
    EXPECT_TRUE(sockets.connect(found, std::chrono::seconds(5)).has_value());
    container.stop();
    EXPECT_FALSE(fs::exists(expected));
}

// A stop closes the container for good, even one that was never started.
TEST_F(AppContainerTest, StartAfterStopDoesNothing) {
    AppContainer container(options());
    container.stop();
    container.start();
    EXPECT_FALSE(container.hasStarted());
    // The desktop it was built on, and the stop.
    EXPECT_TRUE(appEntries(container).size() == 2u);
    // A start that went through would have made the app a regular one and left an event in this
    // journal.
    EXPECT_TRUE(container.desktop().journal(os::DesktopEventKind::activationPolicyChanged).empty());
}

TEST_F(AppContainerTest, TheHotKeyEngineListensToTheDesktopKeyboardAndFollowsTheSettings) {
    AppContainer container(options());
    auto& engine = container.hotkeyEngine();
    // The handler and the key monitors are in place before the start, but the modifier-only
    // registration is not, since it depends on the settings applied at start.
    EXPECT_TRUE(engine.hasHotKeyHandler());
    EXPECT_TRUE(engine.hasKeyMonitors());
    EXPECT_FALSE(engine.modifierOnlyRegistration());

    container.start();
    const AppSettings& settings = container.settings().settings();
    ASSERT_TRUE(engine.modifierOnlyRegistration());
    // The registration has to carry the current settings: the modifiers, the hold duration and
    // whether layout is enabled.
    EXPECT_EQ(*engine.modifierOnlyRegistration(),
              (GlobalHotkeyEngine::ModifierOnlyRegistration{ShortcutRegistrationOwner::quickLayoutHold(), settings.appShortcutModifiers,
                                                            settings.quickLayoutHoldDuration, settings.isLayoutEnabled}));
    EXPECT_TRUE(engine.modifierOnlyEventTap());

    // A copy is changed and handed back through setSettings, since settings is only a const
    // reference to the live values.
    AppSettings changed = settings;
    changed.isLayoutEnabled = false;
    // Layout and Hyper history navigation are both switched off before the registration and the
    // event tap are expected to go.
    changed.hyperHistoryNavigationMode = HyperHistoryNavigationMode::off;
    container.settings().setSettings(changed);
    EXPECT_TRUE(engine.modifierOnlyRegistration()) << "a settings change registers nothing by itself";
    // What the page that changes the settings asks for after its write.
    container.coordinator().registerHotkeys();
    EXPECT_FALSE(engine.modifierOnlyRegistration());
    EXPECT_FALSE(engine.modifierOnlyEventTap());

    container.stop();
    // The engine belongs to the container, which is still alive, so the reference stays good after
    // the stop.
    EXPECT_FALSE(engine.hasHotKeyHandler());
    EXPECT_FALSE(engine.hasKeyMonitors());
}

TEST_F(AppContainerTest, TheWindowProviderReachesOtherSpacesAndTheCacheIsOnDiskAtStop) {
    AppContainer container(options());
    container.start();
    // 402 is the browser's process identifier on the default desktop.
    const auto browser = container.desktop().workspace().runningApplication(402);
    ASSERT_TRUE(browser);
    RunningAppSnapshot app;
    app.localizedName = browser->localizedName.value_or("");
    app.bundleIdentifier = browser->bundleIdentifier;
    app.processIdentifier = browser->processIdentifier;

    std::vector<std::string> titles;
    for (const auto& window : container.windows().provider().windows(app, true, true)) titles.push_back(window.title);
    // The expected titles include Reading List, which lies on a Space not shown, and the
    // comparison also fixes their order.
    EXPECT_EQ(titles, (std::vector<std::string>{"Start Page", "Release Notes", "Reading List"}));
    container.stop();

    const fs::path cacheFile = configFolder() / "space-window-cache.json";
    EXPECT_EQ(container.windows().spaceWindowCache().fileURL(), cacheFile);
    // Looked for only after the stop, by which time the cache has to be on disk.
    ASSERT_TRUE(fs::exists(cacheFile));
    // An element identifier in the text shows that window entries were written and not just an
    // empty cache.
    EXPECT_NE(contents(cacheFile).find("\"remoteAXElementID\""), std::string::npos);
}

TEST_F(AppContainerTest, WhatEscapesADetachedTaskIsLogged) {
    AppContainer container(options());
    // The container is never started, so the desktop line is the only "App" line before the
    // failure.
    spawn(TaskContext{container.mainExecutor(), container.clock()}, []() -> Task<void> {
        co_await sleepFor(Duration::zero());
        throw std::runtime_error("The window is gone.");
    });
    // After the line that names the desktop.
    ASSERT_TRUE(testing::processEventsUntil([&] { return appEntries(container).size() > 1; }));
    const auto entries = appEntries(container);
    // The wait ends as soon as there is a second line. The exact count then shows that the failure
    // was logged once.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].level, LogLevel::error);
    // The exception's own text follows a fixed beginning, so the reason can be read from the log.
    EXPECT_EQ(entries[1].message, "Work on the main thread failed: The window is gone.");
}

TEST_F(AppContainerTest, TheSwitchingCoordinatorIsBuiltOnceOnFirstUseOverTheProgramsServices) {
    AppContainer container(options());
    container.start();
    auto& coordinator = container.coordinator();
    // Both calls must give the same object: a second coordinator would have its own summary,
    // activity and focus count.
    EXPECT_EQ(&coordinator, &container.coordinator());
    EXPECT_EQ(coordinator.lastActionSummary(), "Ready");
    EXPECT_FALSE(coordinator.latestActivity());

    // It focuses through the program's window provider: here a window on the Space not shown.
    const auto browser = container.applications().provider().applicationProvider().runningApplicationForPID(402);
    ASSERT_TRUE(browser);
    // The snapshot is copied out because the list of windows lives only as long as the loop.
    std::optional<WindowSnapshot> readingList;
    for (const auto& window : container.windows().provider().windows(*browser, true, true)) {
        if (window.title == "Reading List") readingList = window;
    }
    ASSERT_TRUE(readingList);
    EXPECT_TRUE(coordinator.collaborators().focus.focusWindow(*readingList, *browser));
    // The focus is checked on the desktop itself, not only by the coordinator's return value.
    EXPECT_EQ(container.desktop().focusedWindow(402), container.desktop().windowTitled("Reading List"));
    // One focus request moves the sequence to 1, so nothing before it, the start included, counted
    // as an explicit focus.
    EXPECT_EQ(coordinator.explicitFocusSequence(), 1u);
    container.stop();
}

TEST_F(AppContainerTest, AnUnreadableSettingsFileIsReportedAndLeftAsItIs) {
    const fs::path settingsFile = configFolder() / "settings.json";
    fs::create_directories(settingsFile.parent_path());
    // The JSON breaks off inside an array, so it cannot be parsed. The stream is a temporary that
    // closes at the end of the statement, before the container reads the file.
    std::ofstream(settingsFile) << "{ \"profiles\": [ ";

    {
        AppContainer container(options());
        container.start();
        container.stop();

        const auto& loadError = container.settings().lastLoadError();
        ASSERT_TRUE(loadError.has_value());
        const auto entries = appEntries(container);
        // Started, this error, the diagnostics recorder's line, the command socket, stopped.
        ASSERT_EQ(entries.size(), 5u);
        EXPECT_EQ(entries[1].level, LogLevel::error);
        EXPECT_EQ(entries[1].message,
                  fmt::format("The settings file \"{}\" could not be read, so Torvane runs on the default settings and "
                              "leaves the file as it is. {}",
                              settingsFile.string(), *loadError));
    }
    // Compared once the container is gone, so a write from its destructor would be noticed too.
    EXPECT_EQ(contents(settingsFile), "{ \"profiles\": [ ");
    // The folder must hold the settings file alone, with no backup or temporary copy beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(settingsFile.parent_path()), fs::directory_iterator()), 1);
}

// A pipe or a link that leads nowhere in place of the settings, the user defaults and the log:
// the program starts without waiting on any of them, says what it found (on standard error, since
// the log file is one of them) and leaves each as it was.
TEST_F(AppContainerTest, OddFilesInPlaceOfItsOwnAreReportedAndLeftAsTheyAre) {
    // The folder is worked out by hand because the odd files must be there before a container
    // exists.
    const fs::path supportFolder = root_ / "data" / appVariantDisplayName(currentBundleIdentifier());
    // The order counts, since the checks below use the indexes: 0 for the settings, 1 for the user
    // defaults, 2 for the log.
    const fs::path files[] = {configFolder() / "settings.json", supportFolder / "user-defaults.json", supportFolder / "torvane.log"};
    for (const bool isPipe : {true, false}) {
        SCOPED_TRACE(isPipe ? "named pipe" : "dangling link");
        // Both folders are cleared for each round, because neither a pipe nor a link can be
        // created where a file already stands.
        fs::remove_all(root_ / "config");
        fs::remove_all(root_ / "data");
        fs::create_directories(configFolder());
        fs::create_directories(supportFolder);
        for (const fs::path& file : files) {
            if (isPipe) {
                // Opening a named pipe the ordinary way waits for the other end. A program that
                // did so here would hang the test.
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            } else {
                // Writing through such a link would create its target if the folder were there, so
                // the folder is left out and checked for at the end.
                fs::create_symlink(root_ / "gone" / file.filename(), file);
            }
        }
        const auto reason = [&](const fs::path& file) {
            return isPipe ? std::string("it is a named pipe, not a regular file")
                          : "it is a link to \"" + (root_ / "gone" / file.filename()).string() + "\", which does not exist";
        };

        ::testing::internal::CaptureStderr();
        {
            AppContainer container(options());
            container.start();
            // The save and the new default ask for writes to two of the odd files, so the test
            // covers writing as well as reading.
            container.settings().save();
            container.userDefaults().setValue("key", "value");
            container.stop();
            EXPECT_EQ(container.settings().lastLoadError(),
                      fmt::format("The file \"{}\" could not be read: {}.", files[0].string(), reason(files[0])));
            EXPECT_EQ(container.logStore()->fileProblem(),
                      fmt::format("The file \"{}\" could not be written: {}.", files[2].string(), reason(files[2])));
        }
        // The container is destroyed before the capture ends, so what it says while going away is
        // included.
        const std::string said = ::testing::internal::GetCapturedStderr();
        std::vector<std::string> lines = {fmt::format("Log lines are not kept in a file. The file \"{}\" could not be written: {}.",
                                                      files[2].string(), reason(files[2]))};
        // Development builds echo every line to standard error; others only the one above.
        if (currentAppVariant() == AppVariant::debug || currentAppVariant() == AppVariant::visualInspection) {
            lines.push_back(fmt::format("The user defaults could not be read and start empty: The file \"{}\" could not be read: {}.",
                                        files[1].string(), reason(files[1])));
            // Only the beginning of the message is searched for. The full sentence goes on with
            // the load error.
            lines.push_back(fmt::format("The settings file \"{}\" could not be read, so Torvane runs on the default settings",
                                        files[0].string()));
        }
        for (const std::string& line : lines) EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
        for (const fs::path& file : files) {
            // symlink_status looks at the link itself. Following it would report a missing file
            // and hide whether the link is still there.
            EXPECT_EQ(fs::symlink_status(file).type(), isPipe ? fs::file_type::fifo : fs::file_type::symlink) << file;
        }
        EXPECT_FALSE(fs::exists(root_ / "gone"));
    }
}

TEST_F(AppContainerTest, ABadDesktopFileStopsTheStartWithTheReasonAndWritesNoSettings) {
    const fs::path missing = root_ / "missing.yaml";
    const fs::path broken = root_ / "broken.yaml";
    // The file is readable YAML but has an unknown key at the top, so it fails on its content,
    // while the other case fails on reading.
    std::ofstream(broken) << "windows: 3\n";
    const struct {
        fs::path file;
        std::string reason;
    } cases[] = {
        {missing, fmt::format("the file \"{}\" cannot be read (No such file or directory)", missing.string())},
        {broken, "windows is not a known key"},
    };

    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file.string());
        try {
            // The error has to come from the constructor. If the container is built after all, the
            // next line records the failure.
            AppContainer container(AppContainerOptions{.desktopFile = file, .commandSocketPath = socketPath()});
            ADD_FAILURE() << "The container was built.";
        } catch (const AppStartupError& error) {
            // The message names the file first and then wraps the reader's reason, so both are
            // compared as one full sentence.
            EXPECT_EQ(std::string(error.what()),
                      fmt::format("Torvane cannot start on the desktop in \"{}\". The desktop description is not valid: {}.",
                                  file.string(), reason));
        }
    }
    // This holds in development builds too, where a successful start would have written the file.
    EXPECT_FALSE(fs::exists(configFolder() / "settings.json"));
}

TEST_F(AppContainerTest, TheBuiltInHyperKeyRunsBetweenStartAndStopAndLeavesNoRemapBehind) {
    AppContainer container(options());
    auto& hid = container.desktop().keyboard().hidEventSystem();
    std::vector<HyperKeyTriggerEvent> triggers;
    // The handler is set before the start, so no trigger of the running Hyper key can be missed.
    container.hyperKey().setTriggerEventHandler([&](const HyperKeyTriggerEvent& event) { triggers.push_back(event); });
    container.start();

    EXPECT_EQ(container.hyperKey().controller().status(), CapsLockHyperKeyStatus::active);
    // The remap is a list with one pair that turns Caps Lock into F18 at the level of the keyboard
    // device.
    EXPECT_EQ(hid.copyProperty(os::userKeyMappingProperty),
              nlohmann::json::array({{{os::keyMappingSourceKey, os::HIDKeyboardUsage::capsLock},
                                      {os::keyMappingDestinationKey, os::HIDKeyboardUsage::f18}}}));
    container.desktop().keyboard().pressKey(os::vk::capsLock);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !triggers.empty(); })) << "the tap's report arrives as a main-thread job";
    EXPECT_EQ(triggers[0].kind, HyperKeyTriggerEvent::Kind::down);
    container.desktop().keyboard().releaseKey(os::vk::capsLock);

    container.stop();
    EXPECT_EQ(container.hyperKey().controller().status(), CapsLockHyperKeyStatus::disabled);
    // Stopping leaves an empty list of mappings in the property.
    EXPECT_EQ(hid.copyProperty(os::userKeyMappingProperty), nlohmann::json::array());
    // The note of the installed mapping in the user defaults must go with the remap, or it would
    // speak of one that is no longer there.
    EXPECT_FALSE(container.userDefaults().value(HIDKeyRemappingClient::installedMappingDefaultsKey));
}


// The user's shortcuts come from the settings file at start, follow every change of the
// settings, and a press of one on the desktop's keyboard reaches the engine's client with its owner.
TEST_F(AppContainerTest, TheUsersShortcutsAreRegisteredAtStartAndAPressReachesItsOwner) {
    // A fixed identifier lets the registration and the later press be matched to this one binding.
    const Uuid browserBinding = *Uuid::parse("6A0C1E0E-2B1B-4E5A-9A53-3C7E1C5F0A01");
    {
        // This container is never started. It only writes the settings file and is gone before the
        // second one is built, so the binding can reach that one only through the file.
        AppContainer writer(options());
        AppSettings settings = writer.settings().settings();
        AppBinding browser;
        browser.id = browserBinding;
        browser.app = AppIdentity{"org.example.browser", std::nullopt, "Browser"};
        browser.keyBinding = KeyBinding{os::vk::k, "K"};
        settings.bindings = {browser};
        writer.settings().setSettings(settings);
        writer.settings().save();
    }
    AppContainer container(options());
    auto& engine = container.hotkeyEngine();
    // Reading the settings file registers nothing; the shortcuts come with the start.
    EXPECT_TRUE(engine.shortcuts().registrations().empty());
    container.start();
    const auto owns = [&](const ShortcutRegistrationOwner& owner) {
        return std::ranges::any_of(engine.shortcuts().registrations(), [&](const auto& r) { return r.action == owner; });
    };
    EXPECT_TRUE(owns(ShortcutRegistrationOwner::appBinding(browserBinding)));
    EXPECT_TRUE(owns(ShortcutRegistrationOwner::tidyUp()));
    EXPECT_TRUE(container.coordinator().registrationOutcome().failures.empty());

    std::vector<ShortcutRegistrationOwner> fired;
    // Assigning the handler replaces the one the engine had, so the press ends in this list and
    // does not switch apps.
    engine.onEvent = [&](const ShortcutRegistrationOwner& owner) { fired.push_back(owner); };
    // The binding names only the key K. The three modifiers held with it come from the app
    // shortcut modifiers in the settings.
    container.desktop().keyboard().typeChord({os::vk::command, os::vk::control, os::vk::option}, os::vk::k);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !fired.empty(); }));
    EXPECT_EQ(fired.front(), ShortcutRegistrationOwner::appBinding(browserBinding));

    AppSettings changed = container.settings().settings();
    changed.isLayoutEnabled = false;
    container.settings().setSettings(changed);
    container.coordinator().registerHotkeys();
    // Only the layout shortcut may go. The next check, that the browser's shortcut is still there,
    // rules out a registration that simply dropped everything.
    EXPECT_FALSE(owns(ShortcutRegistrationOwner::tidyUp()));
    EXPECT_TRUE(owns(ShortcutRegistrationOwner::appBinding(browserBinding)));
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_tests
