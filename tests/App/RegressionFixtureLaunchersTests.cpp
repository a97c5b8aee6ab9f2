// How the harness recognises a fixture app's process among this user's processes: by the command
// line its desktop entry starts, as /proc gives it (words ending in NUL bytes).

#include "App/ProgramDataDirectories.hpp"
#include "App/RegressionFixtureLaunchers.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport/ChildProcess.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::regression_fixture_launchers_tests {
namespace {

using namespace std::string_literals;

TEST(RegressionFixtureLaunchersTest, AFixtureIsKnownByItsProgramAndItsOneIdentity) {
    struct Row {
        std::string commandLine;
        std::optional<FixtureIPCAppIdentity> fixture;
    };
    const Row rows[] = {
        {"/opt/torvane/Helpers/torvane-fixture-app\0safari\0"s, FixtureIPCAppIdentity::safari},
        {"torvane-fixture-app\0calendar"s, FixtureIPCAppIdentity::calendar},
        {"/usr/bin/torvane-fixture-app\0Safari\0"s, std::nullopt},  // identities are lower case
        {"/usr/bin/torvane-fixture-app\0notes\0"s, std::nullopt},
        {"/usr/bin/torvane-fixture-app\0mail\0--extra\0"s, std::nullopt},
        {"/usr/bin/torvane-fixture-app\0"s, std::nullopt},
        {"/usr/bin/torvane-fixture-application\0mail\0"s, std::nullopt},
        {"/home/user/torvane-fixture-app.sh\0mail\0"s, std::nullopt},
        {""s, std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(fixtureOfCommandLine(row.commandLine), row.fixture) << row.commandLine;
    }
}

// The message names every folder looked in, in the order they were searched.
TEST(RegressionFixtureLaunchersTest, AMissingFixtureNamesEveryFolderLookedIn) {
    DesktopEntryFixtureLauncher launcher({"/opt/torvane/share", "/home/u/.local/share", "/usr/share"}, ":99", "/nonexistent");
    try {
        launcher.launch(FixtureIPCAppIdentity::calendar);
        ADD_FAILURE() << "launched without a desktop entry";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The built fixture app is missing at "
                  "/opt/torvane/share/applications/dev.brandvik.Torvane.fixture.calendar.desktop. Build Torvane Debug or "
                  "Visual Inspection first. Looked for dev.brandvik.Torvane.fixture.calendar.desktop in "
                  "/opt/torvane/share/applications, /home/u/.local/share/applications, /usr/share/applications.");
    }
}

// The program finds what was built or installed with it, wherever it runs from.
TEST(RegressionFixtureLaunchersTest, TheProgramsOwnDataFoldersAreBesideItsExecutable) {
    testing::TemporaryDirectory root;
    const auto make = [&](const std::string& folder) { std::filesystem::create_directories(root.path() / folder); };
    make("install/bin");
    make("install/share/applications");
    make("build/src/App");
    make("build/share/applications");
    make("bare/bin");
    make("bare/share");  // holds no applications folder
    const struct {
        std::string executable;
        std::vector<std::filesystem::path> folders;
    } rows[] = {
        {"install/bin/torvane", {root.path() / "install/share"}},
        {"build/src/App/torvane", {root.path() / "build/share"}},
        {"bare/bin/torvane", {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(programDataDirectories(root.path() / row.executable), row.folders) << row.executable;
    }
    // This test's own: the build tree's, where the fixtures' entries are.
    const auto own = programDataDirectories();
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(std::filesystem::exists(own.front() / "applications" / "dev.brandvik.Torvane.fixture.safari.desktop"));
}

TEST(RegressionFixtureLaunchersTest, ThisTestIsNoFixtureAndAMissingEntryFailsTheLaunchNamingIt) {
    EXPECT_FALSE(DesktopEntryFixtureLauncher::fixtureOfProcess(::getpid()));
    EXPECT_FALSE(DesktopEntryFixtureLauncher::fixtureOfProcess(0));
    DesktopEntryFixtureLauncher launcher({"/nonexistent/share"}, ":99", "/nonexistent");
    try {
        launcher.launch(FixtureIPCAppIdentity::mail);
        ADD_FAILURE() << "launched without a desktop entry";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The built fixture app is missing at "
                  "/nonexistent/share/applications/dev.brandvik.Torvane.fixture.mail.desktop. Build Torvane Debug or "
                  "Visual Inspection first. Looked for dev.brandvik.Torvane.fixture.mail.desktop in "
                  "/nonexistent/share/applications.");
    }
    // Signalling a process that is no fixture does nothing.
    launcher.terminate(::getpid(), true);
    EXPECT_TRUE(launcher.hasTerminated(::getpid()));
}

// A run on one display ends and waits for that display's fixtures only: the fixtures of another
// X session of the same user (another display) belong to that session's runs.
TEST(RegressionFixtureLaunchersTest, OnlyTheFixturesOfTheLaunchersOwnDisplayAreItsOwn) {
    testing::TemporaryDirectory folder;
    // A process whose command line is the calendar fixture's, started on display ":4242": it waits
    // for a writer on the pipe named "calendar" until it is killed.
    ASSERT_EQ(::mkfifo((folder.path() / "calendar").c_str(), 0600), 0);
    testing::ChildProcess fixture({.arguments = {"/bin/bash", "-c", "cd '" + folder.path().string() +
                                                                     "' && exec -a torvane-fixture-app cat calendar"},
                                   .environment = {{"DISPLAY", ":4242"}},
                                   .pipesStandardInput = false,
                                   .pipesStandardOutput = false});
    std::vector<std::int64_t> listed;
    for (int attempt = 0; attempt < 200 && listed.empty(); ++attempt) {
        listed = DesktopEntryFixtureLauncher({}, ":4242", "/nonexistent").runningProcesses(FixtureIPCAppIdentity::calendar);
        if (listed.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(listed, std::vector<std::int64_t>{fixture.pid()});
    DesktopEntryFixtureLauncher other({}, ":4243", "/nonexistent");
    EXPECT_TRUE(other.runningProcesses(FixtureIPCAppIdentity::calendar).empty());
}

}  // namespace
}  // namespace torvane::regression_fixture_launchers_tests
